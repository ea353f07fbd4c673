/*
 * Pins the value rules of the data layer with Qt Test: number text in general and two-decimal
 * form, number and date parsing, half-even rounding, money held as a yuan double or as integer
 * fen, the next voucher number, account-set name rules, identifier quoting and password hashing.
 * Most checks are data driven. Each *_data slot adds columns and named rows, and QTest then runs
 * the matching slot once per row, where QFETCH reads that row's values. The password slot changes
 * the process-wide hash cost and sets it back before its remaining checks.
 */
#include "test_main.h"

#include "data/ident.h"
#include "data/money.h"
#include "data/password.h"
#include "data/values.h"
#include "data/voucher.h"

using namespace arv;

// QTest pairs each data slot with its test slot by name, so a data slot must keep the test slot's
// name plus _data.
class TstValues : public QObject {
    Q_OBJECT
private slots:
    void generalFormat_data();
    void generalFormat();
    void parseNumbers_data();
    void parseNumbers();
    void dates_data();
    void dates();
    void displayText();
    void moneyAsShown_data();
    void moneyAsShown();
    void moneyFixed_data();
    void moneyFixed();
    void halfEven();
    void voucherNumbers_data();
    void voucherNumbers();
    void accountSetListRule_data();
    void accountSetListRule();
    void accountSetNames_data();
    void accountSetNames();
    void quoting();
    void passwords();
};

void TstValues::generalFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("integer") << 3450.0 << "3450";
    QTest::newRow("no trailing zeros") << 12.5 << "12.5";
    QTest::newRow("negative") << -250.0 << "-250";
    // 0.1 + 0.2 is 0.30000000000000004 as a double, and cutting to 15 significant digits leaves
    // 0.3.
    QTest::newRow("binary noise cut at 15 digits") << 0.1 + 0.2 << "0.3";
    QTest::newRow("large, no separator") << 1234567.89 << "1234567.89";
    QTest::newRow("small") << 0.0001 << "0.0001";
    // 3.3 * 3.0 is 9.899999999999999 in binary, and the same 15-digit cut turns it into 9.9.
    QTest::newRow("price times quantity") << 3.3 * 3.0 << "9.9";
}

void TstValues::generalFormat()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatGeneral(value), text);
    // roundGeneral must land on exactly the double that the formatted text parses to, so a rounded
    // value and its shown text agree.
    QCOMPARE(roundGeneral(value), text.toDouble());
}

void TstValues::parseNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // The rows accept an optional sign, digits and at most one point, with outer blanks trimmed
    // and a leading point allowed.
    QTest::newRow("plain") << "3700" << true << 3700.0;
    QTest::newRow("decimal") << " 12.50 " << true << 12.5;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("negative") << "-4000.5" << true << -4000.5;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    // Empty text gives no value rather than zero, and exponents and thousands separators are
    // refused as well.
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("exponent") << "1e5" << false << 0.0;
    QTest::newRow("thousands") << "1,000" << false << 0.0;
}

void TstValues::parseNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto v = parseNumber(text);
    QCOMPARE(v.has_value(), ok);
    // The value is read only when parsing succeeded, because dereferencing an empty optional is
    // undefined.
    if (ok) QCOMPARE(*v, value);
}

void TstValues::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("canonical");
    // Month and day may have one digit, and either a dash or a slash may separate them; the output
    // is zero-padded and always carries a time.
    QTest::newRow("short seed form") << "2008-8-8" << "2008-08-08 00:00:00";
    QTest::newRow("canonical date") << "2024-01-07" << "2024-01-07 00:00:00";
    QTest::newRow("with time") << "2024-01-07 13:05:09" << "2024-01-07 13:05:09";
    QTest::newRow("slashes") << "2024/1/7" << "2024-01-07 00:00:00";
    // A calendar-invalid day such as 30 February gives no value, and so does a digit run without
    // separators.
    QTest::newRow("impossible day") << "2024-02-30" << "";
    QTest::newRow("junk") << "20240107" << "";
}

void TstValues::dates()
{
    QFETCH(QString, text);
    QFETCH(QString, canonical);
    const auto dt = parseDateTime(text);
    // An empty canonical text marks a row where parsing must fail.
    QCOMPARE(dt.has_value(), !canonical.isEmpty());
    if (dt) QCOMPARE(dateTimeText(*dt), canonical);
}

