/*
 * Drives the admin command's export action in-process against test account sets, then reads the
 * workbook back with the test xlsx reader. It checks the sheet name, the header row, cell types,
 * number formats and which data are kept out of the file. arvctl() prepends the settings and
 * deployment files that initTestCase prepared once, and returns the exit code with standard output
 * and error joined. The refusal cases are data-driven: each row names a table, a target file and a
 * message expected in the output.
 */
#include <QDir>
#include <QFile>
#include "test_main.h"

#include "data/db.h"
#include "data/password.h"
#include "data/schema.h"
#include "test_db.h"
#include "test_env.h"
#include "tools/admin/admin_commands.h"
#include "tools/admin/table_export.h"
#include "xlsx_reader.h"

using namespace arv;
using namespace arv::test;

// arvctl export NAME TABLE FILE on an account set of the engine under test.
class TstArvctlExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void employeesWithoutPasswords();
    void fundsAsNumbersAndDates();
    void refusals_data();
    void refusals();

private:
    // Exit code and the combined text of both streams, standard output first.
    struct Result {
        int code;
        QString out;
    };
    Result arvctl(const QStringList& args);
    QString m_dir;
};

void TstArvctlExport::initTestCase()
{
    ARV_REQUIRE_ENGINE();
    m_dir = scratchDir() + QStringLiteral("/export");
    writeTestSettings(m_dir, scratchDir() + QStringLiteral("/data"));
}

TstArvctlExport::Result TstArvctlExport::arvctl(const QStringList& args)
{
    QString o, e;
    QTextStream os(&o), es(&e);
    const int code = runAdminCommand(QStringList{QStringLiteral("--config"), m_dir + QStringLiteral("/arvcfgpz.ini"),
                                                 QStringLiteral("--deploy"), m_dir + QStringLiteral("/deploy.ini")} + args,
                                     m_dir, os, es);
    // QTextStream buffers, so both streams are flushed before their strings are joined.
    os.flush();
    es.flush();
    return {code, o + e};
}

