/*
 * Drives the supplier screen through real mouse and key events and checks its captions, input
 * rules, row choice, and what add, modify and delete do both to the widgets and to the stored gys
 * rows. Each test builds a fresh ScreenFixture and seeds rows through SupplierService on the
 * fixture's own session. It then shows the screen and waits until it is exposed before clicking,
 * because clicks land at cell rectangles that only exist once the view is laid out. Refusals are
 * read back from the fixture's recording prompter as lists of message text.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "test_main.h"

#include "data/db.h"
#include "partners/supplier_screen.h"
#include "partners/supplier_service.h"
#include "screen_fixture.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// Clicks the centre of the row's first cell. visualRect is in viewport coordinates, so the click
// goes to the viewport and not to the grid itself.
void clickRow(ListGrid* grid, int row)
{
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Every member is fixed except the name, so rows differ only by name; the two empty braces leave
// those members default.
SupplierInput supplier(const QString& name)
{
    return {name, QStringLiteral("西宁市"), QStringLiteral("王五"), QStringLiteral("0971-1234567"), {},
            QStringLiteral("810000"), QStringLiteral("农业银行"), {}, QStringLiteral("种苗")};
}

// Reads names in rid order. The expected lists assume each insert gets a larger rid than the one
// before.
QStringList names(Db& db)
{
    const RowSet rs = db.select(QStringLiteral("SELECT 名称 FROM gys ORDER BY rid"));
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, 0).toString();
    return out;
}

}  // namespace

class TstSupplierScreen : public QObject {
    Q_OBJECT
private slots:
    void captionsRulesAndModifyEnabling();
    void addUnchangedRowRefused();
    void modifyKeepsTheChosenRowAndEmptiesInputs();
    void deleteOnEmptyListShowsEmptyData();
    void overLongNameGetsTheLengthMessage();
};

void TstSupplierScreen::captionsRulesAndModifyEnabling()
{
    ScreenFixture<SupplierScreen> f;
    // A selected key of -1 means no row is chosen, so each call stores a new row.
    SupplierService(f.session()).add(supplier(QStringLiteral("绿源种苗")), -1);
    SupplierService(f.session()).add(supplier(QStringLiteral("丰收农资")), -1);
    SupplierScreen& screen = f.screen();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.windowTitle(), QStringLiteral("供应商信息"));
    QVERIFY(screen.windowFlags() & Qt::WindowStaysOnTopHint);
    QStringList labels;
    // The comparison is order-sensitive, so it also fixes the order in which findChildren returns
    // the nine labels.
    for (QLabel* l : screen.findChildren<QLabel*>()) labels << l->text();
    QCOMPARE(labels, (QStringList{QStringLiteral("供应商名称："), QStringLiteral("供应商地址："), QStringLiteral("  联 系 人："),
                                  QStringLiteral("联系电话："), QStringLiteral("  传    真："), QStringLiteral("邮政编码："),
                                  QStringLiteral("  开户银行："), QStringLiteral("银行账号："), QStringLiteral("  备    注：")}));
    QCOMPARE(f.child<KeyFilteredEdit>("phoneEdit")->rule(), KeyRule::Phone);
    QCOMPARE(f.child<KeyFilteredEdit>("faxEdit")->rule(), KeyRule::Phone);
    QCOMPARE(f.child<KeyFilteredEdit>("bankAccountEdit")->rule(), KeyRule::Phone);
    QCOMPARE(f.child<KeyFilteredEdit>("postcodeEdit")->rule(), KeyRule::Digits);
    // Typed letters never reach the phone number; digits and '-' do.
    auto* phone = f.child<KeyFilteredEdit>("phoneEdit");
    phone->setFocus();
    // For "0971-a1" the phone rule drops the 'a', leaving "0971-1".
    QTest::keyClicks(phone, QStringLiteral("0971-a1"));
    QCOMPARE(phone->text(), QStringLiteral("0971-1"));
    phone->clear();
    // Both seeded rows are listed before anything is chosen.
    QCOMPARE(screen.grid()->rowModel()->rowCount(), 2);
    auto* modify = f.child<QPushButton>("modifyButton");
    QVERIFY(!modify->isEnabled());
    // Row 1 is 丰收农资, the second insert; choosing it fills the inputs and enables modify.
    clickRow(screen.grid(), 1);
    QVERIFY(modify->isEnabled());
    QCOMPARE(f.child<QLineEdit>("nameEdit")->text(), QStringLiteral("丰收农资"));
    QCOMPARE(f.child<QLineEdit>("postcodeEdit")->text(), QStringLiteral("810000"));
    saveShot(screen, QStringLiteral("supplier_screen.png"));
    // Showing again empties the inputs.
    screen.hide();
    // A hide and show cycle resets the inputs and disables modify again.
    screen.show();
    QVERIFY(f.child<QLineEdit>("nameEdit")->text().isEmpty());
    QVERIFY(!modify->isEnabled());
}

void TstSupplierScreen::addUnchangedRowRefused()
{
    ScreenFixture<SupplierScreen> f;
    SupplierService(f.session()).add(supplier(QStringLiteral("绿源种苗")), -1);
    f.screen().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen()));
    // Choosing the only row copies it into the inputs, so add then sees the chosen row unchanged.
    clickRow(f.screen().grid(), 0);
    QVERIFY(f.click("addButton"));
    QCOMPARE(f.prompter().informed, QStringList{SupplierService::newSupplierMessage()});
    QCOMPARE(f.child<QLineEdit>("nameEdit")->text(), QStringLiteral("绿源种苗"));  // inputs kept
    // With a changed name the same add is accepted, and it stores a second row.
    f.child<QLineEdit>("nameEdit")->setText(QStringLiteral("绿源种苗二店"));
    QVERIFY(f.click("addButton"));
    QCOMPARE(names(f.db()), (QStringList{QStringLiteral("绿源种苗"), QStringLiteral("绿源种苗二店")}));
    QVERIFY(f.child<QLineEdit>("nameEdit")->text().isEmpty());
    QVERIFY(!f.child<QPushButton>("modifyButton")->isEnabled());
}

void TstSupplierScreen::modifyKeepsTheChosenRowAndEmptiesInputs()
{
    ScreenFixture<SupplierScreen> f;
    // The rows are stored as 甲, 乙, 丙, so grid row 0 is 甲.
    for (const char* n : {"甲", "乙", "丙"}) SupplierService(f.session()).add(supplier(QString::fromUtf8(n)), -1);
    f.screen().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen()));
    clickRow(f.screen().grid(), 0);
    f.child<QLineEdit>("nameEdit")->setText(QStringLiteral("甲一"));
    QVERIFY(f.click("modifyButton"));
    QCOMPARE(names(f.db()), (QStringList{QStringLiteral("甲一"), QStringLiteral("乙"), QStringLiteral("丙")}));
    // The refreshed list keeps the row the user chose; no other row is chosen for him.
    QCOMPARE(f.screen().grid()->currentRowIndex(), 0);
    QVERIFY(f.child<QLineEdit>("nameEdit")->text().isEmpty());
    QVERIFY(!f.child<QPushButton>("modifyButton")->isEnabled());
}

void TstSupplierScreen::deleteOnEmptyListShowsEmptyData()
{
    ScreenFixture<SupplierScreen> f;
    f.screen().show();
    // With an empty list, delete is refused with the empty-data message.
    QVERIFY(f.click("deleteButton"));
    QCOMPARE(f.prompter().informed, QStringList{SupplierService::emptyMessage()});
    SupplierService(f.session()).add(supplier(QStringLiteral("甲")), -1);
    // Showing the screen again reloads the list, so the new row can be clicked.
    f.screen().hide();
    f.screen().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen()));
    clickRow(f.screen().grid(), 0);
    // Cleared so that the check below covers only the second delete, which succeeds silently.
    f.prompter().clear();
    QVERIFY(f.click("deleteButton"));
    QVERIFY(f.prompter().informed.isEmpty());
    QCOMPARE(names(f.db()), QStringList{});
    QVERIFY(f.child<QLineEdit>("nameEdit")->text().isEmpty());
}

void TstSupplierScreen::overLongNameGetsTheLengthMessage()
{
    ScreenFixture<SupplierScreen> f;
    f.screen().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen()));
    // Typing is not cut at 20 characters: the whole name stays and is refused with its message.
    const QString name = QStringLiteral("青海高原绿源种苗农资与农业技术服务有限公司");
    // 21 characters, one over the 20-character limit named in the message.
    QCOMPARE(name.size(), 21);
    auto* edit = f.child<QLineEdit>("nameEdit");
    // Typed key by key, not set, so any length cut made while typing would show in the text.
    typeText(edit, name);
    QCOMPARE(edit->text(), name);
    QVERIFY(f.click("addButton"));
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("“名称”的内容太长，最多 20 个字符！")});
    QCOMPARE(names(f.db()), QStringList());
    // The refused name stays in the input.
    QCOMPARE(edit->text(), name);
}

ARV_TEST_MAIN(TstSupplierScreen)
#include "tst_supplier_screen.moc"
