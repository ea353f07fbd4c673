/*
 * A window that edits the settings file the programs read, as server address, instance name,
 * database engine, data folder and port. envConfigTarget picks which file to write. The
 * constructor fills the widgets from the file currently in effect, which may differ from the file
 * to be written. It then shows both paths and any problem found while reading. save builds a fresh
 * AppSettings from the widgets alone and writes it to m_path. engineChanged enables only the
 * fields that the chosen engine uses.
 */
#include "tools/envconfig/envconfig_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "data/settings.h"
#include "widgets/prompter.h"

namespace arv {

namespace {
// These are the engine keys kept as the engine box's item data and saved as engineKey; the
// constructor and engineChanged compare against them.
const QString kSqlite = QStringLiteral("sqlite");
const QString kPostgres = QStringLiteral("postgresql");
}  // namespace

// The search paths are walked in the order the programs read them. The first file that exists
// decides the result, and the loop never looks past it. If no file exists, the program folder is
// used when it can be written, else the first search path.
QString envConfigTarget(const QString& programDir, const std::function<bool(const QString&)>& canWrite)
{
    const auto writable = [&](const QString& path) { return canWrite ? canWrite(path) : QFileInfo(path).isWritable(); };
    for (const QString& path : settingsSearchPaths(programDir)) {
        if (!QFileInfo::exists(path)) continue;
        // A shared file the user may not change (/etc/arvimo): the user's own
        // file comes first when the programs look, so it is written instead.
        if (writable(path)) return path;
        // For example, if the only existing file sits in a shared folder this user may not change,
        // the first search path (the user's own file) is returned and written instead.
        return settingsSearchPaths(programDir).constFirst();
    }
    if (writable(programDir)) return programDir + QLatin1Char('/') + QString::fromLatin1(kSettingsFileName);
    // The user's folder is the first place the main program looks.
    return settingsSearchPaths(programDir).constFirst();
}

// With CustomizeWindowHint only the listed hints apply, so the window has a title, minimise and
// close buttons but no maximise button, and it stays above other windows.
EnvConfigWindow::EnvConfigWindow(QString settingsPath, Prompter& prompter, QWidget* parent, const QString& inEffectPath)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_path(std::move(settingsPath)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("envConfigWindow"));
    setWindowTitle(QStringLiteral("Tilwen种植业管理系统环境配置"));

    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("addressEdit"));
    // Fifteen characters fits the longest dotted IPv4 address, 255.255.255.255. The validator
    // limits the characters but does not check the dotted form.
    m_address->setMaxLength(15);
    // Digits and the full stop only; anything else typed is dropped.
    m_address->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_address));

    // No discovery of servers on the network: the list stays empty and the name is typed.
    m_serverName = new QComboBox(this);
    m_serverName->setObjectName(QStringLiteral("serverNameBox"));
    m_serverName->setEditable(true);
    // NoInsert keeps a typed name as edit text only, so it is never added to the empty list.
    m_serverName->setInsertPolicy(QComboBox::NoInsert);

    m_engine = new QComboBox(this);
    m_engine->setObjectName(QStringLiteral("engineBox"));
    m_engine->addItem(QStringLiteral("嵌入式数据库（SQLite，本机数据目录）"), kSqlite);
    m_engine->addItem(QStringLiteral("PostgreSQL 数据库服务器"), kPostgres);
    m_dataDir = new QLineEdit(QStringLiteral("data"), this);
    m_dataDir->setObjectName(QStringLiteral("dataDirEdit"));
    m_browse = new QPushButton(QStringLiteral("浏览…"), this);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("portBox"));
    m_port->setRange(1, 65535);
    // This default is overwritten at the setValue below. A loaded port outside 1–65535 is clamped
    // by the spin box.
    m_port->setValue(5432);

    // The settings in effect, so that saving them unchanged changes nothing.
    const QString source = inEffectPath.isEmpty() ? m_path : inEffectPath;
    const AppSettings current = AppSettings::load(source);
    // A file with no engine key but with a server address is shown as PostgreSQL. Any other key or
    // absence leaves SQLite selected at index 0.
    if (current.engineKey == kPostgres || (current.engineKey.isEmpty() && !current.serverAddress.isEmpty()))
        m_engine->setCurrentIndex(1);
    m_address->setText(current.serverAddress);
    m_serverName->setEditText(current.serverName);
    if (!current.dataDir.isEmpty()) {
        // A relative folder names a place beside the file it is written in: keep the place.
        const bool moves = QFileInfo(source).absolutePath() != QFileInfo(m_path).absolutePath() &&
                           !current.dataDir.startsWith(QLatin1String("~/"));
        m_dataDir->setText(moves ? current.resolvedDataDir() : current.dataDir);
    }
    m_port->setValue(current.port);

    m_save = new QPushButton(QStringLiteral("确    定"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_quit = new QPushButton(QStringLiteral("退  出"), this);
    m_quit->setObjectName(QStringLiteral("quitButton"));

    auto* server = new QFormLayout;
    server->addRow(QStringLiteral("服务器IP"), m_address);
    server->addRow(QStringLiteral("SQL服务器名称"), m_serverName);

    auto* engineGroup = new QGroupBox(QStringLiteral("数据库引擎"), this);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(m_dataDir, 1);
    dirRow->addWidget(m_browse);
    auto* engineForm = new QFormLayout(engineGroup);
    engineForm->addRow(QStringLiteral("引擎"), m_engine);
    engineForm->addRow(QStringLiteral("数据目录"), dirRow);
    engineForm->addRow(QStringLiteral("端口"), m_port);

    // What is wrong with the file as it stands (unreadable, unknown engine, bad port), with file and key.
    const QString fault = QFileInfo::exists(source) && !current.unconfigured() ? current.problem() : QString();
    // The second path appears only when the settings shown come from a different, existing file
    // than the one save will write.
    const QString from = source == m_path || !QFileInfo::exists(source)
                             ? QString()
                             : QStringLiteral("\n现在使用的设置来自：") + QDir::toNativeSeparators(source);
    auto* file = new QLabel(QStringLiteral("设置文件：") + QDir::toNativeSeparators(m_path) + from
                                + (fault.isEmpty() ? QString() : QLatin1Char('\n') + fault),
                            this);
    file->setObjectName(QStringLiteral("settingsFileLabel"));
    file->setWordWrap(true);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_quit);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(server);
    layout->addWidget(engineGroup);
    layout->addWidget(file);
    layout->addLayout(buttons);

    connect(m_engine, &QComboBox::currentIndexChanged, this, &EnvConfigWindow::engineChanged);
    connect(m_browse, &QPushButton::clicked, this, &EnvConfigWindow::chooseDataDir);
    connect(m_save, &QPushButton::clicked, this, &EnvConfigWindow::save);
    connect(m_quit, &QPushButton::clicked, this, &QWidget::close);
    // The index was set before this connection, so engineChanged is called once by hand to match
    // the enabled fields to the loaded engine.
    engineChanged();

    // The window cannot be resized. It takes its natural height and at least 460 pixels of width,
    // then is centred on the screen's available area.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void EnvConfigWindow::engineChanged()
{
    // SQLite keeps its data in a folder, so only the folder and browse button apply. PostgreSQL is
    // reached over a port.
    const bool sqlite = m_engine->currentData().toString() == kSqlite;
    m_dataDir->setEnabled(sqlite);
    m_browse->setEnabled(sqlite);
    m_port->setEnabled(!sqlite);
}

void EnvConfigWindow::chooseDataDir()
{
    // The dialog opens in the settings file's folder; cancelling returns an empty string and
    // leaves the field unchanged.
    const QString base = QFileInfo(m_path).absolutePath();
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("选择数据目录"), base);
    if (!dir.isEmpty()) m_dataDir->setText(dir);
}

bool EnvConfigWindow::save()
{
    // Every value comes from the widgets, so fields of the file that this window does not show are
    // not carried over.
    AppSettings s;
    s.serverAddress = m_address->text();
    // currentText is used because the box is editable and its list is empty, so the typed text is
    // the value.
    s.serverName = m_serverName->currentText();
    s.engineKey = m_engine->currentData().toString();
    s.dataDir = m_dataDir->text().trimmed();
    s.port = m_port->value();

    QString why;
    const QString folder = QFileInfo(m_path).absolutePath();
    // The folder is created first so that a user's configuration folder that does not yet exist
    // can still receive the file. Its failure reason is kept in why for the error message.
    bool ok = QDir().mkpath(folder);
    if (!ok) why = QStringLiteral("无法建立文件夹");
    if (ok) ok = s.save(m_path, &why);
    if (!ok) {
        m_prompter.error(this, QStringLiteral("建立配置失败：无法写入 ") + QDir::toNativeSeparators(m_path)
                                   + QStringLiteral("\n") + why);
        return false;
    }
    m_prompter.inform(this, QStringLiteral("建立配置成功！"));
    return true;
}

}  // namespace arv
