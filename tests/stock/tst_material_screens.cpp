/*
 * Drives the material receipt and issue screens through their widgets using a ScreenFixture. The
 * fixture supplies the database, a prompter that records its messages and answers, and lookup of
 * children by object name. The helpers type into line edits, choose pick-list entries and click
 * grid rows the way a user would. After each button the tests check the prompts, the grid row
 * counts and the database rows. The report opener is replaced by a lambda that records captions,
 * so printing is checked without showing any report.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include "test_main.h"

#include "data/db.h"
#include "screen_fixture.h"
#include "stock/material_issue_screen.h"
#include "stock/material_receipt_screen.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// Focus, select-all and insert replace the whole text the way a user typing over it would. insert
// also goes through the edit's validator and length limit, which setText skips.
template <class F>
void type(F& f, const char* name, const QString& text)
{
    auto* e = f.template child<QLineEdit>(name);
    QVERIFY2(e, name);
    e->setFocus();
    e->selectAll();
    e->insert(text);
}

template <class F>
void pick(F& f, const char* name, const QString& text)
{
    auto* p = f.template child<PickList>(name);
    QVERIFY2(p, name);
    // When the text is not offered, fill is called with it, so that setCurrentIndex below can
    // choose it.
    if (p->findText(text) < 0) p->fill(QStringList{text}, -1);
    p->setCurrentIndex(p->findText(text));
}

void clickRow(ListGrid* grid, int row)
{
    grid->setCurrentIndex(grid->rowModel()->index(row, 0));
    // setCurrentIndex emits no clicked signal, so the signal is emitted by hand for screens that
    // react to row clicks.
    emit grid->clicked(grid->rowModel()->index(row, 0));
}

struct Material {
    const char* type;
    const char* name;
    const char* spec;
    const char* unit;
    const char* price;
    const char* quantity;
};

}  // namespace

class TstMaterialScreens : public QObject {
    Q_OBJECT
private slots:
    void receiptScreenStoresPrintsAndDeletes();
    void issueScreenIssuesFromTheClickedLine();
};

void TstMaterialScreens::receiptScreenStoresPrintsAndDeletes()
{
    ScreenFixture<MaterialReceiptScreen> f;
    // One supplier is inserted, so the supplier list has an entry that pick can choose.
    f.db().insert(QStringLiteral("gys"), {{QStringLiteral("名称"), QStringLiteral("丰收农资公司")}});
    QList<QString> opened;
    f.screen().setReportOpener([&](const report::Report& r) { opened << r.caption; });
    f.screen().show();
    // Printing before any line is chosen must only prompt for a selection.
    QVERIFY(f.click("printButton"));
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("请选择一条入库信息！"));

    const QList<Material> materials = {{"肥料", "复合肥", "50kg/袋", "袋", "85.5", "20"},
                                       {"种子", "玉米种子郑单958", "1kg/袋", "袋", "32", "150"},
                                       {"农药", "吡虫啉", "500ml/瓶", "瓶", "18.8", "40"},
                                       {"工具", "铁锹", "", "把", "0", "12"}};
    for (const Material& m : materials) {
        pick(f, "supplierList", QStringLiteral("丰收农资公司"));
        pick(f, "typeList", QString::fromUtf8(m.type));
        type(f, "nameEdit", QString::fromUtf8(m.name));
        type(f, "specEdit", QString::fromUtf8(m.spec));
        type(f, "unitEdit", QString::fromUtf8(m.unit));
        type(f, "priceEdit", QString::fromUtf8(m.price));
        type(f, "quantityEdit", QString::fromUtf8(m.quantity));
        type(f, "handlerEdit", QStringLiteral("张三"));
        QVERIFY(f.click("storeButton"));
        QCOMPARE(f.prompter().informed.last(), QStringLiteral("完成入库，并已列账！"));
    }
    QCOMPARE(f.screen().lineGrid()->rowModel()->rowCount(), 4);
    QCOMPARE(f.screen().totalsGrid()->rowModel()->rowCount(), 4);
    // The four amounts are 1710 + 4800 + 752 + 0 = 7262.
    QCOMPARE(f.child<QLabel>("summaryLabel")->text(), QStringLiteral("共4条库存记录    合计价值：7262.00元"));
    // The entry fields are cleared after a successful store.
    QVERIFY(f.child<QLineEdit>("nameEdit")->text().isEmpty());

    // A bad date is refused and nothing is stored.
    pick(f, "typeList", QStringLiteral("肥料"));
    type(f, "nameEdit", QStringLiteral("尿素"));
    type(f, "priceEdit", QStringLiteral("2"));
    type(f, "quantityEdit", QStringLiteral("1"));
    // The day does not exist in its month, so the date is refused while the other fields are
    // valid.
    type(f, "receivedAtEdit", QStringLiteral("2024-02-30"));
    QVERIFY(f.click("storeButton"));
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("入库日期不是有效的日期（如2024-05-20）！"));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM sprk")).toInt(), 4);
    type(f, "receivedAtEdit", QStringLiteral("2024-05-20"));

    // The second grid row belongs to the second voucher stored.
    clickRow(f.screen().lineGrid(), 1);
    QCOMPARE(f.screen().selectedVoucher(), QStringLiteral("SPRK202405202"));
    QVERIFY(f.click("printButton"));
    QVERIFY(f.click("stockReportButton"));
    QCOMPARE(opened, (QList<QString>{"商品入库单", "商品库存报表"}));
    saveShot(f.screen(), QStringLiteral("material-receipts.png"));

    // Delete asks first; Cancel keeps the line.
    f.prompter().answers = {false, true};
    QVERIFY(f.click("deleteButton"));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM sprk")).toInt(), 4);
    QVERIFY(f.click("deleteButton"));
    QCOMPARE(f.prompter().asked.last(), QStringLiteral("确定删除入库明细吗？|别忘记删除对应的财务入账哦！"));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM sprk")).toInt(), 3);
    // The deleted material had no other lines, so its totals row goes with it.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM spzrk")).toInt(), 3);

    // The totals tab disables storing and deleting.
    f.child<QTabWidget>("tabs")->setCurrentIndex(1);
    QVERIFY(!f.child<QPushButton>("storeButton")->isEnabled());
    f.child<QTabWidget>("tabs")->setCurrentIndex(0);
    QVERIFY(f.child<QPushButton>("deleteButton")->isEnabled());
}

void TstMaterialScreens::issueScreenIssuesFromTheClickedLine()
{
    ScreenFixture<MaterialIssueScreen> f;
    const QList<Material> lines = {{"肥料", "复合肥", "50kg/袋", "袋", "85.5", "20"},
                                   {"种子", "玉米种子郑单958", "1kg/袋", "袋", "32", "150"},
                                   {"农药", "吡虫啉", "500ml/瓶", "瓶", "18.8", "40"}};
    for (const Material& m : lines) {
        const double q = QString::fromUtf8(m.quantity).toDouble(), p = QString::fromUtf8(m.price).toDouble();
        // Stock lines are inserted directly, with amount q × p, so the issue screen starts with
        // known stock.
        f.db().insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), QStringLiteral("SPRK202405011")},
                                               {QStringLiteral("供应商名称"), QStringLiteral("丰收农资公司")},
                                               {QStringLiteral("商品类型"), QString::fromUtf8(m.type)},
                                               {QStringLiteral("商品名称"), QString::fromUtf8(m.name)},
                                               {QStringLiteral("商品规格"), QString::fromUtf8(m.spec)},
                                               {QStringLiteral("商品数量"), q},
                                               {QStringLiteral("商品单位"), QString::fromUtf8(m.unit)},
                                               {QStringLiteral("商品单价"), p},
                                               {QStringLiteral("金额"), q * p},
                                               {QStringLiteral("入库时间"), QDate(2024, 5, 1)},
                                               {QStringLiteral("保质期至"), QDate(2024, 6, 10)}});
    }
    QList<QString> opened;
    f.screen().setReportOpener([&](const report::Report& r) { opened << r.caption; });
    f.screen().show();
    QCOMPARE(f.screen().stockGrid()->rowModel()->rowCount(), 3);
    QCOMPARE(f.child<QLabel>("summaryLabel")->text(), QStringLiteral("共3条库存记录    合计价值：7262.00元"));

    // Issuing with no line chosen must only prompt.
    QVERIFY(f.click("issueButton"));
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("请选择库存的商品或输入商品的单位或数量！"));

    clickRow(f.screen().stockGrid(), 0);
    QCOMPARE(f.child<QLineEdit>("nameEdit")->text(), QStringLiteral("复合肥"));
    // Clicking a stock line fills the entry fields, including the damage voucher taken from that
    // line.
    QCOMPARE(f.child<QLineEdit>("damageVoucherEdit")->text(), QStringLiteral("SPRK202405011"));
    // 21 is more than the 20 in stock, so the issue is refused.
    type(f, "quantityEdit", QStringLiteral("21"));
    type(f, "handlerEdit", QStringLiteral("李四"));
    QVERIFY(f.click("issueButton"));
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("输入的数量大于库存的数量，请重新输入！"));
    // The line is clicked again and every field retyped before the second attempt.
    clickRow(f.screen().stockGrid(), 0);
    type(f, "quantityEdit", QStringLiteral("5"));
    type(f, "handlerEdit", QStringLiteral("李四"));
    type(f, "remarkEdit", QStringLiteral("一分场追肥"));
    const int informedBefore = int(f.prompter().informed.size());
    QVERIFY(f.click("issueButton"));
    QCOMPARE(int(f.prompter().informed.size()), informedBefore);  // no message on success
    // 20 − 5 = 15 remain on the line.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 商品数量 FROM sprk WHERE 商品名称 = '复合肥'")).toDouble(), 15.0);
    QCOMPARE(f.screen().issueGrid()->rowModel()->rowCount(), 1);
    // The re-query dropped the chosen line.
    QCOMPARE(f.screen().chosenLine(), qint64(0));

    // Damage of part of the second line.
    clickRow(f.screen().stockGrid(), 1);
    f.child<QTabWidget>("entryTabs")->setCurrentIndex(1);
    type(f, "damageQuantityEdit", QStringLiteral("3"));
    type(f, "damageNoteEdit", QStringLiteral("包装破损受潮"));
    QVERIFY(f.click("damageButton"));
    QCOMPARE(f.screen().damageGrid()->rowModel()->rowCount(), 1);
    // 150 − 3 = 147 remain after the damage is booked.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 商品数量 FROM sprk WHERE 商品名称 = '玉米种子郑单958'")).toDouble(), 147.0);
    f.child<QTabWidget>("entryTabs")->setCurrentIndex(0);

    QVERIFY(f.click("expiryButton"));
    // All three stock lines are still listed after the expiry query.
    QCOMPARE(f.screen().stockGrid()->rowModel()->rowCount(), 3);
    f.child<QTabWidget>("listTabs")->setCurrentIndex(0);
    saveShot(f.screen(), QStringLiteral("material-issues.png"));

    // Printing with no issue line chosen must only prompt.
    QVERIFY(f.click("printButton"));
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("请选择一条出库信息！"));
    clickRow(f.screen().issueGrid(), 0);
    QVERIFY(f.click("printButton"));
    QCOMPARE(opened, (QList<QString>{"商品出库单"}));
    QVERIFY(f.child<QPushButton>("deleteIssueButton")->isEnabled());
    QVERIFY(f.click("deleteIssueButton"));
    QCOMPARE(f.prompter().asked.last(), QStringLiteral("确定删除吗？|如果删除，请记住出库信息然后重新入库！"));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM spck")).toInt(), 0);
    // Deleting the issue removes its spck row, but the stock stays at 15: the issued quantity is
    // not put back.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 商品数量 FROM sprk WHERE 商品名称 = '复合肥'")).toDouble(), 15.0);
}

ARV_TEST_MAIN(TstMaterialScreens)
#include "tst_material_screens.moc"