void TstValues::displayText()
{
    // A null QVariant shows as an empty string.
    QCOMPARE(arv::displayText(QVariant()), QString());
    // A date-time text at exactly midnight is cut to its date, while any other time is kept whole.
    QCOMPARE(arv::displayText(QStringLiteral("2024-05-20 00:00:00")), QStringLiteral("2024-05-20"));
    QCOMPARE(arv::displayText(QStringLiteral("2024-05-20 08:15:00")), QStringLiteral("2024-05-20 08:15:00"));
    QCOMPARE(arv::displayText(3450.0), QStringLiteral("3450"));
    QCOMPARE(arv::displayText(qlonglong(7)), QStringLiteral("7"));
    QCOMPARE(formatFixed2(12.5), QStringLiteral("12.50"));
    // -0.001 rounds to zero and is shown without a minus sign.
    QCOMPARE(formatFixed2(-0.001), QStringLiteral("0.00"));
}

void TstValues::halfEven()
{
    // Ties go to the even neighbour: 2.5 goes to 2, 3.5 to 4, and -2.5 to -2 rather than -3.
    QCOMPARE(roundHalfEven(2.5), 2);
    QCOMPARE(roundHalfEven(3.5), 4);
    QCOMPARE(roundHalfEven(-2.5), -2);
}

void TstValues::voucherNumbers_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("next");
    // A number is the prefix, eight date digits and a serial. With nothing stored, the date passed
    // in starts serial 1, so 2024-05-20 gives SPRK202405201.
    QTest::newRow("empty table") << QStringList{} << "SPRK202405201";
    QTest::newRow("after 11") << QStringList{"SPRK201901011"} << "SPRK201901012";
    // Serials compare as numbers. Text order would rank 9 above 10, but 10 is the greatest, so 11
    // follows.
    QTest::newRow("after 9 and 10: numeric, not text order")
        << QStringList{"SPRK201901019", "SPRK2019010110", "SPRK201901018"} << "SPRK2019010111";
    // The serial may grow past three digits: 999 ranks above 10, and 1000 follows.
    QTest::newRow("past 999") << QStringList{"SPRK20190101999", "SPRK2019010110"} << "SPRK201901011000";
    QTest::newRow("past 1000") << QStringList{"SPRK201901011000", "SPRK20190101999"} << "SPRK201901011001";
    // The date part of a new number comes from the greatest stored number, not from the date
    // passed in.
    QTest::newRow("date part stays the first one")
        << QStringList{"SPRK201901013", "SPRK201901012"} << "SPRK201901014";
    // The date part is compared before the serial. 20200101 with serial 1 beats 20190101 with
    // serial 50, even though the digit string 2019010150 is longer.
    QTest::newRow("later date part is greater")
        << QStringList{"SPRK2019010150", "SPRK202001011"} << "SPRK202001012";
    // Trailing blanks in a stored number are trimmed before it is read.
    QTest::newRow("blanks around") << QStringList{"SPRK201901017   "} << "SPRK201901018";
}

void TstValues::voucherNumbers()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, next);
    // The date argument only matters when the stored list is empty.
    QCOMPARE(nextVoucherNumber(stored, QStringLiteral("SPRK"), QDate(2024, 5, 20)), next);
}

void TstValues::accountSetListRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    // A name is listed when 种植业 is followed by at least one more character, wherever it stands. A
    // name is also listed when it contains tilwen in any letter case.
    QTest::newRow("种植业甲") << "种植业甲" << true;
    QTest::newRow("种植业_测试账套") << "种植业_测试账套" << true;
    QTest::newRow("exactly 种植业") << "种植业" << false;
    QTest::newRow("种植业 inside") << "A种植业B" << true;
    QTest::newRow("种植业 at the end") << "老种植业" << false;
    QTest::newRow("tilwen") << "tilwen" << true;
    QTest::newRow("Tilwen mixed case") << "xTiLwEn2" << true;
    QTest::newRow("other") << "postgres" << false;
}

void TstValues::accountSetListRule()
{
    QFETCH(QString, name);
    QFETCH(bool, listed);
    QCOMPARE(isAccountSetName(name), listed);
}

