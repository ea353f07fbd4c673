/*
 * Builds the environment configuration window on a settings file in a fresh temporary folder. Each
 * test drives it with simulated keys, clicks or direct setter calls, then reads the written file
 * back through AppSettings or as raw text. A recording prompter stands in for message boxes, so
 * tests can check which informational and error messages a save produced. init runs before every
 * test, giving each one its own folder and an empty prompter record. The later tests check which
 * file the tool chooses to write, steering envConfigTarget and findSettingsFile through
 * XDG_CONFIG_HOME and HOME.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include "test_main.h"

#include "data/settings.h"
#include "recording_prompter.h"
#include "tools/envconfig/envconfig_window.h"

using namespace arv;

class TstEnvConfig : public QObject {
    Q_OBJECT
private slots:
    void init();

    void captions();
    void addressKeyFilter_data();
    void addressKeyFilter();
    void addressHoldsFifteenCharacters();
    void instanceListEmptyAndTypable();
    void saveWritesWhatWasEntered();
    void saveTwiceLeavesOneLinePerKey();
    void postgresEngineWithPort();
    void unwritableFolderIsAnError();
    void otherSectionsSurvive();
    void targetIsTheFileTheMainProgramReads();
    void faultsInTheFileAreShown_data();
    void faultsInTheFileAreShown();
    void readOnlySharedFileLeadsToUserFile_data();
    void readOnlySharedFileLeadsToUserFile();

private:
    // Uses the settings file name the main program reads, inside the current test's folder.
    QString path() const { return m_dir->path() + QStringLiteral("/arvcfgpz.ini"); }
    // Returns empty bytes when the file is missing or unreadable, so callers cannot tell those
    // cases from an empty file.
    QByteArray fileBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Held by pointer so init can replace it before every test. QTemporaryDir removes the previous
    // folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    test::RecordingPrompter m_prompter;
};

void TstEnvConfig::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_prompter.clear();
}

void TstEnvConfig::captions()
{
    EnvConfigWindow w(path(), m_prompter);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tilwen种植业管理系统环境配置"));
    QCOMPARE(w.saveButton()->text(), QStringLiteral("确    定"));
    QCOMPARE(w.quitButton()->text(), QStringLiteral("退  出"));
    QVERIFY(w.addressEdit()->text().isEmpty());
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Nothing from the deployment file is ever shown.
    for (const QLineEdit* e : w.findChildren<QLineEdit*>()) QVERIFY(e->echoMode() == QLineEdit::Normal);
}

void TstEnvConfig::addressKeyFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Only digits and dots are kept; every other key is dropped as it is typed.
    QTest::newRow("letters") << "abcXYZ" << "";
    QTest::newRow("address") << "192.168.1.10" << "192.168.1.10";
    // From "1a9-2,.3 x", only 1, 9, 2, the dot and 3 survive, giving 192.3.
    QTest::newRow("mixed") << "1a9-2,.3 x" << "192.3";
    QTest::newRow("signs") << "+-*/:;" << "";
}

void TstEnvConfig::addressKeyFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    EnvConfigWindow w(path(), m_prompter);
    QTest::keyClicks(w.addressEdit(), typed);
    QCOMPARE(w.addressEdit()->text(), shown);
    // Backspace must still work on what was accepted, removing one character.
    if (!shown.isEmpty()) {
        QTest::keyClick(w.addressEdit(), Qt::Key_Backspace);
        QCOMPARE(w.addressEdit()->text(), shown.chopped(1));
    }
}

void TstEnvConfig::addressHoldsFifteenCharacters()
{
    EnvConfigWindow w(path(), m_prompter);
    QTest::keyClicks(w.addressEdit(), QStringLiteral("255.255.255.255"));
    QCOMPARE(w.addressEdit()->text(), QStringLiteral("255.255.255.255"));
    QTest::keyClick(w.addressEdit(), Qt::Key_1);
    QCOMPARE(w.addressEdit()->text(), QStringLiteral("255.255.255.255"));
}

