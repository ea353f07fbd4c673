/*
 * Drives the customer management screen through a ScreenFixture over a seeded database. init fills
 * the customer-type and unit-type lookup tables and adds three customers; the first and third
 * share name and type but differ in unit type and mobile. Tests click buttons by object name, pick
 * drop-down entries through choose, and click or key through the customer grid. They then check
 * grid contents, input texts, button states, messages recorded by the fixture's prompter, and row
 * counts in kh. A new fixture is made before each test and dropped after it, so no test sees
 * another's rows or screen state.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "partners/customer_screen.h"
#include "report_engine.h"
#include "screen_fixture.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

void addCustomer(Db& db, const QString& name, const QString& type, const QString& unitType, const QString& mobile = {})
{
    // Inserts straight into kh without the service, setting only these four columns; the mobile is
    // an empty string when not given.
    db.insert(QStringLiteral("kh"), {{QStringLiteral("姓名"), name},
                                     {QStringLiteral("客户类型"), type},
                                     {QStringLiteral("单位类型"), unitType},
                                     {QStringLiteral("手机"), mobile}});
}

void addSale(Db& db, const QString& voucher, const QString& name, const QString& type)
{
    // The customer name and type written here are what the screen matches when it lists a
    // customer's sales.
    db.insert(QStringLiteral("xs"), {{QStringLiteral("出库单号"), voucher},
                                     {QStringLiteral("客户名称"), name},
                                     {QStringLiteral("商品名称"), QStringLiteral("红富士苹果")},
                                     {QStringLiteral("数量"), 5},
                                     {QStringLiteral("金额"), 100.0},
                                     {QStringLiteral("客户类型"), type}});
}

QStringList names(const ListGrid* grid, const QString& field = QStringLiteral("姓名"))
{
    QStringList out;
    // Reads one column of every model row, in row order. The default column is the name.
    for (int r = 0; r < grid->rowModel()->rowCount(); ++r) out << grid->rowModel()->value(r, field).toString();
    return out;
}

}  // namespace

class TstCustomerScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_f.reset(); }
    void captionsAndStart();
    void queryListsFilterAndNewPresetsTheType();
    void saveRefusedStaysInNewMode();
    void clickLoadsInputsAndSalesOfTheNameAndType();
    void modifyWritesTheLoadedRowAndMovesOn();
    void deleteRefusals();
    void keyFilteredInputs();
    void printsTheListedCustomersWithTheRange();

private:
    CustomerScreen& screen() { return m_f->screen(); }
    Db& db() { return m_f->db(); }
    QLineEdit* edit(const QString& column)
    {
        // Inputs are found by object name, built as "input_" plus the column name.
        return screen().findChild<QLineEdit*>(QStringLiteral("input_") + column);
    }
    PickList* pick(const char* name) { return m_f->child<PickList>(name); }
    void show()
    {
        screen().show();
        // Waiting for exposure lets mouse clicks hit real visual rectangles of the grid.
        QVERIFY(QTest::qWaitForWindowExposed(&screen()));
    }
    // The user enters a drop-down list and picks an entry.
    void choose(PickList* list, const QString& entry)
    {
        // entered is emitted before findText so the screen can fill the list first; the unit query
        // list starts with no entries. picked is emitted only after the index is set.
        emit list->entered();
        const int index = list->findText(entry);
        // A missing entry fails the test and names the entry.
        QVERIFY2(index >= 0, qPrintable(entry));
        list->setCurrentIndex(index);
        emit list->picked();
    }
    // Owns the screen and the database for one test, and is reset in cleanup.
    std::unique_ptr<ScreenFixture<CustomerScreen>> m_f;
};

void TstCustomerScreen::init()
{
    m_f = std::make_unique<ScreenFixture<CustomerScreen>>();
    // Lookup rows feed the type drop-downs used by choose below.
    for (const char* t : {"批发客户", "零售客户"}) db().insert(QStringLiteral("khlx"), {{QStringLiteral("客户类型"), QString::fromUtf8(t)}});
    for (const char* t : {"国有企业", "私营企业"}) db().insert(QStringLiteral("dwlx"), {{QStringLiteral("单位类型"), QString::fromUtf8(t)}});
    addCustomer(db(), QStringLiteral("张三"), QStringLiteral("批发客户"), QStringLiteral("私营企业"), QStringLiteral("13800000001"));
    addCustomer(db(), QStringLiteral("李四"), QStringLiteral("零售客户"), QStringLiteral("私营企业"));
    // Repeats the first customer's name and type with another unit type and mobile, so tests can
    // tell the same-named rows apart by those columns.
    addCustomer(db(), QStringLiteral("张三"), QStringLiteral("批发客户"), QStringLiteral("国有企业"), QStringLiteral("13800000002"));
}

void TstCustomerScreen::captionsAndStart()
{
    show();
    saveShot(screen(), QStringLiteral("customerScreen.png"));
    QCOMPARE(screen().windowTitle(), QStringLiteral("客户管理"));
    // The window is not kept on top, and min size equal to max size means it cannot be resized.
    QVERIFY(!(screen().windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(screen().minimumSize(), screen().maximumSize());
    QStringList buttons;
    for (QPushButton* b : screen().findChildren<QPushButton*>()) buttons << b->text();
    // findChildren returns the buttons in the order the screen created them, so this list fixes
    // the button order too.
    QCOMPARE(buttons, (QStringList{"联合查询", "显示所有类型客户", "新增", "取消", "保存", "修改", "删除",
                                   "打印客户信息列表", "关闭"}));
    // At start only new is enabled of these three, since there is nothing to cancel or save.
    QVERIFY(!m_f->child<QPushButton>("cancelButton")->isEnabled());
    QVERIFY(!m_f->child<QPushButton>("saveButton")->isEnabled());
    QVERIFY(m_f->child<QPushButton>("newButton")->isEnabled());
    QStringList labels;
    for (QLabel* l : screen().findChildren<QLabel*>()) labels << l->text();
    // Label texts include the screen's padding blanks, so they must match exactly.
    for (const char* c : {"按单位类型查询", "按客户类型查询", "您与此客户的买卖记录", "姓         名", "年龄",
                          "单位名称", " QQ", "联系地址", "邮        编", "固定电话", "求购信息"})
        QVERIFY2(labels.contains(QString::fromUtf8(c)), c);
    // Every customer, all columns in table order; the sales list waits for a customer.
    QCOMPARE(names(screen().customerGrid()), (QStringList{"张三", "李四", "张三"}));
    QCOMPARE(screen().customerGrid()->rowModel()->columnCount(), 15);
    QCOMPARE(screen().salesGrid()->rowModel()->columnCount(), 17);
    // The unit query list stays empty until it is entered.
    QCOMPARE(pick("unitQuery")->count(), 0);
    m_f->child<QPushButton>("closeButton")->click();
    QVERIFY(!screen().isVisible());
}

void TstCustomerScreen::queryListsFilterAndNewPresetsTheType()
{
    show();
    // Choosing a customer type keeps only the two customers of that type, shown here by their unit
    // types. It also presets the customer-type input.
    choose(pick("typeQuery"), QStringLiteral("批发客户"));
    QCOMPARE(names(screen().customerGrid(), QStringLiteral("单位类型")), (QStringList{"私营企业", "国有企业"}));
    QCOMPARE(pick("customerTypeInput")->currentText(), QStringLiteral("批发客户"));
    // Adding a unit type narrows the grid to the one row with both types. It presets the unit-type
    // input and leaves the customer-type input as it was.
    choose(pick("unitQuery"), QStringLiteral("国有企业"));
    QCOMPARE(names(screen().customerGrid(), QStringLiteral("手机")), QStringList{"13800000002"});
    QCOMPARE(pick("unitTypeInput")->currentText(), QStringLiteral("国有企业"));
    QCOMPARE(pick("customerTypeInput")->currentText(), QStringLiteral("批发客户"));
    // The combined query with the same two choices lists the same single row.
    m_f->click("combinedButton");
    QCOMPARE(names(screen().customerGrid(), QStringLiteral("手机")), QStringList{"13800000002"});

    m_f->click("newButton");
    // New mode enables save and disables modify, and the type inputs keep the values preset by the
    // query.
    QVERIFY(m_f->child<QPushButton>("saveButton")->isEnabled());
    QVERIFY(!m_f->child<QPushButton>("modifyButton")->isEnabled());
    QCOMPARE(pick("customerTypeInput")->currentText(), QStringLiteral("批发客户"));
    QCOMPARE(pick("unitTypeInput")->currentText(), QStringLiteral("国有企业"));
    QVERIFY(edit(QStringLiteral("姓名"))->text().isEmpty());
    edit(QStringLiteral("姓名"))->insert(QStringLiteral("王五"));
    // A name plus the two preset types is enough to save, so no message is shown.
    m_f->click("saveButton");
    QVERIFY(m_f->prompter().informed.isEmpty());
    // The filter stays; the new customer is in it.
    QCOMPARE(names(screen().customerGrid()), (QStringList{"张三", "王五"}));
    QVERIFY(edit(QStringLiteral("姓名"))->text().isEmpty());
    QVERIFY(!m_f->child<QPushButton>("saveButton")->isEnabled());
    QVERIFY(m_f->child<QPushButton>("newButton")->isEnabled());

    m_f->click("showAllButton");
    // Show-all lists all four rows, including the new one, and clears both queries.
    QCOMPARE(screen().customerGrid()->rowModel()->rowCount(), 4);
    QCOMPARE(pick("typeQuery")->currentText(), QString());
    QCOMPARE(pick("unitQuery")->count(), 0);
}

void TstCustomerScreen::saveRefusedStaysInNewMode()
{
    show();
    m_f->click("newButton");
    edit(QStringLiteral("姓名"))->insert(QStringLiteral("赵六"));
    // With no query chosen the customer-type input is empty, so a save with just a name is refused
    // with the missing-input message.
    m_f->click("saveButton");
    QCOMPARE(m_f->prompter().informed, QStringList{QStringLiteral("请输入客户信息！")});
    // After the refusal the screen stays in new mode and keeps the typed name.
    QVERIFY(m_f->child<QPushButton>("saveButton")->isEnabled());
    QCOMPARE(edit(QStringLiteral("姓名"))->text(), QStringLiteral("赵六"));
    m_f->click("cancelButton");
    QVERIFY(edit(QStringLiteral("姓名"))->text().isEmpty());
    QVERIFY(!m_f->child<QPushButton>("saveButton")->isEnabled());
    // Cancel clears the inputs and leaves new mode, and kh still holds only the three seeded
    // customers.
    QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM kh")).toInt(), 3);
}

void TstCustomerScreen::clickLoadsInputsAndSalesOfTheNameAndType()
{
    addSale(db(), QStringLiteral("XS202405200001"), QStringLiteral("张三"), QStringLiteral("批发客户"));
    addSale(db(), QStringLiteral("XS202405200002"), QStringLiteral("李四"), QStringLiteral("零售客户"));
    // The first and third sales share a name but not a type, so only the first belongs to the
    // wholesale customer.
    addSale(db(), QStringLiteral("XS202405200003"), QStringLiteral("张三"), QStringLiteral("零售客户"));
    show();
    ListGrid* grid = screen().customerGrid();
    // Clicking row index 2 loads the third customer into the inputs.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->rowModel()->index(2, 0)).center());
    QCOMPARE(edit(QStringLiteral("手机"))->text(), QStringLiteral("13800000002"));
    QCOMPARE(pick("unitTypeInput")->currentText(), QStringLiteral("国有企业"));
    // The same-named retail sale is left out because the sales list matches both name and type.
    QCOMPARE(names(screen().salesGrid(), QStringLiteral("出库单号")), QStringList{"XS202405200001"});
    saveShot(screen(), QStringLiteral("customerScreenSales.png"));
    // With a customer type chosen in the query, the sales are those of that type.
    choose(pick("typeQuery"), QStringLiteral("零售客户"));
    // After the retail filter, row 0 is the only retail customer.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->rowModel()->index(0, 0)).center());
    QCOMPARE(edit(QStringLiteral("姓名"))->text(), QStringLiteral("李四"));
    QCOMPARE(names(screen().salesGrid(), QStringLiteral("出库单号")), QStringList{"XS202405200002"});
}

void TstCustomerScreen::modifyWritesTheLoadedRowAndMovesOn()
{
    show();
    ListGrid* grid = screen().customerGrid();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);  // from no row to the first
    // Two more presses move from the first row to row index 2, the third customer.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(edit(QStringLiteral("手机"))->text(), QStringLiteral("13800000002"));
    edit(QStringLiteral("手机"))->setText(QStringLiteral("13900000009"));
    // Modify writes the edited mobile to the loaded row, refreshes the grid and clears the inputs.
    m_f->click("modifyButton");
    QVERIFY(m_f->prompter().informed.isEmpty());
    // The first row shares name and type yet keeps its mobile, so the write went by row key rather
    // than by name.
    QCOMPARE(names(grid, QStringLiteral("手机")), (QStringList{"13800000001", "", "13900000009"}));
    QVERIFY(edit(QStringLiteral("姓名"))->text().isEmpty());
    // With the inputs emptied, 修改 asks for a customer.
    m_f->click("modifyButton");
    QCOMPARE(m_f->prompter().informed, QStringList{QStringLiteral("请选择客户信息！")});
}

void TstCustomerScreen::deleteRefusals()
{
    show();
    ListGrid* grid = screen().customerGrid();
    // Without a chosen customer nothing is deleted.
    m_f->click("deleteButton");
    QCOMPARE(m_f->prompter().informed, QStringList{QStringLiteral("已经没有记录了！")});
    QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM kh")).toInt(), 3);
    // Cleared so the next check sees only messages from the second delete.
    m_f->prompter().clear();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);  // from no row to the first
    // The second press highlights row index 1.
    QTest::keyClick(grid, Qt::Key_Down);
    // Another client deletes the highlighted customer meanwhile.
    db().exec(QStringLiteral("DELETE FROM kh WHERE 姓名 = '李四'"));
    m_f->click("deleteButton");
    // The delete is refused with the row-gone message, and the count of 2 shows that no other row
    // was removed instead.
    QCOMPARE(m_f->prompter().informed, QStringList{rowGoneMessage()});
    QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM kh")).toInt(), 2);
    db().exec(QStringLiteral("DELETE FROM kh"));
    // The table is emptied and the grid refreshed, so delete finds no record. .last() is used
    // because the earlier message is still recorded.
    m_f->click("showAllButton");
    m_f->click("deleteButton");
    QCOMPARE(m_f->prompter().informed.last(), QStringLiteral("已经没有记录了！"));
}

void TstCustomerScreen::keyFilteredInputs()
{
    show();
    auto* age = static_cast<KeyFilteredEdit*>(edit(QStringLiteral("年龄")));
    QTest::keyClicks(age, QStringLiteral("4a5b67"));
    // Letters are dropped, and the age input takes at most three digits, so "4a5b67" keeps 4, 5
    // and 6 and rejects the fourth digit 7.
    QCOMPARE(age->text(), QStringLiteral("456"));
    age->clear();
    // insertChecked refuses the whole text instead of keeping its digits, leaving the input empty.
    QVERIFY(!age->insertChecked(QStringLiteral("45岁")));
    QVERIFY(age->text().isEmpty());
    auto* phone = static_cast<KeyFilteredEdit*>(edit(QStringLiteral("电话")));
    // Surrounding blanks are trimmed and a hyphen is accepted in the phone, but an inner blank is
    // refused.
    QVERIFY(phone->insertChecked(QStringLiteral(" 0851-8888123 ")));
    QCOMPARE(phone->text(), QStringLiteral("0851-8888123"));
    QVERIFY(!phone->insertChecked(QStringLiteral("0851 888")));
    auto* mobile = static_cast<KeyFilteredEdit*>(edit(QStringLiteral("手机")));
    QVERIFY(!mobile->insertChecked(QStringLiteral("138-0000")));
    auto* name = static_cast<KeyFilteredEdit*>(edit(QStringLiteral("姓名")));
    // Eleven characters exceed the name's limit of 10.
    QVERIFY(!name->insertChecked(QString(11, QChar(u'名'))));
    QVERIFY(name->text().isEmpty());
    auto* sex = static_cast<KeyFilteredEdit*>(edit(QStringLiteral("性别")));
    // The sex input takes at most two characters.
    QVERIFY(!sex->insertChecked(QStringLiteral("男性的")));
    QVERIFY(sex->insertChecked(QStringLiteral("男性")));
    // The type inputs take no typing.
    PickList* type = pick("customerTypeInput");
    // Typing into a type input leaves it empty; entries come only from the list.
    QTest::keyClicks(type, QStringLiteral("abc"));
    QVERIFY(type->currentText().isEmpty());
}

void TstCustomerScreen::printsTheListedCustomersWithTheRange()
{
    QList<report::Report> reports;
    // Reports are collected instead of opened. The lambda holds reports by reference, so it must
    // not outlive this test.
    screen().setReportOpener([&](const report::Report& r) { reports << r; });
    show();
    // With no query chosen, the print-out covers all customers.
    m_f->click("printButton");
    choose(pick("unitQuery"), QStringLiteral("国有企业"));
    m_f->click("printButton");
    choose(pick("typeQuery"), QStringLiteral("批发客户"));
    m_f->click("combinedButton");
    // Both types are chosen and the combined query run, so the third print-out is the filtered
    // list.
    m_f->click("printButton");
    // The list holds nobody: the print-out still has its title.
    choose(pick("typeQuery"), QStringLiteral("零售客户"));
    m_f->click("combinedButton");
    m_f->click("printButton");
    QVERIFY(m_f->prompter().informed.isEmpty());
    // Every print produced a report, and none produced a message.
    QCOMPARE(reports.size(), 4);
    // Lays out report i and returns its first page.
    const auto page = [&](int i) { return report::layoutReport(reports[i]).pages.first(); };
    QVERIFY(page(0).containsText(QStringLiteral("所有客户")));
    QCOMPARE(page(0).texts(report::BandKind::Detail).count(QStringLiteral("张三")), 2);
    QVERIFY(page(1).containsText(QStringLiteral("单位类型：国有企业")));
    // The two range parts are separated by four blanks.
    QVERIFY(page(2).containsText(QStringLiteral("单位类型：国有企业    客户类型：批发客户")));
    QCOMPARE(page(2).texts(report::BandKind::Detail).count(QStringLiteral("张三")), 1);
    QVERIFY(!page(2).containsText(QStringLiteral("李四")));
    QVERIFY(page(3).containsText(QStringLiteral("单位类型：国有企业    客户类型：零售客户")));
    QVERIFY(!page(3).hasBand(report::BandKind::Detail));
}

ARV_TEST_MAIN(TstCustomerScreen)
#include "tst_customer_screen.moc"
