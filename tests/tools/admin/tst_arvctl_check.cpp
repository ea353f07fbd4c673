/*
 * Runs the admin command's check action in-process on test account sets and captures standard
 * output and error into strings. It then checks the exit code and message in four cases: kept
 * funds totals that match the ledger, totals that were tampered with, no totals kept at all, and a
 * file with a damaged page. initTestCase writes settings into a scratch folder once, and every
 * test goes through check(), which points the command at those files.
 */
#include <QDir>
#include <QFile>
#include "test_main.h"

#include "data/db.h"
#include "data/state_store.h"
#include "finance/funds_ledger.h"
#include "test_db.h"
#include "test_env.h"
#include "tools/admin/admin_commands.h"

using namespace arv;
using namespace arv::test;

// arvctl check NAME on an account set of the engine under test.
class TstArvctlCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void findsAndRepairsTamperedTotals();
    void totalsNotKeptYetAreNoMismatch();
    void damagedPageFoundByCheckNotAtOpen();

private:
    int check(const QString& name, QString* out);
    QString m_dir;
};

void TstArvctlCheck::initTestCase()
{
    ARV_REQUIRE_ENGINE();
    m_dir = scratchDir() + QStringLiteral("/check");
    writeTestSettings(m_dir, scratchDir() + QStringLiteral("/data"));
}

// Passes the same settings and deployment files on each call. The text returned is standard output
// followed by standard error, so a caller sees a message whichever stream it went to.
int TstArvctlCheck::check(const QString& name, QString* out)
{
    QString o, e;
    QTextStream os(&o), es(&e);
    const int code = runAdminCommand({QStringLiteral("--config"), m_dir + QStringLiteral("/arvcfgpz.ini"),
                                      QStringLiteral("--deploy"), m_dir + QStringLiteral("/deploy.ini"),
                                      QStringLiteral("check"), name},
                                     m_dir, os, es);
    // QTextStream buffers its writes, so both streams must be flushed before the strings are read,
    // or the captured text could be empty.
    os.flush();
    es.flush();
    *out = o + e;
    return code;
}

void TstArvctlCheck::findsAndRepairsTamperedTotals()
{
    TestAccountSet set;
    FundsLedger ledger(set.db());
    const QDate day(2024, 5, 20);
    // Two incomes of 100.1 and 200.2 yuan and one expense of 0.3 yuan give totals of 300.30 and
    // 0.30 yuan, that is 30030 and 30 fen.
    ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(100.1), day, {});
    ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(200.2), day, {});
    ledger.bookCheckedExpense(QStringLiteral("其它"), Money::fromYuan(0.3), day, {});

    QString out;
    QCOMPARE(check(set.name(), &out), 0);
    QCOMPARE(out.trimmed(), QStringLiteral("帐套“%1”：资金结余记录与资金明细相符（收入300.30元，支出0.30元）。").arg(set.name()));

    // Overwrites the kept expense total with 7, read back as fen, so the record says 0.07 yuan
    // against the ledger's 0.30. Check then exits with 3, reports both pairs and rewrites the
    // record from the ledger, which the 30 fen and the following exit 0 confirm.
    set.db().transaction([&] { StateStore(set.db()).set(QStringLiteral("funds.expense"), 7); });
    QCOMPARE(check(set.name(), &out), 3);
    QCOMPARE(out.trimmed(), QStringLiteral("帐套“%1”：资金结余记录（收入300.30元，支出0.07元）与资金明细（收入300.30元，支出0.30元）不符，"
                                           "已按资金明细修复。")
                                .arg(set.name()));
    QCOMPARE(ledger.totals().expenseFen, 30);
    QCOMPARE(check(set.name(), &out), 0);

    // An account set that does not exist is refused.
    QVERIFY(check(set.name() + QStringLiteral("无"), &out) != 0);
}

// A new account set, and one whose totals were never kept: started, reported as matching.
void TstArvctlCheck::totalsNotKeptYetAreNoMismatch()
{
    TestAccountSet set;
    const QString matching = QStringLiteral("帐套“%1”：资金结余记录与资金明细相符（收入0.00元，支出0.00元）。").arg(set.name());
    QString out;
    QCOMPARE(check(set.name(), &out), 0);
    QCOMPARE(out.trimmed(), matching);
    // Removing every state entry leaves no kept totals at all. Check must treat that like a new
    // set: exit 0 with the same all-zero message, and the ledger totals read afterwards are still
    // zero.
    set.db().exec(QStringLiteral("DELETE FROM arv_state"));
    QCOMPARE(check(set.name(), &out), 0);
    QCOMPARE(out.trimmed(), matching);
    QCOMPARE(FundsLedger(set.db()).totals().incomeFen, 0);
}

// Opening an embedded set looks only at its tables' roots; check reads the
// whole file and fails on a damaged data page, changing nothing.
void TstArvctlCheck::damagedPageFoundByCheckNotAtOpen()
{
    // Only on the embedded engine is the set a single file that this test can damage directly.
    if (engineUnderTest() != Engine::Sqlite) QSKIP("the whole-file check is the embedded engine's");
    TestAccountSet set;
    const QDateTime at(QDate(2024, 5, 20), QTime(8, 0));
    set.db().transaction([&] {
        for (int i = 0; i < 3000; ++i)
            set.db().insert(QStringLiteral("zj"), {{QStringLiteral("类型"), QStringLiteral("其它")},
                                                   {QStringLiteral("金额"), 1.5},
                                                   {QStringLiteral("时间"), at},
                                                   {QStringLiteral("备注"), QString(60, QLatin1Char('x'))}});
    });
    set.closeConnection();
    const QString path = scratchDir() + QStringLiteral("/data/") + set.name() + QStringLiteral(".db");
    {
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadWrite), qPrintable(path));
        // The 3000 rows with 60-character remarks must fill more than 40 pages of 4096 bytes, the
        // page size the offsets below assume.
        QVERIFY(f.size() > 40 * 4096);
        // A leaf page of the ledger near the end, not a table's root.
        QVERIFY(f.seek(f.size() - 3 * 4096));
        // One whole page is overwritten with a single repeated filler byte. The file closes at the
        // end of the block, before the set is opened again.
        f.write(QByteArray(4096, '\xa5'));
    }
    // Opening still succeeds. Only the whole-file check finds the fault, with exit 1 and the
    // damage message naming the set.
    QVERIFY(set.store().open(set.name()) != nullptr);

    QString out;
    QCOMPARE(check(set.name(), &out), 1);
    QVERIFY2(out.contains(QStringLiteral("帐套“%1”的文件已损坏：").arg(set.name())), qPrintable(out));
}

ARV_TEST_GUILESS_MAIN(TstArvctlCheck)
#include "tst_arvctl_check.moc"