void TstValues::accountSetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("chinese") << "种植业_测试账套" << true;
    QTest::newRow("dash digits") << "种植业_2024-A" << true;
    // Slash, dots, both quote kinds, semicolon and blank are each refused.
    QTest::newRow("slash") << "种植业_a/b" << false;
    QTest::newRow("dots") << "种植业_.." << false;
    QTest::newRow("double quote") << "种植业_\"x" << false;
    QTest::newRow("single quote") << "种植业_'x" << false;
    QTest::newRow("semicolon") << "种植业_a;drop" << false;
    QTest::newRow("blank") << "种植业_a b" << false;
    QTest::newRow("empty") << "" << false;
    // 种植业_ takes 10 bytes in UTF-8, three characters of three bytes each plus the underscore. With
    // 53 letters the name is 63 bytes and is accepted; with 54 it is 64 bytes and is refused. The
    // limit therefore counts UTF-8 bytes, not characters.
    QTest::newRow("63 bytes") << QStringLiteral("种植业_") + QString(53, QLatin1Char('a')) << true;
    QTest::newRow("64 bytes") << QStringLiteral("种植业_") + QString(54, QLatin1Char('a')) << false;
}

void TstValues::accountSetNames()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    // An empty problem text means the name is acceptable; any other text describes why it is
    // refused.
    QCOMPARE(accountSetNameProblem(name).isEmpty(), ok);
}