void TstEnvConfig::instanceListEmptyAndTypable()
{
    EnvConfigWindow w(path(), m_prompter);
    QCOMPARE(w.serverNameBox()->count(), 0);
    QVERIFY(w.serverNameBox()->isEditable());
    // A backslash is accepted into the editable box without raising an error.
    QTest::keyClicks(w.serverNameBox(), QStringLiteral("SRV\\HOME"));
    QCOMPARE(w.serverNameBox()->currentText(), QStringLiteral("SRV\\HOME"));
    QVERIFY(m_prompter.errors.isEmpty());
}

void TstEnvConfig::saveWritesWhatWasEntered()
{
    EnvConfigWindow w(path(), m_prompter);
    QTest::keyClicks(w.addressEdit(), QStringLiteral("192.168.1.10"));
    QTest::keyClicks(w.serverNameBox(), QStringLiteral("SRV\\HOME"));
    // The engine is picked by its item data, not by its shown text.
    w.engineBox()->setCurrentIndex(w.engineBox()->findData(QStringLiteral("sqlite")));
    w.dataDirEdit()->setText(QStringLiteral("账套数据"));
    QTest::mouseClick(w.saveButton(), Qt::LeftButton);
    QCOMPARE(m_prompter.informed, QStringList{QStringLiteral("建立配置成功！")});
    QVERIFY(m_prompter.errors.isEmpty());

    const AppSettings s = AppSettings::load(path());
    QCOMPARE(s.serverAddress, QStringLiteral("192.168.1.10"));
    QCOMPARE(s.serverName, QStringLiteral("SRV\\HOME"));
    QCOMPARE(s.engine(), std::optional<Engine>(Engine::Sqlite));
    // A relative data folder is resolved against the folder of the settings file.
    QCOMPARE(s.resolvedDataDir(), m_dir->path() + QStringLiteral("/账套数据"));
    QVERIFY(s.problem().isEmpty());
}