// Every visible column of the employees, every row; the password column is
// left out and the password is nowhere in the file.
void TstArvctlExport::employeesWithoutPasswords()
{
    TestAccountSet set;
    const QString hash = hashPassword(QStringLiteral("秘密口令123"));
    // Every existing employee row gets the same password hash as the new rows. That lets the check
    // on the written parts search for one exact byte string.
    set.db().exec(QStringLiteral("UPDATE zgxx SET 密码 = ?"), {hash});
    for (int i = 0; i < 3; ++i)
        set.db().insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QStringLiteral("职工%1").arg(i)},
                                                 {QStringLiteral("身份证"), QStringLiteral("=1+1")},
                                                 {QStringLiteral("密码"), hash}});
    // Counted after the inserts, so rows includes any rows a new set already holds, not just the
    // three added.
    const int rows = set.db().scalar(QStringLiteral("SELECT COUNT(*) FROM zgxx")).toInt();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("职工.xlsx"));
    const Result r = arvctl({QStringLiteral("export"), set.name(), QStringLiteral("zgxx"), path});
    QVERIFY2(r.code == 0, qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("（%1 行）").arg(rows)), qPrintable(r.out));

    XlsxFile file;
    QVERIFY(file.open(path));
    const XlsxSheet& sheet = file.sheets().first();
    QCOMPARE(sheet.name, QStringLiteral("zgxx"));
    // Row 1 holds the column titles, so the last data row is rows + 1, where the last inserted
    // employee, with index 2, is expected.
    QCOMPARE(sheet.lastRow, rows + 1);
    QStringList titles;
    // Titles are read left to right from row 1 until the first empty cell, so a gap in the header
    // would end the list early.
    for (int c = 0; sheet.cells.contains(xlsxRef(c, 1)); ++c) titles << sheet.text(xlsxRef(c, 1));
    QStringList expected;
    // The expected list is the schema's visible columns without the password column, in schema
    // order, so the export must keep that order.
    for (const ColumnDef& c : findTable(QStringLiteral("zgxx"))->visibleColumns())
        if (c.name != QStringLiteral("密码")) expected << c.name;
    QCOMPARE(titles, expected);
    QCOMPARE(sheet.text(xlsxRef(int(titles.indexOf(QStringLiteral("姓名"))), rows + 1)), QStringLiteral("职工2"));
    const XlsxCell id = sheet.cells.value(xlsxRef(int(titles.indexOf(QStringLiteral("身份证"))), rows + 1));
    QCOMPARE(id.value, QStringLiteral("=1+1"));
    QVERIFY(!id.formula);
    // Both the sheet and the shared string table are searched for the hash bytes, since text may
    // land in either part.
    for (const QString& part : {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/sharedStrings.xml")})
        QVERIFY(!file.entry(part).contains(hash.toUtf8()));
    QVERIFY(!file.entry(QStringLiteral("xl/worksheets/sheet1.xml")).contains("密码"));
}

// Amounts are numbers with two decimals, times are dates.
void TstArvctlExport::fundsAsNumbersAndDates()
{
    TestAccountSet set;
    set.db().insert(QStringLiteral("zj"), {{QStringLiteral("类型"), QStringLiteral("销售")},
                                           {QStringLiteral("金额"), 0.1 + 0.2},
                                           {QStringLiteral("时间"), QDate(2024, 5, 1)}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("资金.xlsx"));
    const Result r = arvctl({QStringLiteral("export"), set.name(), QStringLiteral("zj"), path});
    QVERIFY2(r.code == 0, qPrintable(r.out));
    XlsxFile file;
    QVERIFY(file.open(path));
    const XlsxSheet& sheet = file.sheets().first();
    QCOMPARE(sheet.text("A1") + sheet.text("B1") + sheet.text("C1") + sheet.text("D1") + sheet.text("E1"),
             QStringLiteral("ID类型金额时间备注"));
    QCOMPARE(sheet.text("B2"), QStringLiteral("销售"));
    QCOMPARE(sheet.cells.value("C2").type, QStringLiteral("n"));
    QCOMPARE(sheet.text("C2"), QStringLiteral("0.3"));
    QCOMPARE(file.numberFormat(sheet.cells.value("C2").style), QStringLiteral("0.00"));
    // Spreadsheet dates are day counts from 1899-12-30, so the cell must hold that count and a
    // date format in its style.
    QCOMPARE(sheet.text("D2"), QString::number(QDate(1899, 12, 30).daysTo(QDate(2024, 5, 1))));
    QCOMPARE(file.numberFormat(sheet.cells.value("D2").style), QStringLiteral("yyyy-mm-dd"));
}

void TstArvctlExport::refusals_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown table") << QStringLiteral("没有这个") << QStringLiteral("a.xlsx") << QStringLiteral("帐套中没有表“没有这个”！");
    // An internal table is refused with the same message as one that does not exist.
    QTest::newRow("internal table") << QStringLiteral("arv_state") << QStringLiteral("a.xlsx") << QStringLiteral("帐套中没有表“arv_state”！");
    // A target inside folders that do not exist cannot be written.
    QTest::newRow("unwritable file") << QStringLiteral("zj") << QStringLiteral("没有/目录/a.xlsx") << QStringLiteral("无法写入文件：");
}

// Each refusal in Chinese, exit code 1, no file.
void TstArvctlExport::refusals()
{
    QFETCH(QString, table);
    QFETCH(QString, file);
    QFETCH(QString, message);
    TestAccountSet set;
    QTemporaryDir dir;
    const Result r = arvctl({QStringLiteral("export"), set.name(), table, dir.filePath(file)});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains(message), qPrintable(r.out));
    // No file, hidden or not, may remain in the temporary folder after a refusal, not even a
    // partly written one.
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // Leaving out the file argument is a usage error with exit code 2, distinct from the refusals'
    // 1.
    QCOMPARE(arvctl({QStringLiteral("export"), set.name(), QStringLiteral("zj")}).code, 2);
}

ARV_TEST_GUILESS_MAIN(TstArvctlExport)
#include "tst_arvctl_export.moc"
