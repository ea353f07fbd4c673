#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "maintenance/summary_service.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

void addLand(Db& db, const QString& number, double area, const QString& type, double rent)
{
    db.exec(QStringLiteral("INSERT INTO td (土地编号, 面积, 土地类型, 每生产周期租金, 所属单位) VALUES (?, ?, ?, ?, '甲')"),
            {number, area, type, rent});
}

void addFunds(Db& db, const QString& type, double amount)
{
    db.exec(QStringLiteral("INSERT INTO zj (类型, 金额, 时间) VALUES (?, ?, '2024-05-01 00:00:00')"), {type, amount});
}

void addStaff(Db& db, const QString& name)
{
    db.exec(QStringLiteral("INSERT INTO zgxx (姓名, 性别, 出生年月, 所属类型, 所属部门) VALUES (?, '男', '1980-01', '正式工', '生产部')"),
            {name});
}

const SummaryTab& tab(const QList<SummaryTab>& tabs, const QString& title)
{
    for (const SummaryTab& t : tabs)
        if (t.title == title) return t;
    qFatal("no tab %s", qPrintable(title));
}

}  // namespace

class TstSummaryService : public QObject {
    Q_OBJECT
private slots:
    void init() { ARV_REQUIRE_ENGINE(); }
    void mergeKeepsEqualRowsOfTwoSets();
    void twoBranches();
    void oneSetAndRefusal();
};

void TstSummaryService::mergeKeepsEqualRowsOfTwoSets()
{
    RowSet a{{"类型", "金额"}, {{"自营地", 10.0}, {"租入地", QVariant()}}};
    RowSet b{{"类型", "金额"}, {{"自营地", 10.0}, {"租入地", QVariant()}, {"租出地", 0.1}}};
    RowSet c{{"类型", "金额"}, {{"租出地", 0.2}}};
    const QList<QVariantList> m = mergeGroups({a, b, c}, {0}, {1});
    QCOMPARE(m.size(), 3);
    QCOMPARE(m.at(0).at(1).toDouble(), 20.0);  // equal rows of two sets both count
    QVERIFY(m.at(1).at(1).isNull());            // NULL only when every part is NULL
    QCOMPARE(m.at(2).at(1).toDouble(), 0.1 + 0.2);
    QCOMPARE(mergeDistinct({a, b}).size(), 3);
}

void TstSummaryService::twoBranches()
{
    TestAccountSet one, two;
    for (Db* db : {&one.db(), &two.db()}) {
        // The same land type with equal area and rent in both branches.
        addLand(*db, QStringLiteral("A1"), 10, QStringLiteral("租入地"), 300.3);
        // One and the same employee in both: listed once.
        addStaff(*db, QStringLiteral("张三"));
    }
    addLand(two.db(), QStringLiteral("B1"), 0.1, QStringLiteral("租出地"), 0.2);
    // "其它" booked both ways: income and expense do not cancel out.
    addFunds(one.db(), QStringLiteral("其它"), 100.1);
    addFunds(one.db(), QStringLiteral("其它"), -200.2);
    addFunds(two.db(), QStringLiteral("其它"), 100.1);
    addFunds(two.db(), QStringLiteral("销售"), 0.2);
    SummaryService service(one.store());
    const QList<SummaryTab> tabs = service.summarize({one.name(), two.name()});
    QCOMPARE(tabs.size(), 11);

    const SummaryTab& land = tab(tabs, QStringLiteral("土地信息"));
    QCOMPARE(land.columns, (QStringList{"土地类型", "面积", "每生产周期租金"}));
    QCOMPARE(land.rows.size(), 2);
    QCOMPARE(land.rows.at(0), (QVariantList{QStringLiteral("租入地"), QStringLiteral("20"), QStringLiteral("600.60")}));
    QCOMPARE(land.totals, QStringLiteral("合计土地面积：20.1亩    合计租金支出：600.60元    合计租金收入：0.20元"));

    const SummaryTab& funds = tab(tabs, QStringLiteral("资金信息"));
    // Money sums with two decimals: 100.1 - 200.2 + 100.1 shows no binary rest.
    QCOMPARE(funds.columns, (QStringList{"类型", "金额"}));
    for (const QVariantList& r : funds.rows)
        QCOMPARE(r.at(1), r.at(0) == QStringLiteral("其它") ? QVariant(QStringLiteral("0.00")) : QVariant(QStringLiteral("0.20")));
    QCOMPARE(funds.totals, QStringLiteral("合计收入：200.40元    合计支出：-200.20元      资金结余：0.20元"));
    const SummaryTab& staff = tab(tabs, QStringLiteral("人员信息"));
    // The seeded administrator is the same in both sets as well.
    QCOMPARE(staff.totals, QStringLiteral("合计人数：%1人").arg(staff.rows.size()));
    int zhang = 0;
    for (const QVariantList& r : staff.rows) zhang += r.at(0).toString() == QStringLiteral("张三");
    QCOMPARE(zhang, 1);
    // Nothing written: no scratch tables.
    QCOMPARE(one.db().scalar(QStringLiteral("SELECT count(*) FROM td")).toInt(), 1);
}

void TstSummaryService::oneSetAndRefusal()
{
    TestAccountSet one;
    addFunds(one.db(), QStringLiteral("销售"), 5);
    SummaryService service(one.store());
    const QList<SummaryTab> tabs = service.summarize({one.name()});
    // Only income: an empty expense sum and a balance equal to the income.
    QCOMPARE(tab(tabs, QStringLiteral("资金信息")).totals, QStringLiteral("合计收入：5.00元    合计支出：元      资金结余：5.00元"));
    QCOMPARE(tab(tabs, QStringLiteral("单株实际信息")).totals, QStringLiteral("合计实际产量："));
    try {
        service.summarize({});
        QFAIL("summed nothing");
    } catch (const Refused& r) {
        QCOMPARE(r.message(), QStringLiteral("请选择要汇总的帐套！"));
    }
}

ARV_TEST_GUILESS_MAIN(TstSummaryService)
#include "tst_summary_service.moc"
