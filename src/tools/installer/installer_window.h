#pragma once
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace arv {

class InstallerService;
class Prompter;

// arvinst's one window: the server steps, the client steps and what they print.
class InstallerWindow : public QWidget {
    Q_OBJECT
public:
    InstallerWindow(InstallerService& service, Prompter& prompter, QWidget* parent = nullptr);

    static QString notesText();
    static QString fixedAddressHelp();

    QPushButton* stepButton(int step) const { return m_steps.value(step); }
    QPushButton* quitButton() const { return m_quit; }
    QPlainTextEdit* log() const { return m_log; }
    QLineEdit* passwordEdit() const { return m_password; }
    QProgressBar* progressBar() const { return m_progress; }

    // How the window asks which of several clusters to use (index, -1: cancelled); tests answer here.
    void setClusterChooser(std::function<int(const QStringList& labels)> choose) { m_chooseCluster = std::move(choose); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runStep(int step);
    int askCluster(const QStringList& labels);
    void stepFinished(int step, bool ok, const QString& message);
    void setRunning(bool running);

    InstallerService& m_service;
    Prompter& m_prompter;
    QList<QPushButton*> m_steps;
    QPushButton* m_quit;
    QPlainTextEdit* m_log;
    QProgressBar* m_progress;
    QLineEdit* m_password;
    std::function<int(const QStringList&)> m_chooseCluster;
};

}  // namespace arv
