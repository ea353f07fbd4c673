/*
 * Drives FixedAssetScreen, its register dialog in each Mode, and FixedAssetQuery through widgets
 * found by object name. seed adds three assets through FixedAssetService: two identical 拖拉机 rows
 * and one 打印机. This lets tests check that a modify or delete hits the shown row by its key, not
 * the first equal row. The fixture's prompter records every message and supplies yes/no answers,
 * which the tests read back. When ARV_SCREENSHOT_DIR is set, tests also save a picture of the
 * screen.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include "test_main.h"

#include "data/db.h"
#include "finance/fixed_asset_query.h"
#include "finance/fixed_asset_screen.h"
#include "finance/fixed_asset_service.h"
#include "screen_fixture.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

using Fixture = ScreenFixture<FixedAssetScreen>;
using Mode = FixedAssetRegister::Mode;

// Shows the widget, waits 800 ms for it to paint, then captures the whole root window into the
// directory with the import command.
void screenshot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    w.show();
    QTest::qWait(800);
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), dir + u'/' + name});
}

// Returns 14 values in form order for field0 to field13: index 0 is the name, 5 the price, 9 a
// field that may stay empty.
QStringList asset(const QString& name, const QString& price)
{
    return {name, QStringLiteral("X-200"), QStringLiteral("东方红"), QStringLiteral("中国"), QStringLiteral("2020-3-15"),
            price, QStringLiteral("1"), QStringLiteral("生产部门"), QStringLiteral("张三"), QStringLiteral("李四"),
            QStringLiteral("一号库"), QStringLiteral("3"), QStringLiteral("购买"), QStringLiteral("10")};
}

// Sets each fieldN line edit to the value at index N.
void fill(FixedAssetRegister& r, const QStringList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        auto* e = r.findChild<QLineEdit*>(QStringLiteral("field%1").arg(i));
        e->setText(values[i]);
    }
}

QString field(FixedAssetRegister& r, int i) { return r.findChild<QLineEdit*>(QStringLiteral("field%1").arg(i))->text(); }

QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QLatin1String(name)); }

void seed(Fixture& f)
{
    FixedAssetService s(f.session());
    s.add(asset(QStringLiteral("拖拉机"), QStringLiteral("12000")));
    s.add(asset(QStringLiteral("拖拉机"), QStringLiteral("12000")));
    s.add(asset(QStringLiteral("打印机"), QStringLiteral("1500")));
}

}  // namespace

class TstFixedAssetScreen : public QObject {
    Q_OBJECT
private slots:
    void listShowsAllAssetsAndToolbar();
    void registerModeSavesAndShowsTheNewAsset();
    void manageModeMovesTheListAndModifiesTheShownAsset();
    void manageModeDeletesTheShownOfTwoEqualAssets();
    void browseModeShowsNavigationOnly();
    void querySwitchesOperatorAndLists();
};

void TstFixedAssetScreen::listShowsAllAssetsAndToolbar()
{
    Fixture f;
    seed(f);
    f.screen().show();
    QCOMPARE(f.screen().windowTitle(), QStringLiteral("固定资产"));
    QCOMPARE(f.screen().grid()->rowModel()->rowCount(), 3);
    QCOMPARE(f.screen().grid()->rowModel()->columnCount(), 15);
    QStringList captions;
    // Collects captions only from actions that have an object name.
    for (QAction* a : f.screen().findChildren<QAction*>())
        if (!a->objectName().isEmpty()) captions << a->text();
    for (const char* c : {"资产管理(&A)", "登记(&B)", "浏览(&C)", "查询(&D)", "退出(&X)"})
        QVERIFY2(captions.contains(QString::fromUtf8(c)), c);
    // 导出Excel on the toolbar, before 退出: the list's own export.
    auto* bar = f.screen().findChild<QToolBar*>();
    QVERIFY(bar);
    const QList<QAction*> tools = bar->actions();
    // The second-to-last toolbar action is the grid's own export action, not a copy of it.
    QCOMPARE(tools.at(tools.size() - 2), f.screen().grid()->exportExcelAction());
    QCOMPARE(tools.at(tools.size() - 2)->text(), QStringLiteral("导出Excel…"));
    QTemporaryDir dir;
    f.screen().grid()->setPrompter(&f.prompter());
    // The chooser returns a name without an extension; the message must show .xlsx appended.
    f.screen().grid()->setFileChooser([&] { return dir.filePath(QStringLiteral("资产")); });
    tools.at(tools.size() - 2)->trigger();
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("已导出到文件：") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("资产.xlsx"))));
    screenshot(f.screen(), QStringLiteral("p-fixed-assets.png"));
}

void TstFixedAssetScreen::registerModeSavesAndShowsTheNewAsset()
{
    Fixture f;
    seed(f);
    f.screen().show();
    auto r = f.screen().makeRegister(Mode::Register);
    QCOMPARE(r->findChild<QLabel*>(QStringLiteral("headingLabel"))->text(), QStringLiteral("固定资产登记"));
    // Register mode hides navigation and modify and shows save.
    QVERIFY(!button(*r, "firstButton")->isVisibleTo(r.get()));
    QVERIFY(button(*r, "saveButton")->isVisibleTo(r.get()));
    QVERIFY(!button(*r, "modifyButton")->isVisibleTo(r.get()));
    QStringList values = asset(QStringLiteral("喷雾器"), QStringLiteral("350.5"));
    values[9] = QString();  // 管理员 may stay empty
    values[0] = QString();
    fill(*r, values);
    button(*r, "saveButton")->click();
    // An empty name is refused, and save stays enabled for another try.
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("请输入完整的信息"));
    QVERIFY(button(*r, "saveButton")->isEnabled());
    values[0] = QStringLiteral("喷雾器");
    fill(*r, values);
    button(*r, "saveButton")->click();
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("资料添加成功!"));
    // After a successful save, save is disabled and the new asset is row 4 of 4 (grid index 3).
    QVERIFY(!button(*r, "saveButton")->isEnabled());
    QCOMPARE(r->positionText(), QStringLiteral("4/4"));
    QCOMPARE(f.screen().grid()->rowModel()->rowCount(), 4);
    QCOMPARE(f.screen().grid()->currentRowIndex(), 3);
    // Over-long text cannot even be typed.
    auto* name = r->findChild<KeyFilteredEdit*>(QStringLiteral("field0"));
    name->clear();
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("12345678901"));
    // field0 accepts at most 10 characters.
    QCOMPARE(name->text(), QStringLiteral("1234567890"));
    r->show();
    screenshot(*r, QStringLiteral("p-fixed-asset-register.png"));
}

void TstFixedAssetScreen::manageModeMovesTheListAndModifiesTheShownAsset()
{
    Fixture f;
    seed(f);
    f.screen().show();
    auto r = f.screen().makeRegister(Mode::Manage);
    QCOMPARE(r->findChild<QLabel*>(QStringLiteral("headingLabel"))->text(), QStringLiteral("固定资产管理"));
    QCOMPARE(r->positionText(), QStringLiteral("1/3"));
    button(*r, "previousButton")->click();
    // Previous on the first row stays put, and both backward buttons are disabled.
    QCOMPARE(r->positionText(), QStringLiteral("1/3"));
    QVERIFY(!button(*r, "previousButton")->isEnabled());
    QVERIFY(!button(*r, "firstButton")->isEnabled());
    button(*r, "nextButton")->click();
    QCOMPARE(r->positionText(), QStringLiteral("2/3"));
    // Moving in the register also moves the grid's current row.
    QCOMPARE(f.screen().grid()->currentRowIndex(), 1);
    QCOMPARE(field(*r, 0), QStringLiteral("拖拉机"));
    // The key of the second 拖拉机, so the check reads exactly the modified record.
    const qint64 second = f.screen().grid()->rowModel()->key(1);
    fill(*r, asset(QStringLiteral("收割机"), QStringLiteral("30000")));
    button(*r, "modifyButton")->click();
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("你已经修改成功!"));
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 固定资产名称 FROM capital WHERE rid = ?"), {second}).toString(),
             QStringLiteral("收割机"));
    // One 拖拉机 is left, so the first of the equal rows was not touched.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM capital WHERE 固定资产名称 = ?"),
                           {QStringLiteral("拖拉机")}).toInt(), 1);
    // A bad value is refused with the field's name and changes nothing.
    fill(*r, asset(QStringLiteral("收割机"), QStringLiteral("三万")));
    button(*r, "modifyButton")->click();
    // The refusal names the field by its label 单价(元).
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("“单价(元)”：金额不是有效的数字！"));
    button(*r, "lastButton")->click();
    QCOMPARE(r->positionText(), QStringLiteral("3/3"));
    QCOMPARE(field(*r, 0), QStringLiteral("打印机"));
    r->show();
    screenshot(*r, QStringLiteral("p-fixed-asset-manage.png"));
}

void TstFixedAssetScreen::manageModeDeletesTheShownOfTwoEqualAssets()
{
    Fixture f;
    seed(f);
    f.screen().show();
    // Row 0's key is kept to prove afterwards that it survived.
    const qint64 first = f.screen().grid()->rowModel()->key(0);
    auto r = f.screen().makeRegister(Mode::Manage);
    button(*r, "nextButton")->click();
    // The first confirmation is answered no.
    f.prompter().answers = {false};
    button(*r, "deleteButton")->click();
    // Declined, so nothing is deleted.
    QCOMPARE(f.screen().grid()->rowModel()->rowCount(), 3);
    button(*r, "deleteButton")->click();
    QCOMPARE(f.prompter().asked.last(), QStringLiteral("是否删除？|你确定要删除这项固定资产吗？"));
    QCOMPARE(f.screen().grid()->rowModel()->rowCount(), 2);
    // The shown second row went; the first equal row keeps its key.
    QCOMPARE(f.screen().grid()->rowModel()->key(0), first);
    // The register then stands on the last row, 2/2, showing 打印机.
    QCOMPARE(r->positionText(), QStringLiteral("2/2"));
    QCOMPARE(field(*r, 0), QStringLiteral("打印机"));
}

void TstFixedAssetScreen::browseModeShowsNavigationOnly()
{
    Fixture f;
    seed(f);
    f.screen().show();
    auto r = f.screen().makeRegister(Mode::Browse);
    QCOMPARE(r->findChild<QLabel*>(QStringLiteral("headingLabel"))->text(), QStringLiteral("固定资产浏览"));
    for (const char* b : {"addButton", "saveButton", "modifyButton", "deleteButton"})
        QVERIFY2(!button(*r, b)->isVisibleTo(r.get()), b);
    QVERIFY(button(*r, "lastButton")->isVisibleTo(r.get()));
    // Fields are read-only in browse mode.
    QVERIFY(r->findChild<QLineEdit*>(QStringLiteral("field0"))->isReadOnly());
}

void TstFixedAssetScreen::querySwitchesOperatorAndLists()
{
    Fixture f;
    seed(f);
    FixedAssetQuery q(f.session(), f.prompter());
    q.show();
    auto* fieldList = q.findChild<PickList*>(QStringLiteral("fieldList"));
    auto* op = q.findChild<PickList*>(QStringLiteral("operatorList"));
    QCOMPARE(fieldList->currentText(), QStringLiteral("固定资产名称"));
    // The text field 固定资产名称 offers no operator choice.
    QVERIFY(!op->isEnabled());
    q.findChild<QLineEdit*>(QStringLiteral("valueEdit"))->setText(QStringLiteral("机"));
    button(q, "searchButton")->click();
    // 机 appears in all three names.
    QCOMPARE(q.grid()->rowModel()->rowCount(), 3);
    fieldList->setCurrentIndex(FixedAssetService::searchFields().indexOf(QStringLiteral("单价")));
    // The picked signal is emitted by hand, as a user's pick would do, so the query enables the
    // operator list.
    emit fieldList->picked();
    QVERIFY(op->isEnabled());
    op->setCurrentIndex(FixedAssetService::operators().indexOf(QStringLiteral(">")));
    q.findChild<QLineEdit*>(QStringLiteral("valueEdit"))->setText(QStringLiteral("10000"));
    button(q, "searchButton")->click();
    // Price above 10000: the two 12000 拖拉机, not the 1500 打印机.
    QCOMPARE(q.grid()->rowModel()->rowCount(), 2);
    // A refusal keeps the rows found before.
    q.findChild<QLineEdit*>(QStringLiteral("valueEdit"))->setText(QStringLiteral("很多"));
    button(q, "searchButton")->click();
    // The refusal quotes the value and leaves the previous two rows listed.
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("“很多”不是有效的数字！"));
    QCOMPARE(q.grid()->rowModel()->rowCount(), 2);
    screenshot(q, QStringLiteral("p-fixed-asset-query.png"));
}

ARV_TEST_MAIN(TstFixedAssetScreen)
#include "tst_fixed_asset_screen.moc"
