/*
 * Tests runAction, which runs a callable and turns each kind of failure into a message through the
 * prompter plus a record in the error log. It also tests how runAction handles a lost connection:
 * it reruns when nothing was written, reruns a failed transaction once, and refuses to rerun after
 * a write outside a transaction. The lost-connection tests need PostgreSQL; they cut this client's
 * server process from a second client. init clears the prompter and deletes the log file, so each
 * test row sees only its own messages and records.
 */
#include <QFile>
#include <QMainWindow>
#include "test_main.h"

#include "data/db.h"
#include "data/error_log.h"
#include "data/errors.h"
#include "recording_prompter.h"
#include "test_db.h"
#include "test_env.h"
#include "widgets/screen.h"

using namespace arv;
using namespace arv::test;

namespace {

// Returns an empty string when there is no log file, so a row that expects nothing logged compares
// equal to QString().
QString logText()
{
    QFile f(errorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Ends the connection's server process from another client, as a server restart would.
void endConnection(TestAccountSet& set, Db& db)
{
    // The process id of the server process that serves this connection. Once it is terminated, the
    // next statement on db fails as a lost connection.
    const qint64 pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    set.secondClient()->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
}

class CentredScreen : public Screen {
public:
    explicit CentredScreen(ScreenContext& c) : Screen(c) { setOpensCentred(true); }
};

}  // namespace

class TstActionRunner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { m_prompter.clear(); QFile::remove(errorLogPath()); }
    void everyFailureShowsAndLogs_data();
    void everyFailureShowsAndLogs();
    void lostConnectionRetriedWhenNothingWritten();
    void lostConnectionMidTransactionRerunOnce_data();
    void lostConnectionMidTransactionRerunOnce();
    void lostConnectionAfterKeptWriteNotRerun();
    void screenOpensCentredOnMainWindow();

    void cleanupTestCase() { m_shared.reset(); }

private:
    // Records what runAction shows, split into errors and informed messages; cleared before each
    // test.
    RecordingPrompter m_prompter;
    // Shared by the failure-kind rows. The lost-connection tests build their own TestAccountSet,
    // because they end its connection.
    SharedAccountSet m_shared;
};

void TstActionRunner::initTestCase()
{
    ARV_REQUIRE_ENGINE();
    // Set once before any test runs, so that state written during the tests goes to the scratch
    // directory.
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratchDir() + QStringLiteral("/state")));
}

void TstActionRunner::everyFailureShowsAndLogs_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("box");       // the error box's text (or the plain box's, for a refusal)
    QTest::addColumn<QString>("logged");    // part of the log record; empty: nothing logged
    // The number in each row selects the matching case of the switch in everyFailureShowsAndLogs.
    QTest::newRow("standard exception") << 0 << QStringLiteral("程序内部错误：坏了") << QStringLiteral("坏了");
    QTest::newRow("exception without text") << 1 << QStringLiteral("程序内部错误：（没有更多说明）")
                                            << QStringLiteral("操作：单据 / 保存");
    QTest::newRow("anything thrown") << 2 << QStringLiteral("程序内部错误：未知的异常") << QStringLiteral("未知的异常");
    // A refusal shows a plain box instead of an error box and writes nothing to the log.
    QTest::newRow("refusal without text") << 3 << QStringLiteral("操作没有完成。") << QString();
    QTest::newRow("engine error") << 4 << QStringLiteral("数据库操作失败：") << QStringLiteral("语句：SELECT no_such_column FROM zj");
    QTest::newRow("conversion") << 5 << QStringLiteral("“金额”不是有效的数字：abc") << QStringLiteral("不是有效的数字");
}