void TstValues::quoting()
{
    QCOMPARE(quoteIdentifier(QStringLiteral("种植业_a")), QStringLiteral("\"种植业_a\""));
    // The name is wrapped in double quotes and any inner double quote is doubled, as SQL quoted
    // identifiers require.
    QCOMPARE(quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

void TstValues::passwords()
{
    // Programs hash at the interactive cost (test programs run at the minimum).
    setPasswordHashCost(PasswordHashCost::Interactive);
    // The interactive cost is set only for this one hash and lowered at once, so the later hashes
    // run at the cheap minimum.
    const QString strong = hashPassword(QStringLiteral("口令1"));
    setPasswordHashCost(PasswordHashCost::TestsOnlyMinimum);
    // The exact prefix checks the algorithm, the version and the cost parameters the interactive
    // setting writes into the hash; on failure the hash itself is printed.
    QVERIFY2(strong.startsWith(QLatin1String("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(strong));
    // Verification runs after the cost was lowered and still accepts the interactive hash, so the
    // cost is taken from the stored text.
    QVERIFY(verifyPassword(QStringLiteral("口令1"), strong));
    QVERIFY(!verifyPassword(QStringLiteral("口令2"), strong));
    const QString h = hashPassword(QStringLiteral("口令1"));
    QVERIFY(h.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(verifyPassword(QStringLiteral("口令1"), h));
    QVERIFY(!verifyPassword(QStringLiteral("口令2"), h));
    // An empty typed password never matches a real hash.
    QVERIFY(!verifyPassword(QString(), h));
    // An empty or NULL stored value equals an empty typed password, nothing else.
    QVERIFY(verifyPassword(QString(), QString()));
    // A stored value of only blanks counts as empty.
    QVERIFY(verifyPassword(QString(), QStringLiteral("  ")));
    QVERIFY(!verifyPassword(QStringLiteral("1"), QString()));
    // A plain stored text is never accepted as a hash.
    QVERIFY(!verifyPassword(QStringLiteral("1"), QStringLiteral("1")));
}

void TstValues::moneyAsShown_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    // The single-precision noise digits of the stored cost disappear, and only two decimals, 1.51,
    // are shown.
    QTest::newRow("cost spread in single precision") << 1.51020407676697 << QStringLiteral("1.51");
    QTest::newRow("one decimal") << 300.3 << QStringLiteral("300.30");
    QTest::newRow("inexact sum") << 0.1 + 0.2 << QStringLiteral("0.30");
    QTest::newRow("whole") << 960.0 << QStringLiteral("960.00");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0.00");
    QTest::newRow("negative rent") << -500.0 << QStringLiteral("-500.00");
    QTest::newRow("negative fraction") << -0.05 << QStringLiteral("-0.05");
    // A value just above the half fen rounds up to 2.68.
    QTest::newRow("half fen rounds away") << 2.675000001 << QStringLiteral("2.68");
    // The 1e12 yuan ceiling is shown in full, with no exponent and no separators.
    QTest::newRow("ceiling") << 1e12 << QStringLiteral("1000000000000.00");
    // 1.005 is stored as 1.00499999…, below the half fen: shown as the sums count it.
    QTest::newRow("stored 1.005") << 1.005 << QStringLiteral("1.00");
    QTest::newRow("negative half fen rounds away") << -2.675 << QStringLiteral("-2.68");
    // 1.0049 stays below the half fen and shows 1.00.
    QTest::newRow("below half fen") << 1.0049 << QStringLiteral("1.00");
    QTest::newRow("binary rest of a zero sum") << 100.1 - 200.2 + 100.1 << QStringLiteral("0.00");
}

void TstValues::moneyFixed_data()
{
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0.00");
    QTest::newRow("one fen") << qint64(1) << QStringLiteral("0.01");
    QTest::newRow("minus one fen") << qint64(-1) << QStringLiteral("-0.01");
    QTest::newRow("whole") << qint64(80000) << QStringLiteral("800.00");
    QTest::newRow("one decimal") << qint64(30030) << QStringLiteral("300.30");
    QTest::newRow("negative") << qint64(-1250) << QStringLiteral("-12.50");
    // Adding in fen avoids the binary sum: 10 fen plus 20 fen is exactly 30 fen, shown as 0.30.
    QTest::newRow("0.1 + 0.2 in fen") << qint64(toFen(0.1) + toFen(0.2)) << QStringLiteral("0.30");
    QTest::newRow("100.1 + 200.2 in fen") << qint64(toFen(100.1) + toFen(200.2)) << QStringLiteral("300.30");
    // storedFen takes 1.005 as stored, 1.00499…, which gives 100 fen and shows 1.00.
    QTest::newRow("stored 1.005") << qint64(storedFen(1.005)) << QStringLiteral("1.00");
    // toFen of kMaxYuan is shown as 1000000000000.00, which is 1e14 fen.
    QTest::newRow("ceiling") << qint64(toFen(kMaxYuan)) << QStringLiteral("1000000000000.00");
    QTest::newRow("under the ceiling") << qint64(99999999999999) << QStringLiteral("999999999999.99");
    // One fen beyond minus the ceiling still formats, as -1000000000000.01.
    QTest::newRow("negative huge") << -qint64(toFen(kMaxYuan)) - 1 << QStringLiteral("-1000000000000.01");
    // Formatting works on the integer fen, so digits beyond what a double holds still print
    // exactly.
    QTest::newRow("beyond double precision") << qint64(1234567890123456789) << QStringLiteral("12345678901234567.89");
}

void TstValues::moneyFixed()
{
    QFETCH(qint64, fen);
    QFETCH(QString, shown);
    // The round trip through toYuan and moneyShown is only checked inside ±10^15 fen, which leaves
    // out the row beyond double precision.
    QCOMPARE(moneyFixedText(fen), shown);
    // A value stored from these fen shows the same wherever it is shown.
    if (fen > -1000000000000000 && fen < 1000000000000000) QCOMPARE(moneyShown(toYuan(fen)), shown);
}

void TstValues::moneyAsShown()
{
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QCOMPARE(moneyShown(stored), shown);
    // Money columns by name; quantities and unit prices keep the general format.
    QVERIFY(isMoneyField(QStringLiteral("金额")) && isMoneyField(QStringLiteral("未结金额")));
    QVERIFY(isMoneyField(QStringLiteral("成本价")) && isMoneyField(QStringLiteral("实发工资")));
    QVERIFY(!isMoneyField(QStringLiteral("数量")) && !isMoneyField(QStringLiteral("单价")));
    // 发放工资时间 contains 工资 but is not a money field, while 实发工资 is, so matching is not a plain test
    // for 工资.
    QVERIFY(!isMoneyField(QStringLiteral("发放工资时间")));
    // Only a value held as a number counts; the text 1.5 and a null variant do not.
    QVERIFY(isNumberValue(QVariant(1.5)) && !isNumberValue(QVariant(QStringLiteral("1.5"))) && !isNumberValue(QVariant()));
}

ARV_TEST_GUILESS_MAIN(TstValues)
#include "tst_values.moc"
