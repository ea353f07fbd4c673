/*
 * Tests `Gating`, which turns a `Permissions` set into an on/off state for every menu entry and
 * toolbar button id. `flags()` builds the permissions from a six-character string of `1` and `0`.
 * `test::expectedRules()` maps each id to a rule column, and `RuleStates::of` picks that column's
 * expected state for one department's flags. Separate tests check that the key set matches the
 * rules, that three toolbar buttons follow their menu entries, and that the personnel preset and
 * purchase approval follow the same flags.
 */
#include "test_main.h"

#include "gating_expectations.h"
#include "shell/gating.h"

using namespace arv;
using test::RuleStates;

class TstGating : public QObject {
    Q_OBJECT
private slots:
    void everyEntryHasAState();
    void table_data();
    void table();
    void toolbarTwins_data() { table_data(); }
    void toolbarTwins();
    void presets_data();
    void presets();
};

namespace {
// Character positions are fixed in this order: personnel, funds, inventory, customers, production
// data, production management. Any character other than `1` means off. For example, `011000` gives
// funds and inventory only. The string needs at least six characters.
Permissions flags(const QString& pzjksm)
{
    Permissions p;
    p.personnel = pzjksm[0] == QLatin1Char('1');
    p.funds = pzjksm[1] == QLatin1Char('1');
    p.inventory = pzjksm[2] == QLatin1Char('1');
    p.customers = pzjksm[3] == QLatin1Char('1');
    p.productionData = pzjksm[4] == QLatin1Char('1');
    p.productionManagement = pzjksm[5] == QLatin1Char('1');
    return p;
}
}  // namespace

void TstGating::everyEntryHasAState()
{
    // Even with every permission off, `compute` must return a key (possibly false) for each menu
    // entry and toolbar button.
    const auto on = Gating::compute(Permissions{});
    for (const MenuEntry& e : menuEntries()) QVERIFY2(on.contains(e.id), qPrintable(e.id));
    for (const ToolbarButton& b : toolbarButtons()) QVERIFY2(on.contains(b.id), qPrintable(b.id));
    const auto rules = test::expectedRules();
    // Equal sizes, together with every computed key appearing in the rules, means the two key sets
    // are the same.
    QCOMPARE(on.size(), rules.size());
    for (auto it = on.cbegin(); it != on.cend(); ++it) QVERIFY2(rules.contains(it.key()), qPrintable(it.key()));
}

void TstGating::table_data()
{
    QTest::addColumn<QString>("pzjksm");
    QTest::addColumn<RuleStates>("expected");
    //                                     P      PorZ   Z      J      K      S      M      reminder
    QTest::newRow("办公室") << "111111" << RuleStates{true, true, true, true, true, true, true, true};
    QTest::newRow("财务部") << "011000" << RuleStates{false, true, true, true, false, false, false, true};
    QTest::newRow("运营部") << "000111" << RuleStates{false, false, false, false, true, true, true, true};
    QTest::newRow("生产部门") << "001001" << RuleStates{false, false, false, true, false, false, true, true};
    QTest::newRow("only customers") << "000100" << RuleStates{false, false, false, false, true, false, false, false};
    QTest::newRow("customers and data") << "000110" << RuleStates{false, false, false, false, true, true, false, true};
    QTest::newRow("no flags") << "000000" << RuleStates{false, false, false, false, false, false, false, true};
    QTest::newRow("personnel only") << "100000" << RuleStates{true, true, false, false, false, false, false, true};
}

void TstGating::table()
{
    QFETCH(QString, pzjksm);
    QFETCH(RuleStates, expected);
    const auto on = Gating::compute(flags(pzjksm));
    const auto rules = test::expectedRules();
    for (auto it = rules.cbegin(); it != rules.cend(); ++it)
        QVERIFY2(on.value(it.key()) == expected.of(it.value()), qPrintable(it.key()));
}

void TstGating::toolbarTwins()
{
    QFETCH(QString, pzjksm);
    const auto on = Gating::compute(flags(pzjksm));
    // The toolbar buttons follow their menu entries.
    QCOMPARE(on.value(QStringLiteral("button.personnel")), on.value(screen_id::personnel));
    QCOMPARE(on.value(QStringLiteral("button.productReceipts")), on.value(screen_id::productReceipts));
    QCOMPARE(on.value(QStringLiteral("button.productIssues")), on.value(screen_id::productIssues));
}

void TstGating::presets_data()
{
    QTest::addColumn<QString>("pzjksm");
    QTest::addColumn<bool>("salaries");
    QTest::addColumn<bool>("selector");
    QTest::addColumn<bool>("approval");
    QTest::newRow("办公室") << "111111" << true << true << true;
    QTest::newRow("财务部") << "011000" << true << false << false;
    QTest::newRow("personnel only") << "100000" << false << false << false;
    QTest::newRow("运营部") << "000111" << false << false << true;
}

void TstGating::presets()
{
    QFETCH(QString, pzjksm);
    QFETCH(bool, salaries);
    QFETCH(bool, selector);
    QFETCH(bool, approval);
    // The personnel preset and purchase approval are computed from the same flag string, so one
    // row covers all three expectations.
    const auto preset = Gating::personnelPreset(flags(pzjksm));
    QCOMPARE(preset.showSalaries, salaries);
    QCOMPARE(preset.selectorEnabled, selector);
    QCOMPARE(Gating::purchaseApprovalEnabled(flags(pzjksm)), approval);
}

ARV_TEST_GUILESS_MAIN(TstGating)
#include "tst_gating.moc"
