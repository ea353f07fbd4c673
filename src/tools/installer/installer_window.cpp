/*
 * Builds arvinst's only window from an InstallerService and a Prompter, which the window holds by
 * reference. It shows the notes, the five step buttons, the password field, the progress bar and
 * the log. A click goes to runStep. For the two later server steps, runStep first makes sure a
 * cluster is chosen and hands the typed password over, then start() runs the step in the
 * background. The service's output, progress and finished signals fill the log, move the bar and,
 * through stepFinished, enable the buttons again and report the result. While a step runs, the
 * step buttons and Quit are disabled and closing is refused.
 */
#include "tools/installer/installer_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "tools/installer/installer_service.h"
#include "widgets/prompter.h"

namespace arv {

namespace {
// A bold, red, word-wrapped label for the warnings at the top of the window.
QLabel* redNote(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    label->setWordWrap(true);
    return label;
}
}  // namespace

QString InstallerWindow::notesText()
{
    return QStringLiteral(
        "            ◆◆◆◆◆◆◆安装服务端注意事项！！！◆◆◆◆◆◆◆\n"
        "\n"
        "注意：\n"
        "  安装过程中如果杀毒软件提示，请允许运行或添加到信任列表。\n"
        "\n"
        "  在安装服务器之前请将服务端计算机的IP地址设置为固定形式！\n"
        "\n"
        "如果没有设置固定IP，请参看下面教程，设置好固定IP后，重新运行本程序！\n"
        "\n"
        "安装服务端，请按顺序执行，安装期间请不要进行其它操作，安装可能需要一点时间，请耐心等待！\n"
        "\n"
        "如果第三步出错，请在终端执行“sudo systemctl start postgresql”启动数据库服务，"
        "再执行“sudo systemctl enable postgresql”让它随系统启动，然后重新执行第三步。\n"
        "\n"
        "安装完成后请不要更改服务端计算机的IP地址和计算机名称！！");
}

QString InstallerWindow::fixedAddressHelp()
{
    return QStringLiteral(
        "设置固定IP地址：\n"
        "1、桌面系统：打开“设置”→“网络”，在所用的连接的“IPv4”页选择“手动”，填写地址、子网掩码、网关和DNS，保存后重新连接。\n"
        "2、命令行（NetworkManager）：nmcli connection modify <连接名> ipv4.method manual "
        "ipv4.addresses 192.168.1.10/24 ipv4.gateway 192.168.1.1 ipv4.dns 192.168.1.1，"
        "然后 nmcli connection up <连接名>。\n"
        "3、没有 NetworkManager 时：在 /etc/network/interfaces 中把网卡设为 static 并写入 address、netmask、gateway。");
}

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the close, minimise and
// maximise buttons, so Quit and closeEvent decide when the window closes.
InstallerWindow::InstallerWindow(InstallerService& service, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_service(service),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("installerWindow"));
    setWindowTitle(QStringLiteral("Tilwen软件安装程序"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(redNote(QStringLiteral("1、请按顺序执行以下操作！否则可能无法正常使用本软件！！"), this));
    // Clients get the package, not a copied folder: the settings file is all they need from the server.
    auto* clientNote = redNote(QStringLiteral("2、服务端安装完成后，请在每台客户端计算机上安装软件包 arvimo，"
                                              "再运行 arvcfg 填写服务器地址，或把服务端的 arvcfgpz.ini 复制到客户端！！"),
                               this);
    clientNote->setObjectName(QStringLiteral("clientNote"));
    layout->addWidget(clientNote);
    auto* embedded = new QLabel(
        QStringLiteral("单机版（内置数据库）不需要本安装程序：直接启动 arvimo，第一次启动时会提示建立第一个帐套。"
                       "本程序只用于网络版（PostgreSQL 数据库服务器）。"),
        this);
    embedded->setObjectName(QStringLiteral("embeddedNote"));
    embedded->setWordWrap(true);
    embedded->setStyleSheet(QStringLiteral("color: #0000c0;"));
    layout->addWidget(embedded);

    auto* server = new QGroupBox(QStringLiteral("一、服务端安装（只需在一台做服务器的计算机上安装）"), this);
    auto* serverLayout = new QVBoxLayout(server);
    auto* notes = new QPlainTextEdit(notesText(), server);
    notes->setObjectName(QStringLiteral("notesPanel"));
    notes->setReadOnly(true);
    notes->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ffff99; }"));
    notes->setFixedHeight(170);
    serverLayout->addWidget(notes);
    auto* link = new QLabel(QStringLiteral("<a href=\"help\" style=\"color: blue;\">怎样设置固定IP地址？</a>"), server);
    link->setObjectName(QStringLiteral("fixedAddressLink"));
    connect(link, &QLabel::linkActivated, this,
            [this] { m_prompter.inform(this, fixedAddressHelp(), QStringLiteral("怎样设置固定IP地址？")); });
    serverLayout->addWidget(link);

    const QStringList captions{QStringLiteral("第一步：安装数据库"), QStringLiteral("第二步：启动数据服务"),
                               QStringLiteral("第三步：建立初始账套"), QStringLiteral("第一步：安装客户端程序"),
                               QStringLiteral("第二步：自动环境配置")};
    // Button i runs step i: the caption order matches InstallStep, so runStep can cast the index
    // back; the object names step1 to step5 count from one.
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("step%1").arg(i + 1));
        // With auto-default off, pressing Enter does not start a step; it reaches Quit, the
        // window's default button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { runStep(i); });
        m_steps << button;
    }
    auto* serverButtons = new QHBoxLayout;
    // The first three buttons are the server steps; buttons 3 and 4 go into the client group
    // below.
    for (int i = 0; i < 3; ++i) serverButtons->addWidget(m_steps[i]);
    serverLayout->addLayout(serverButtons);
    // Step 2 takes this password for the server login; left empty it keeps the one in deploy.ini or makes one.
    m_password = new QLineEdit(server);
    m_password->setObjectName(QStringLiteral("serverPasswordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("不填：保留已有的密码，没有时自动生成"));
    auto* passwordRow = new QFormLayout;
    passwordRow->addRow(QStringLiteral("服务器登录密码（第二步）"), m_password);
    serverLayout->addLayout(passwordRow);
    layout->addWidget(server);

    auto* client = new QGroupBox(QStringLiteral("二、客户端安装（所有用到本软件的计算机都需安装）"), this);
    auto* clientButtons = new QHBoxLayout(client);
    clientButtons->addWidget(m_steps[3]);
    clientButtons->addWidget(m_steps[4]);
    layout->addWidget(client);

    auto* folder = new QLabel(QStringLiteral("设置文件：%1\n客户端设置：%2")
                                  .arg(m_service.settingsFilePath(), m_service.clientSettingsFilePath()),
                              this);
    folder->setObjectName(QStringLiteral("folderLabel"));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(folder);

    m_progress = new QProgressBar(this);
    // A range of 0 to 1 at value 0 shows an empty, idle bar; setRunning switches to 0 to 0, which
    // Qt draws as a busy indicator.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("outputLog"));
    m_log->setReadOnly(true);
    // Only the last 5000 lines are kept; older ones are dropped from the top.
    m_log->setMaximumBlockCount(5000);
    m_log->setFixedHeight(130);
    layout->addWidget(m_log);

    m_quit = new QPushButton(QStringLiteral("退    出"), this);
    m_quit->setObjectName(QStringLiteral("quitButton"));
    m_quit->setDefault(true);
    connect(m_quit, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_quit);
    bottom->addStretch();
    layout->addLayout(bottom);

    // These signals come from the worker thread that start() uses; Qt's automatic connections then
    // deliver them queued, in the window's thread.
    connect(&m_service, &InstallerService::output, m_log, &QPlainTextEdit::appendPlainText);
    connect(&m_service, &InstallerService::progress, this, [this](int value, int maximum) {
        // A maximum of 0 from the service turns the bar into a busy indicator; any other maximum
        // shows real progress.
        m_progress->setRange(0, maximum);
        m_progress->setValue(value);
    });
    connect(&m_service, &InstallerService::finished, this, &InstallerWindow::stepFinished);

    setFixedSize(640, 730);
}

int InstallerWindow::askCluster(const QStringList& labels)
{
    // A chooser set by setClusterChooser replaces the dialog entirely.
    if (m_chooseCluster) return m_chooseCluster(labels);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, QStringLiteral("选择数据库集群"),
                                                 QStringLiteral("本机有多个数据库集群，请选择本系统使用的一个："), labels, 0,
                                                 false, &ok);
    // Cancel gives -1; otherwise the chosen text maps back to its index, and a label that repeats
    // maps to its first occurrence.
    return ok ? int(labels.indexOf(chosen)) : -1;
}