void TstEnvConfig::saveTwiceLeavesOneLinePerKey()
{
    EnvConfigWindow w(path(), m_prompter);
    // Values are set directly rather than typed, so only the save behaviour is under test.
    w.addressEdit()->setText(QStringLiteral("10.0.0.1"));
    w.serverNameBox()->setEditText(QStringLiteral("A\\ONE"));
    QVERIFY(w.save());
    w.addressEdit()->setText(QStringLiteral("10.0.0.2"));
    w.serverNameBox()->setEditText(QStringLiteral("B\\TWO"));
    QVERIFY(w.save());
    QCOMPARE(m_prompter.informed.size(), 2);

    // Lines are compared trimmed. After two saves, each key must appear once, with the latest
    // value.
    const QStringList lines = QString::fromUtf8(fileBytes()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    auto linesStarting = [&](const QString& prefix) {
        QStringList out;
        for (const QString& l : lines)
            if (l.trimmed().startsWith(prefix)) out << l.trimmed();
        return out;
    };
    QCOMPARE(linesStarting(QStringLiteral("ip=")), QStringList{QStringLiteral("ip=10.0.0.2")});
    QCOMPARE(linesStarting(QStringLiteral("服务器名称=")), QStringList{QStringLiteral("服务器名称=B\\TWO")});
    QCOMPARE(linesStarting(QStringLiteral("引擎=")).size(), 1);
}

void TstEnvConfig::postgresEngineWithPort()
{
    {
        EnvConfigWindow w(path(), m_prompter);
        w.engineBox()->setCurrentIndex(w.engineBox()->findData(QStringLiteral("postgresql")));
        // With the server engine chosen, the data folder field is disabled and the port field
        // enabled.
        QVERIFY(!w.dataDirEdit()->isEnabled());
        QVERIFY(w.portBox()->isEnabled());
        w.addressEdit()->setText(QStringLiteral("192.168.1.20"));
        w.portBox()->setValue(5433);
        QVERIFY(w.save());
    }
    const AppSettings s = AppSettings::load(path());
    QCOMPARE(s.engine(), std::optional<Engine>(Engine::Postgres));
    QCOMPARE(s.port, 5433);
    QCOMPARE(s.serverAddress, QStringLiteral("192.168.1.20"));
    // Opening the tool again shows what is in effect: saving it unchanged keeps the client working.
    EnvConfigWindow again(path(), m_prompter);
    // A new window on the same file reads the engine, port and address back from it.
    QCOMPARE(again.engineBox()->currentData().toString(), QStringLiteral("postgresql"));
    QCOMPARE(again.portBox()->value(), 5433);
    QCOMPARE(again.addressEdit()->text(), QStringLiteral("192.168.1.20"));
}

void TstEnvConfig::unwritableFolderIsAnError()
{
    // A folder that is really a file cannot be written, whoever runs the test.
    const QString notADir = m_dir->path() + QStringLiteral("/blocked");
    QFile f(notADir);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    EnvConfigWindow w(notADir + QStringLiteral("/arvcfgpz.ini"), m_prompter);
    w.addressEdit()->setText(QStringLiteral("10.0.0.1"));
    // A failed save shows exactly one error, naming the file, and no success message.
    QVERIFY(!w.save());
    QVERIFY(m_prompter.informed.isEmpty());
    QCOMPARE(m_prompter.errors.size(), 1);
    QVERIFY(m_prompter.errors.first().contains(QStringLiteral("arvcfgpz.ini")));
}

void TstEnvConfig::otherSectionsSurvive()
{
    QFile f(path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A comment line, an unrelated section and an old address are written first. After saving, the
    // first two must remain and the old address must be replaced.
    f.write("; kept\n[其他]\n键=值\n[服务器ip]\nip=1.1.1.1\n");
    f.close();
    EnvConfigWindow w(path(), m_prompter);
    w.addressEdit()->setText(QStringLiteral("2.2.2.2"));
    QVERIFY(w.save());
    const QString text = QString::fromUtf8(fileBytes());
    QVERIFY(text.contains(QStringLiteral("; kept")));
    QVERIFY(text.contains(QStringLiteral("键=值")));
    QVERIFY(!text.contains(QStringLiteral("1.1.1.1")));
}

void TstEnvConfig::targetIsTheFileTheMainProgramReads()
{
    const QString config = m_dir->path() + QStringLiteral("/config");
    // Points the per-user settings location into the test folder, which holds no user file yet.
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    const QString program = m_dir->path() + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(program));
    // With no user file, the target is the file beside the program, even though that file does not
    // exist.
    QCOMPARE(envConfigTarget(program), program + QStringLiteral("/arvcfgpz.ini"));
    // A user file, which the main program reads first, is the one to change.
    QVERIFY(QDir().mkpath(config + QStringLiteral("/arvimo")));
    QFile user(config + QStringLiteral("/arvimo/arvcfgpz.ini"));
    QVERIFY(user.open(QIODevice::WriteOnly));
    // An empty file is enough for the user file to count as present.
    user.close();
    QCOMPARE(envConfigTarget(program), user.fileName());
    QCOMPARE(findSettingsFile(program), user.fileName());
}

void TstEnvConfig::faultsInTheFileAreShown_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: a folder where the file should be
    QTest::addColumn<QString>("fault");
    QTest::newRow("port out of range") << QByteArray("[服务器ip]\nip=10.0.0.1\n[数据库引擎]\n引擎=postgresql\n端口=99999\n")
                                       << QStringLiteral("中[数据库引擎]的“端口”无效：“99999”");
    QTest::newRow("unknown engine") << QByteArray("[数据库引擎]\n引擎=oracle\n")
                                    << QStringLiteral("中[数据库引擎]的“引擎”无效：“oracle”");
    QTest::newRow("unreadable") << QByteArray() << QStringLiteral("无法读取设置文件：");
}

