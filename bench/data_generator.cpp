/*
 * Builds benchmark data: scratch account sets on SQLite or PostgreSQL, a deterministic multi-table
 * farm, and a seeded funds ledger. ScratchAccountSet reads the engine and login from the
 * environment, creates a set with a per-process, per-instance name and keeps one open connection.
 * Its destructor closes that connection, drops the set and removes any SQLite directory. fillFarm
 * writes eight tables in 50000-row chunks inside one transaction. DataGenerator::fillFunds books
 * weighted random movements through FundsLedger, one transaction per 5000 rows, with amounts
 * skewed towards the low end of each range.
 */
#include "data_generator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <cmath>

#include "data/account_set_store.h"
#include "data/account_set_copy.h"
#include "data/db.h"
#include "data/schema.h"
#include "finance/funds_ledger.h"

namespace arv::bench {

namespace {

// The login comes from PGUSER (default postgres) and PGPASSWORD, and the initial password is
// fixed, so every scratch set starts with the same known password.
DeploySettings deployFromEnvironment()
{
    DeploySettings d;
    d.loginName = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    d.loginPassword = qEnvironmentVariable("PGPASSWORD");
    d.initialPassword = QStringLiteral("1");
    return d;
}

// One kind of money movement: whether it is income, the amount range in yuan passed to amount(),
// and its weight among all kinds.
struct Kind {
    const char16_t* type;
    bool income;
    double low;
    double high;
    int weight;  // relative frequency
};

// What moves money on a farm in a year, roughly by how often it happens.
const Kind kKinds[] = {
    {u"产品销售额", true, 200, 60000, 300},
    {u"副产品销售", true, 20, 3000, 60},
    {u"上级拨款", true, 5000, 200000, 4},
    {u"其它", true, 10, 2000, 10},
    {u"购买生产资料", false, 50, 20000, 250},
    {u"临工计件工资", false, 200, 8000, 120},
    {u"临工计时工资", false, 100, 5000, 90},
    {u"职工工资", false, 20000, 90000, 3},
    {u"土地租金", false, 1000, 30000, 4},
    {u"购买工具", false, 20, 1500, 25},
    {u"购买机械", false, 3000, 150000, 2},
    {u"购买耗材", false, 10, 800, 30},
    {u"购买劳保用品", false, 50, 1200, 10},
    {u"交纳税款", false, 500, 40000, 4},
    {u"交纳养老保险金", false, 2000, 20000, 4},
    {u"支付交通费", false, 20, 600, 30},
    {u"支付通讯费", false, 50, 500, 12},
    {u"支付差费", false, 100, 3000, 10},
    {u"基础建设", false, 5000, 120000, 2},
};

// Derives a value from the row number alone, so the same n always gives the same row. With n = 27,
// text becomes "值1" (27 % 13), cut to the column length; Float becomes 0.27 + 0.1 = 0.37; DateTime
// becomes 2018-01-28 08:00:00 as text.
QVariant benchValue(const ColumnDef& c, qint64 n)
{
    switch (c.type) {
    case ColumnType::Char:
    case ColumnType::Varchar:
    case ColumnType::NVarchar:
        // A farm's vocabulary: a few dozen products, suppliers, types.
        return QStringLiteral("值%1").arg(n % 13).left(c.length);
    case ColumnType::Float: return double(n % 10000) / 100.0 + 0.1;
    case ColumnType::Int:
    case ColumnType::BigInt: return qlonglong(n % 1000);
    case ColumnType::DateTime:
        return QDateTime(QDate(2018, 1, 1).addDays(n % 2500), QTime(8, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case ColumnType::Image: return QVariant();
    case ColumnType::RowKey: return qlonglong(n);
    }
    // Reached only for a type value outside the cases above; it yields a null QVariant.
    return {};
}

}  // namespace

// A generated multi-year farm: the big tables of daily work.
void fillFarm(Db& db, qint64 rows)
{
    // The shares add up to 1.0, so the tables together get about `rows` rows.
    const QList<QPair<QString, double>> share{{"zj", 0.3},  {"sprk", 0.15}, {"spck", 0.15}, {"cprk", 0.1},
                                              {"xs", 0.1},  {"jjgz", 0.1},  {"jsgz", 0.05}, {"cpzz", 0.05}};
    db.transaction([&] {
        for (const auto& [name, part] : share) {
            // Each name must be known to findTable, because the result is dereferenced without a
            // check.
            const TableDef& t = *findTable(name);
            QStringList cols;
            for (const ColumnDef& c : t.columns) cols << sqlName(c.name);
            // Truncates: rows = 1000 gives zj 300 and jsgz 50, and a very small `rows` can leave a
            // table with no rows at all.
            const qint64 n = qint64(rows * part);
            // Chunks hold at most 50000 rows. With n = 120000 they cover 1–50000, 50001–100000 and
            // 100001–120000.
            for (qint64 start = 1; start <= n; start += 50000) {
                QList<QVariantList> chunk;
                for (qint64 k = start; k < qMin(n + 1, start + 50000); ++k) {
                    QVariantList row;
                    // Identity columns get k itself, so each table's keys run densely from 1 to n.
                    for (const ColumnDef& c : t.columns) row << (c.identity ? QVariant(qlonglong(k)) : benchValue(c, k));
                    chunk << row;
                }
                db.appendRows(t.name, cols, chunk);
            }
            // Called once the table's rows are in, before moving on to the next table.
            continueNumbering(db, t);
        }
    });
}

Engine ScratchAccountSet::engineFromEnvironment()
{
    // Any value other than "postgresql", including an unset variable, selects SQLite.
    return qEnvironmentVariable("ARV_BENCH_ENGINE") == u"postgresql" ? Engine::Postgres : Engine::Sqlite;
}

ScratchAccountSet::ScratchAccountSet(Engine engine)
{
    const DeploySettings deploy = deployFromEnvironment();
    // Unique per instance: a set whose drop was refused must not block the next one.
    static int made = 0;
    // The process id plus a counter: the second set made in process 4711 ends in "_bench4711_2".
    m_name = QStringLiteral("种植业_bench%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    if (engine == Engine::Postgres) {
        m_store = makePostgresStore(qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1")),
                                    qEnvironmentVariable("PGPORT", QStringLiteral("5432")).toInt(), deploy);
    } else {
        // All sets of one process share this directory, and each destructor removes it.
        m_dataDir = QDir::tempPath() + QStringLiteral("/arv_bench_%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(m_dataDir);
        m_store = makeSqliteStore(m_dataDir, deploy);
    }
    m_store->create(m_name);
    m_db = m_store->open(m_name);
}

std::unique_ptr<Db> ScratchAccountSet::open() { return m_store->open(m_name); }

// The session points at m_db and at `clock` without owning either, so it must not outlive this set
// or the clock.
Session ScratchAccountSet::adminSession(const Clock& clock)
{
    Session session;
    session.db = m_db.get();
    session.accountSet = m_name;
    session.user = {QStringLiteral("Tilwen科技"), QStringLiteral("办公室"), QStringLiteral("系统管理员")};
    session.permissions = Permissions::all();
    session.clock = &clock;
    return session;
}

const char* ScratchAccountSet::engineName(Engine engine) { return engine == Engine::Postgres ? "postgresql" : "sqlite"; }

ScratchAccountSet::~ScratchAccountSet()
{
    // The connection is closed before the drop is attempted.
    m_db.reset();
    // A failed drop is only logged, so the destructor never throws.
    try {
        m_store->drop(m_name);
    } catch (const std::exception& e) {
        qWarning("could not drop %s: %s", qPrintable(m_name), e.what());
    }
    // m_dataDir stays empty on PostgreSQL, so nothing is removed there.
    if (!m_dataDir.isEmpty()) QDir(m_dataDir).removeRecursively();
}

double DataGenerator::amount(double low, double high)
{
    // Skewed towards the low end, in fen.
    const double u = m_random.generateDouble();
    // Squaring u skews results low. With u = 0.5 and a range of 200–60000, the amount is 200 +
    // 59800 × 0.25 = 15150.00, rounded to two decimals.
    return std::round((low + (high - low) * u * u) * 100) / 100;
}

int DataGenerator::fillFunds(int rows, int years, const QDate& lastDay)
{
    // The weights in kKinds add up to 970, so each kind is picked with probability weight / 970.
    int totalWeight = 0;
    for (const Kind& k : kKinds) totalWeight += k.weight;
    // The window is inclusive at both ends. With years = 6 and lastDay 2024-05-20, firstDay is
    // 2018-05-21.
    const QDate firstDay = lastDay.addYears(-years).addDays(1);
    const qint64 days = firstDay.daysTo(lastDay) + 1;
    FundsLedger ledger(m_db);
    int written = 0;
    constexpr int batch = 5000;
    // Each pass of this loop is one transaction of up to `batch` rows, and the inner loop stops
    // early when `rows` is reached.
    while (written < rows) {
        m_db.transaction([&] {
            for (int i = 0; i < batch && written < rows; ++i, ++written) {
                // The first row is always the start-up capital on firstDay, and it counts towards
                // `rows`.
                if (written == 0) {
                    ledger.bookIncome(QStringLiteral("原始资金"), Money::fromYuan(2000000), firstDay, QStringLiteral("开办资金"));
                    continue;
                }
                // Day follows the row number; one in twenty is dated up to a month back.
                qint64 offset = qint64(double(written) / rows * days);
                // About one row in twenty is moved back between 0 and 29 days, and the clamp keeps
                // it on or after firstDay.
                if (m_random.bounded(20) == 0) offset -= m_random.bounded(30);
                const QDate day = firstDay.addDays(std::clamp<qint64>(offset, 0, days - 1));
                // Weighted pick. For pick = 350 the loop subtracts the first weight (300) and
                // leaves 50, which is below the second weight (60), so the second kind is chosen.
                int pick = int(m_random.bounded(totalWeight));
                const Kind* kind = kKinds;
                while (pick >= kind->weight) pick -= (kind++)->weight;
                const QString type = QString::fromUtf16(kind->type);
                const double value = amount(kind->low, kind->high);
                // Three kinds always get a remark built from their day or a plot number; any other
                // kind gets a slip number one time in three, and none otherwise.
                QString remark;
                if (type == u"临工计件工资")
                    remark = day.toString(QStringLiteral("yyyy年MM月dd日计件工资(")) + day.toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral(" 结算)");
                else if (type == u"职工工资")
                    remark = day.toString(QStringLiteral("MM月工资"));
                else if (type == u"土地租金")
                    remark = QStringLiteral("一分场%1号土地租入租金").arg(m_random.bounded(1, 80));
                else if (m_random.bounded(3) == 0)
                    remark = QStringLiteral("第%1号单据").arg(written);
                if (kind->income)
                    ledger.bookIncome(type, Money::fromYuan(value), day, remark);
                else
                    ledger.bookExpense(type, Money::fromYuan(value), day, remark);
            }
        });
    }
    // Equals `rows` whenever rows > 0, and 0 otherwise.
    return written;
}

}  // namespace arv::bench