void InstallerWindow::runStep(int step)
{
    // The server steps change one cluster: with several, the administrator names it.
    const bool serverStep = step == int(InstallStep::StartService) || step == int(InstallStep::CreateAccountSet);
    // Skipped for non-administrators and while a step runs, since start() refuses then anyway.
    // With one cluster, or with a chosen key still on the list, nothing is asked. With two
    // clusters and none chosen, the answer index picks the key: answering 1 stores the second
    // cluster's key.
    if (serverStep && m_service.config().administrator && !m_service.busy()) {
        const QList<ServerCluster> all = m_service.clusters();
        const bool chosen = std::any_of(all.begin(), all.end(),
                                        [&](const ServerCluster& c) { return c.key() == m_service.config().cluster; });
        if (all.size() > 1 && !chosen) {
            QStringList labels;
            for (const ServerCluster& c : all) labels << c.label();
            const int i = askCluster(labels);
            // A cancelled or out-of-range answer leaves the step unstarted.
            if (i < 0 || i >= all.size()) return;
            m_service.chooseCluster(all.at(i).key());
        }
    }
    // Only step 2 takes the password; the field is emptied right after handing it over, so the
    // text does not stay in the window.
    if (step == int(InstallStep::StartService) && !m_service.busy()) {
        m_service.setTypedPassword(m_password->text());
        m_password->clear();
    }
    // start() returns false while another step runs: then nothing is logged and the buttons stay
    // as they are.
    if (!m_service.start(static_cast<InstallStep>(step))) return;
    // The step's caption marks where its output begins in the log.
    m_log->appendPlainText(QStringLiteral("—— ") + m_steps[step]->text());
    setRunning(true);
}

void InstallerWindow::stepFinished(int step, bool ok, const QString& message)
{
    Q_UNUSED(step);
    // Every step ends the same way, so the step number is not needed: all buttons come back and
    // the message is logged, then shown through inform on success or error on failure.
    setRunning(false);
    m_log->appendPlainText(message);
    if (ok)
        m_prompter.inform(this, message);
    else
        m_prompter.error(this, message);
}

void InstallerWindow::setRunning(bool running)
{
    // Quit is disabled together with the steps; the password field stays editable.
    for (QPushButton* b : std::as_const(m_steps)) b->setEnabled(!running);
    m_quit->setEnabled(!running);
    m_progress->setRange(0, running ? 0 : 1);
    m_progress->setValue(0);
    if (running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void InstallerWindow::closeEvent(QCloseEvent* event)
{
    // A running step finishes first: an installation cut off halfway helps nobody.
    if (m_service.busy())
        event->ignore();
    else
        event->accept();
}

}  // namespace arv
