/*
 * Checks two things about the shell's first start. On a data folder with no account set,
 * `AppShell::start` asks once whether to create a first account set. Accepting creates the set
 * with the deploy settings' initial password and selects it in the login window; declining leaves
 * the folder empty, and an existing set means no question at all. `userGuidePath` is also checked:
 * it prefers a guide in `docs` beside the programs, then the installed shared copy, and falls back
 * to the path beside the programs.
 */
#include <QComboBox>
#include <QTemporaryDir>
#include "test_main.h"

#include "data/account_set_store.h"
#include "recording_prompter.h"
#include "test_env.h"
#include "shell/app_shell.h"
#include "shell/desktop_tools.h"
#include "shell/login_window.h"

using namespace arv;

// The first start of the embedded engine with an empty data folder.
class TstFirstStart : public QObject {
    Q_OBJECT
private slots:
    void offersTheFirstAccountSet_data();
    void offersTheFirstAccountSet();
    void userGuideOfTheInstalledPackage();
};

void TstFirstStart::offersTheFirstAccountSet_data()
{
    // When true, an account set is created in the store before the shell starts, so no question is
    // expected.
    QTest::addColumn<bool>("existing");  // an account set is there already
    // The single reply the prompter gives to the yes/no question.
    QTest::addColumn<bool>("answer");
    QTest::newRow("accepted") << false << true;
    QTest::newRow("declined") << false << false;
    // The answer in this row is never used, because the question should not be asked.
    QTest::newRow("not needed") << true << true;
}

void TstFirstStart::offersTheFirstAccountSet()
{
    QFETCH(bool, existing);
    QFETCH(bool, answer);
    QTemporaryDir dir;
    // Pointing the XDG config folder into the temporary folder keeps whatever the shell writes
    // there out of the real user's configuration.
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    const QString program = test::makeProgramFolder(dir.path(), {});
    const QString settings = program + QStringLiteral("/arvcfgpz.ini");
    DeploySettings deploy;
    deploy.initialPassword = QStringLiteral("1");
    // This store is opened on the same data folder the shell uses, so `list()` below sees the sets
    // the shell created.
    auto store = makeSqliteStore(program + QStringLiteral("/data"), deploy);
    if (existing) store->create(QStringLiteral("种植业_其他"));

    test::RecordingPrompter prompter;
    prompter.answers = {answer};
    AppShell shell(program, settings, prompter);
    // Start reports `Ready` in all three rows, including the row where the user declines to create
    // a set.
    QCOMPARE(shell.start(), AppShell::Start::Ready);
    const QStringList sets = store->list();
    if (existing) {
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(sets, QStringList{QStringLiteral("种植业_其他")});
    } else if (answer) {
        // The recorded question is the title and the text joined by `|`.
        QCOMPARE(prompter.asked, QStringList{QStringLiteral("建立帐套|还没有帐套。现在建立第一个帐套“种植业_测试账套”吗？")});
        QCOMPARE(prompter.informed,
                 QStringList{QStringLiteral("成功创建新帐套：种植业_测试账套！初始用户'系统管理员'密码为'1'")});
        QCOMPARE(sets, QStringList{QStringLiteral("种植业_测试账套")});
        // The created set is not only stored but also already chosen in the login window's
        // account-set box.
        QCOMPARE(shell.loginWindow()->accountSetBox()->currentText(), QStringLiteral("种植业_测试账套"));
    } else {
        // Declined: asked once, nothing announced, and the store stays empty.
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(prompter.informed.isEmpty());
        QVERIFY(sets.isEmpty());
    }
    QVERIFY(prompter.errors.isEmpty());
}

void TstFirstStart::userGuideOfTheInstalledPackage()
{
    // <prefix>/bin beside <prefix>/share/arvimo/docs, as the package lays them out.
    QTemporaryDir prefix;
    const QString bin = prefix.path() + QStringLiteral("/usr/bin");
    const QString shared = prefix.path() + QStringLiteral("/usr/share/arvimo/docs/user-guide.md");
    QVERIFY(QDir().mkpath(bin));
    // With nothing on disk yet, the result is still the path beside the programs,
    // `bin/docs/user-guide.md`.
    QCOMPARE(userGuidePath(bin), bin + QStringLiteral("/docs/user-guide.md"));
    QVERIFY(QDir().mkpath(QFileInfo(shared).absolutePath()));
    // An empty file is enough; only its existence under `share` makes it the answer.
    QFile(shared).open(QIODevice::WriteOnly);
    QCOMPARE(userGuidePath(bin), shared);
    // A guide beside the programs (a build folder) comes first.
    QVERIFY(QDir().mkpath(bin + QStringLiteral("/docs")));
    QFile(bin + QStringLiteral("/docs/user-guide.md")).open(QIODevice::WriteOnly);
    QCOMPARE(userGuidePath(bin), bin + QStringLiteral("/docs/user-guide.md"));
}

ARV_TEST_MAIN(TstFirstStart)
#include "tst_first_start.moc"