void TstActionRunner::everyFailureShowsAndLogs()
{
    QFETCH(int, kind);
    QFETCH(QString, box);
    QFETCH(QString, logged);
    Db& db = m_shared.get().db();
    const bool ok = runAction(m_prompter, nullptr, [&] {
        switch (kind) {
        case 0: throw std::runtime_error("坏了");
        case 1: throw std::runtime_error("");
        case 2: throw 42;
        case 3: throw Refused(QString());
        case 4: db.select(QStringLiteral("SELECT no_such_column FROM zj")); break;
        case 5: db.insert(QStringLiteral("zj"), {{QStringLiteral("金额"), QStringLiteral("abc")}}); break;
        }
    }, &db, QStringLiteral("单据 / 保存"));
    QVERIFY(!ok);
    // Refusals are expected among the informed messages and every other kind among the errors;
    // exactly one message must be shown.
    const QStringList shown = kind == 3 ? m_prompter.informed : m_prompter.errors;
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(box), qPrintable(shown.first()));
    // Even an exception with empty text must produce a box that is not blank.
    QVERIFY(!shown.first().trimmed().isEmpty());
    if (logged.isEmpty()) {
        QCOMPARE(logText(), QString());
    } else {
        QVERIFY2(logText().contains(logged), qPrintable(logText()));
        QVERIFY(logText().contains(QStringLiteral("操作：单据 / 保存")));
        // The log file must not be readable by group or others.
        QCOMPARE(QFile(errorLogPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
}

void TstActionRunner::lostConnectionRetriedWhenNothingWritten()
{
    if (engineUnderTest() != Engine::Postgres) QSKIP("only a server connection can be lost");
    TestAccountSet set;
    Db& db = set.db();
    int runs = 0;
    int count = -1;
    const bool ok = runAction(m_prompter, nullptr, [&] {
        // The first run ends the connection and the count then fails. runAction is expected to
        // reconnect and run the callable again, so runs becomes 2 and the count, 1, is read on the
        // new connection without any error box.
        if (++runs == 1) endConnection(set, db);
        count = db.scalar(QStringLiteral("SELECT count(*) FROM zgxx")).toInt();
    }, &db);
    QVERIFY(ok);
    QCOMPARE(runs, 2);
    QCOMPARE(count, 1);
    QCOMPARE(m_prompter.errors, QStringList());
}

// Lost inside a transaction: nothing of it was kept, so it runs once more on
// the new connection; lost again, the user is asked to repeat it.
void TstActionRunner::lostConnectionMidTransactionRerunOnce_data()
{
    QTest::addColumn<int>("lostRuns");   // runs that lose the connection mid-way
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("kept");       // rows of the action in the table afterwards
    // Lost once: the first run's 一 is rolled back and the rerun keeps both inserts, giving 2 rows.
    // Lost twice: both runs are rolled back, giving 0 rows and the connection-lost message.
    QTest::newRow("lost once") << 1 << true << 2;
    QTest::newRow("lost twice") << 2 << false << 0;
}

void TstActionRunner::lostConnectionMidTransactionRerunOnce()
{
    if (engineUnderTest() != Engine::Postgres) QSKIP("only a server connection can be lost");
    QFETCH(int, lostRuns);
    QFETCH(bool, ok);
    QFETCH(int, kept);
    TestAccountSet set;
    Db& db = set.db();
    int runs = 0;
    const bool done = runAction(m_prompter, nullptr, [&] {
        ++runs;
        db.transaction([&] {
            db.insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("一")}});
            // The connection is cut between the two inserts, inside the transaction.
            if (runs <= lostRuns) endConnection(set, db);
            db.insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("二")}});
        });
    }, &db);
    QCOMPARE(done, ok);
    // Both rows expect exactly two runs, so a transaction is rerun at most once.
    QCOMPARE(runs, 2);
    QCOMPARE(m_prompter.errors, ok ? QStringList() : QStringList{connectionLostText()});
    // Open again: the next action works, and nothing was kept twice.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tz")).toInt(), kept);
    if (!ok) QVERIFY(logText().contains(QStringLiteral("已重新连接")));
}

// Lost after a write outside a transaction went through: it may have been
// kept, so it is not run again and the user is told to look first.
void TstActionRunner::lostConnectionAfterKeptWriteNotRerun()
{
    if (engineUnderTest() != Engine::Postgres) QSKIP("only a server connection can be lost");
    TestAccountSet set;
    Db& db = set.db();
    int runs = 0;
    const bool ok = runAction(m_prompter, nullptr, [&] {
        ++runs;
        // Outside a transaction this insert stands alone before the loss. The count afterwards, 1,
        // shows both that it was kept and that db was reconnected.
        db.insert(QStringLiteral("tz"), {{QStringLiteral("标题"), QStringLiteral("一")}});
        endConnection(set, db);
        db.scalar(QStringLiteral("SELECT count(*) FROM tz"));
    }, &db);
    QVERIFY(!ok);
    QCOMPARE(runs, 1);
    QCOMPARE(m_prompter.errors, QStringList{outcomeUnknownText()});
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tz")).toInt(), 1);
}

void TstActionRunner::screenOpensCentredOnMainWindow()
{
    QMainWindow main;
    main.setGeometry(40, 60, 800, 600);
    main.show();
    Session session;
    ScreenContext context{&session, &m_prompter};
    CentredScreen screen(context);
    screen.resize(300, 200);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The two centres may differ by at most 2 pixels in Manhattan distance, which leaves room for
    // rounding when the window is placed.
    QVERIFY((screen.frameGeometry().center() - main.frameGeometry().center()).manhattanLength() <= 2);
}

ARV_TEST_MAIN(TstActionRunner)
#include "tst_action_runner.moc"