void TstEnvConfig::faultsInTheFileAreShown()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fault);
    if (content.isEmpty()) {
        // A folder at the settings path makes the file unreadable.
        QVERIFY(QDir().mkpath(path()));
    } else {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    EnvConfigWindow w(path(), m_prompter);
    const QString shown = w.findChild<QLabel*>(QStringLiteral("settingsFileLabel"))->text();
    // The label must show the fault and the path at least twice; the test does not fix where each
    // appears.
    QVERIFY2(shown.contains(fault) && shown.count(path()) >= 2, qPrintable(shown));
    if (content.isEmpty()) {
        // Nothing is written over a file that could not be read.
        w.addressEdit()->setText(QStringLiteral("10.0.0.1"));
        // Save is refused and the folder is left in place.
        QVERIFY(!w.save());
        QVERIFY(QFileInfo(path()).isDir());
    }
}

void TstEnvConfig::readOnlySharedFileLeadsToUserFile_data()
{
    QTest::addColumn<QByteArray>("shared");
    // A data folder under ~, which resolves under the redirected HOME.
    QTest::newRow("embedded, folder in the home") << QByteArray("[数据库引擎]\n引擎=sqlite\n数据目录=~/.local/share/arvimo/data\n");
    QTest::newRow("embedded, folder beside the file") << QByteArray("[数据库引擎]\n引擎=sqlite\n数据目录=data\n");
    QTest::newRow("server") << QByteArray("[服务器ip]\nip=192.168.1.20\n[SQL服务器名称]\n服务器名称=农场\n"
                                          "[数据库引擎]\n引擎=postgresql\n端口=5433\n");
}

void TstEnvConfig::readOnlySharedFileLeadsToUserFile()
{
    QFETCH(QByteArray, shared);
    // A home of its own: checking a data folder there makes it.
    const QByteArray home = qgetenv("HOME");
    // The scope guard restores the real HOME when the test returns, including on a failed check.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });
    qputenv("HOME", QFile::encodeName(m_dir->path() + QStringLiteral("/home")));
    const QString config = m_dir->path() + QStringLiteral("/config2");
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    const QString program = m_dir->path() + QStringLiteral("/shared");
    QVERIFY(QDir().mkpath(program + QStringLiteral("/data")));
    QFile file(program + QStringLiteral("/arvcfgpz.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(shared);
    file.close();
    // Read-only for everyone, yet root could still write it, hence the predicate below.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // As a user who may not change the shared folder (root may change any file).
    const auto asUser = [&](const QString& p) { return !p.startsWith(program) && QFileInfo(p).isWritable(); };
    const QString target = envConfigTarget(program, asUser);
    QCOMPARE(target, config + QStringLiteral("/arvimo/arvcfgpz.ini"));
    // The chosen user file does not exist yet; nothing is written before save.
    QVERIFY(!QFileInfo::exists(target));
    const AppSettings inEffect = AppSettings::load(findSettingsFile(program));

    // The window shows the settings in effect; 确定 unchanged keeps them in effect.
    EnvConfigWindow w(target, m_prompter, nullptr, findSettingsFile(program));
    QCOMPARE(w.addressEdit()->text(), inEffect.serverAddress);
    QCOMPARE(w.engineBox()->currentData().toString(), inEffect.engineKey);
    w.saveButton()->click();
    QCOMPARE(m_prompter.informed, QStringList{QStringLiteral("建立配置成功！")});
    // After saving, the new user file is the one the main program reads.
    QCOMPARE(findSettingsFile(program), target);
    const AppSettings now = AppSettings::load(target);
    QVERIFY2(now.problem().isEmpty(), qPrintable(now.problem()));
    QCOMPARE(now.engine(), inEffect.engine());
    QCOMPARE(now.serverAddress, inEffect.serverAddress);
    QCOMPARE(now.serverName, inEffect.serverName);
    QCOMPARE(now.port, inEffect.port);
    // For the embedded engine, the data folder must resolve to the same place, although the
    // settings file now lives in another folder.
    if (inEffect.engine() == Engine::Sqlite) QCOMPARE(now.resolvedDataDir(), inEffect.resolvedDataDir());
}

ARV_TEST_MAIN(TstEnvConfig)
#include "tst_envconfig.moc"
