#pragma once
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace arv {

class Prompter;

// Which settings file the tool writes: the one the main program reads first
// if there is one, else the program folder's, else (folder not writable)
// the user's configuration folder. `canWrite` tells whether this user may
// change a file or folder (default: its permissions).
QString envConfigTarget(const QString& programDir, const std::function<bool(const QString&)>& canWrite = {});

// arvcfg's one window: server address and instance name, and which database
// engine holds the account sets.
class EnvConfigWindow : public QWidget {
    Q_OBJECT
public:
    // Writes `settingsPath`; shows the settings of `inEffectPath`, the file the
    // programs read now (empty: the same file).
    EnvConfigWindow(QString settingsPath, Prompter& prompter, QWidget* parent = nullptr, const QString& inEffectPath = {});

    QLineEdit* addressEdit() const { return m_address; }
    QComboBox* serverNameBox() const { return m_serverName; }
    QComboBox* engineBox() const { return m_engine; }
    QLineEdit* dataDirEdit() const { return m_dataDir; }
    QSpinBox* portBox() const { return m_port; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* quitButton() const { return m_quit; }
    QString settingsPath() const { return m_path; }

    // Writes the settings; the success message only after the file was written.
    bool save();

private:
    void engineChanged();
    void chooseDataDir();

    QString m_path;
    Prompter& m_prompter;
    QLineEdit* m_address;
    QComboBox* m_serverName;
    QComboBox* m_engine;
    QLineEdit* m_dataDir;
    QPushButton* m_browse;
    QSpinBox* m_port;
    QPushButton* m_save;
    QPushButton* m_quit;
};

}  // namespace arv
