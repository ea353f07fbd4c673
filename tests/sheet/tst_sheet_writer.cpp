/*
 * Tests SheetWriter, which writes titled, typed columns to an xlsx workbook or to a CSV file
 * depending on the target name. It also tests the sheetNameFor and csvRecord helpers. Each test
 * writes into a QTemporaryDir, calls finish or cancel, then reads the result back with XlsxFile or
 * as raw bytes. The checks cover cell types and number formats per SheetKind, guarding of texts a
 * spreadsheet would run as formulas, and cleaning of sheet names. They also cover rows spilling
 * onto further sheets, and cancelled, dropped or refused exports leaving nothing behind while an
 * existing target keeps its bytes.
 */
#include <QDir>
#include <QTemporaryDir>
#include "test_main.h"

#include "data/errors.h"
#include "sheet/csv_writer.h"
#include "sheet/sheet_writer.h"
#include "xlsx_reader.h"

using namespace arv;
using namespace arv::test;

// Lets SheetKind be held in a QVariant and used as a QTest data column.
Q_DECLARE_METATYPE(arv::SheetKind)

namespace {

XlsxFile readBack(const QString& path)
{
    XlsxFile file;
    QString why;
    // A file that fails to open is still returned, so the caller's checks fail, with the reason
    // logged first.
    if (!file.open(path, &why)) qWarning() << "cannot read" << path << why;
    return file;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // An unreadable file gives empty bytes, which never equal the expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything in the folder, hidden files included (a left-over part would show).
QStringList folderEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

class TstSheetWriter : public QObject {
    Q_OBJECT
private slots:
    void workbookHasTitlesFrozenAndFitted();
    void cellsByKind_data();
    void cellsByKind();
    void csvThroughTheSameWriter();
    void csvFields();
    void sheetNames_data();
    void sheetNames();
    void rowsContinueOnNextSheet();
    void cancelLeavesNoFile_data();
    void cancelLeavesNoFile();
    void unwritableTargetIsRefused_data();
    void unwritableTargetIsRefused();
};

// The title row in bold and frozen, Chinese titles, the sheet named after
// the screen, columns as wide as their widest text (a Chinese character
// counts two).
void TstSheetWriter::workbookHasTitlesFrozenAndFitted()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("资金.xlsx"));
    {
        SheetWriter w(path, QStringLiteral("资金明细"),
                      {{QStringLiteral("资金来源/用途")}, {QStringLiteral("金额"), SheetKind::Money}, {QStringLiteral("时间"), SheetKind::Date}});
        w.addRow({QStringLiteral("白菜白菜白菜白菜白菜白菜白菜白菜白菜白菜"), 12.5, QStringLiteral("2024-05-01 00:00:00")});
        w.addRow({QStringLiteral("x"), 1234567.891, QDate(2023, 1, 31)});
        w.finish();
        // rowsWritten counts data rows only, not the title row.
        QCOMPARE(w.rowsWritten(), 2);
    }
    // Only the finished workbook remains in the folder.
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("资金.xlsx")});
    const XlsxFile file = readBack(path);
    QCOMPARE(file.sheets().size(), 1);
    const XlsxSheet& s = file.sheets().first();
    QCOMPARE(s.name, QStringLiteral("资金明细"));
    QCOMPARE(s.frozenRows, 1);
    QCOMPARE(s.text(QStringLiteral("A1")), QStringLiteral("资金来源/用途"));
    QCOMPARE(s.text(QStringLiteral("B1")), QStringLiteral("金额"));
    QCOMPARE(s.text(QStringLiteral("C1")), QStringLiteral("时间"));
    QVERIFY(file.bold(s.cells.value(QStringLiteral("A1")).style));
    QVERIFY(!file.bold(s.cells.value(QStringLiteral("A2")).style));
    // lastRow includes the title row, so two data rows end at row 3.
    QCOMPARE(s.lastRow, 3);
    // 20 Chinese characters are 40 columns; the money column fits "1234567.89".
    QVERIFY(s.widths.value(0) >= 40 && s.widths.value(0) <= 44);
    QVERIFY(s.widths.value(1) >= 10 && s.widths.value(1) <= 14);
    // The date column is sized to its ten-character day text, within the same four-column slack.
    QVERIFY(s.widths.value(2) >= 10 && s.widths.value(2) <= 14);
}

void TstSheetWriter::cellsByKind_data()
{
    QTest::addColumn<SheetKind>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("type");    // n for a number or date
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("format");

    // Texts are written as inline strings, so their cell type is inlineStr.
    const QString text = QStringLiteral("inlineStr");
    // The double 0.1 + 0.2 reads back as 0.3: the stored number carries no binary remainder.
    QTest::newRow("money 0.1+0.2") << SheetKind::Money << QVariant(0.1 + 0.2) << "n" << "0.3" << "0.00";
    QTest::newRow("money negative") << SheetKind::Money << QVariant(-12.5) << "n" << "-12.5" << "0.00";
    QTest::newRow("money huge") << SheetKind::Money << QVariant(999999999999.99) << "n" << "999999999999.99" << "0.00";
    // A money text as displayed is parsed to a number and loses its trailing zero; the two-decimal
    // format shows it again.
    QTest::newRow("money as a shown text") << SheetKind::Money << QVariant(QStringLiteral("-200.20")) << "n" << "-200.2" << "0.00";
    // Money that does not parse falls back to plain text with the General format.
    QTest::newRow("money not a number") << SheetKind::Money << QVariant(QStringLiteral("未定")) << text << "未定" << "General";
    QTest::newRow("quantity") << SheetKind::Number << QVariant(2.75) << "n" << "2.75" << "General";
    QTest::newRow("quantity as text") << SheetKind::Number << QVariant(QStringLiteral("30")) << "n" << "30" << "General";
    // A day is stored as a serial day number, here 45413. Noon adds 0.5, as the row with a time
    // shows.
    QTest::newRow("date") << SheetKind::Date << QVariant(QStringLiteral("2024-05-01 00:00:00")) << "n" << "45413" << "yyyy-mm-dd";
    QTest::newRow("date value") << SheetKind::Date << QVariant(QDate(2024, 5, 1)) << "n" << "45413" << "yyyy-mm-dd";
    QTest::newRow("date with time") << SheetKind::Date << QVariant(QStringLiteral("2024-05-01 12:00:00")) << "n" << "45413.5"
                                    << "yyyy-mm-dd hh:mm:ss";
    // Days before 1900 have no serial, so the text stays as written.
    QTest::newRow("date before 1900 stays text") << SheetKind::Date << QVariant(QStringLiteral("1800-01-02")) << text << "1800-01-02" << "General";
    // A timestamp string becomes a date even in a Text column.
    QTest::newRow("stamp in a text column") << SheetKind::Text << QVariant(QStringLiteral("2024-05-01 00:00:00")) << "n" << "45413" << "yyyy-mm-dd";
    // Texts starting with =, +, - or @ stay inline strings with no formula element. Unlike the CSV
    // output, the xlsx value is kept unchanged without an apostrophe.
    QTest::newRow("formula =") << SheetKind::Text << QVariant(QStringLiteral("=cmd|' /C calc'!A0")) << text << "=cmd|' /C calc'!A0" << "General";
    QTest::newRow("formula +") << SheetKind::Text << QVariant(QStringLiteral("+1+2")) << text << "+1+2" << "General";
    // The string -5 in a Text column stays text, while a real integer in a Text column becomes a
    // number.
    QTest::newRow("formula -") << SheetKind::Text << QVariant(QStringLiteral("-5")) << text << "-5" << "General";
    QTest::newRow("formula @") << SheetKind::Text << QVariant(QStringLiteral("@SUM(A1)")) << text << "@SUM(A1)" << "General";
    QTest::newRow("formula in a money column") << SheetKind::Money << QVariant(QStringLiteral("=1+1")) << text << "=1+1" << "General";
    // Control characters other than line feed and tab are dropped, since XML 1.0 cannot hold most
    // of them.
    QTest::newRow("control characters") << SheetKind::Text << QVariant(QStringLiteral("a\x01" "b\x1f" "c\nd\te")) << text << "abc\nd\te" << "General";
    // 32767 is the longest text a spreadsheet cell holds, so the remaining characters are cut.
    QTest::newRow("over-long text") << SheetKind::Text << QVariant(QString(40000, u'长')) << text << QString(32767, u'长') << "General";
    QTest::newRow("number in a text column") << SheetKind::Text << QVariant(qlonglong(42)) << "n" << "42" << "General";
}

// Each kind of cell written as what it is: numbers as numbers (money with
// two decimals), dates as dates, texts as texts, never as a formula.
void TstSheetWriter::cellsByKind()
{
    QFETCH(SheetKind, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, type);
    QFETCH(QString, written);
    QFETCH(QString, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    SheetWriter w(path, QStringLiteral("列表"), {{QStringLiteral("值"), kind}});
    w.addRow({value});
    w.finish();
    const XlsxFile file = readBack(path);
    QCOMPARE(file.sheets().size(), 1);
    const XlsxCell cell = file.sheets().first().cells.value(QStringLiteral("A2"));
    QCOMPARE(cell.type, type);
    QCOMPARE(cell.value, written);
    QVERIFY(!cell.formula);
    QCOMPARE(file.numberFormat(cell.style), format);
    // Besides the parsed cell, the raw sheet XML is searched, so no formula element may exist
    // anywhere.
    QVERIFY(!file.entry(QStringLiteral("xl/worksheets/sheet1.xml")).contains("<f>"));
}

// CSV through the same writer: UTF-8 with a byte-order mark, money with two
// decimals, texts that a spreadsheet would run guarded.
void TstSheetWriter::csvThroughTheSameWriter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("资金.CSV"));
    SheetWriter w(path, QStringLiteral("资金"), {{QStringLiteral("类型")}, {QStringLiteral("金额"), SheetKind::Money}, {QStringLiteral("日期"), SheetKind::Date}});
    // The formula text gets an apostrophe prefix, 0.1 + 0.2 is written as 0.30, and the timestamp
    // is cut to its day because the column is a Date column.
    w.addRow({QStringLiteral("=cmd|' /C calc'!A0"), 0.1 + 0.2, QStringLiteral("2024-05-01 00:00:00")});
    // The \x02 is dropped and the comma forces quoting. -5.0 is a number and so unguarded, and the
    // null QVariant becomes an empty last field.
    w.addRow({QStringLiteral("含,逗号\x02"), -5.0, QVariant()});
    w.finish();
    // The three UTF-8 bytes of the byte-order mark come first, then records ended by CR LF.
    QCOMPARE(fileBytes(path), QByteArray("\xEF\xBB\xBF") +
                                  QStringLiteral("类型,金额,日期\r\n'=cmd|' /C calc'!A0,0.30,2024-05-01\r\n\"含,逗号\",-5.00,\r\n").toUtf8());
}

void TstSheetWriter::sheetNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("资金明细") << 1 << QStringLiteral("资金明细");
    // Characters a sheet name may not hold are removed, and the result keeps none of the spaces
    // left around them.
    QTest::newRow("forbidden characters") << QStringLiteral("收入/支出[2024]: *?\\") << 1 << QStringLiteral("收入支出2024");
    QTest::newRow("apostrophes at the ends") << QStringLiteral("'报表'") << 1 << QStringLiteral("报表");
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc") << 1 << QStringLiteral("abc");
    // An empty title, or one with nothing left after cleaning, falls back to Sheet1.
    QTest::newRow("empty") << QString() << 1 << QStringLiteral("Sheet1");
    QTest::newRow("only forbidden") << QStringLiteral("[]:*?/\\") << 1 << QStringLiteral("Sheet1");
    // 31 characters is the sheet-name limit.
    QTest::newRow("too long") << QString(40, u'表') << 1 << QString(31, u'表');
    QTest::newRow("second part") << QStringLiteral("资金明细") << 2 << QStringLiteral("资金明细 (2)");
    // The suffix " (2)" takes four characters, so the title is cut to 27 to stay within 31.
    QTest::newRow("too long second part") << QString(40, u'表') << 2 << QString(27, u'表') + QStringLiteral(" (2)");
    // 𠀀 is one character but two UTF-16 units. At 30 plus 2 units, a cut at 31 would split the
    // pair, so the whole pair is dropped.
    QTest::newRow("surrogate pair at the cut") << QString(30, u'表') + QStringLiteral("𠀀") << 1 << QString(30, u'表');
}

void TstSheetWriter::sheetNames()
{
    QFETCH(QString, title);
    QFETCH(int, part);
    QFETCH(QString, name);
    QCOMPARE(sheetNameFor(title, part), name);
    // A workbook takes the name as it is.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.xlsx"));
    SheetWriter w(path, title, {{QStringLiteral("列")}});
    w.finish();
    // A single-sheet workbook uses part 1, so its name must equal sheetNameFor(title, 1) exactly.
    QCOMPARE(readBack(path).sheets().first().name, sheetNameFor(title, 1));
}

// Beyond the rows one sheet holds the list goes on on the next sheet, under
// the same titles (the limit is small here: a real sheet holds 1,048,575).
void TstSheetWriter::rowsContinueOnNextSheet()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("多.xlsx"));
    // The last argument limits each sheet to 3 data rows, so 7 rows fill sheets of 3, 3 and 1.
    SheetWriter w(path, QStringLiteral("名称"), {{QStringLiteral("编号"), SheetKind::Number}, {QStringLiteral("名称")}}, 3);
    for (int i = 1; i <= 7; ++i) w.addRow({i, QStringLiteral("第%1行").arg(i)});
    w.finish();
    const XlsxFile file = readBack(path);
    QCOMPARE(file.sheets().size(), 3);
    const QStringList names{QStringLiteral("名称"), QStringLiteral("名称 (2)"), QStringLiteral("名称 (3)")};
    int next = 1;
    for (int s = 0; s < 3; ++s) {
        const XlsxSheet& sheet = file.sheets().at(s);
        QCOMPARE(sheet.name, names.at(s));
        QCOMPARE(sheet.frozenRows, 1);
        QCOMPARE(sheet.text(QStringLiteral("A1")), QStringLiteral("编号"));
        QCOMPARE(sheet.text(QStringLiteral("B1")), QStringLiteral("名称"));
        // Title plus 3 rows ends at row 4; the last sheet holds only the seventh row, ending at
        // row 2.
        QCOMPARE(sheet.lastRow, s < 2 ? 4 : 2);
        for (int r = 2; r <= sheet.lastRow; ++r, ++next) {
            // next runs across sheets, so numbering continues instead of restarting on each sheet.
            QCOMPARE(sheet.text(xlsxRef(0, r)), QString::number(next));
            QCOMPARE(sheet.text(xlsxRef(1, r)), QStringLiteral("第%1行").arg(next));
        }
    }
    // All seven rows were seen, each exactly once.
    QCOMPARE(next, 8);
}

void TstSheetWriter::cancelLeavesNoFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << QStringLiteral("取消.xlsx");
    QTest::newRow("csv") << QStringLiteral("取消.csv");
}

// A cancelled export (or one dropped unfinished) leaves no file, and a file
// already at the target stays as it was.
void TstSheetWriter::cancelLeavesNoFile()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    {
        SheetWriter w(path, QStringLiteral("列表"), {{QStringLiteral("名称")}});
        // Enough rows that the export is well under way when cancelled.
        for (int i = 0; i < 5000; ++i) w.addRow({QStringLiteral("第%1行").arg(i)});
        w.cancel();
    }
    QVERIFY(folderEntries(dir.path()).isEmpty());
    {
        // This writer is dropped without finish or cancel, and its destructor must also leave
        // nothing.
        SheetWriter w(path, QStringLiteral("列表"), {{QStringLiteral("名称")}});
        w.addRow({QStringLiteral("一行")});
    }
    QVERIFY(folderEntries(dir.path()).isEmpty());

    // A file already at the target must keep its bytes after a cancelled export over it.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("kept");
    old.close();
    {
        SheetWriter w(path, QStringLiteral("列表"), {{QStringLiteral("名称")}});
        w.addRow({QStringLiteral("一行")});
        w.cancel();
    }
    QCOMPARE(folderEntries(dir.path()), QStringList{file});
    QCOMPARE(fileBytes(path), QByteArray("kept"));
}

void TstSheetWriter::unwritableTargetIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx, missing folder") << QStringLiteral("没有/这个/目录.xlsx");
    QTest::newRow("csv, missing folder") << QStringLiteral("没有/这个/目录.csv");
    QTest::newRow("xlsx, folder is a file") << QStringLiteral("文件/表.xlsx");
    QTest::newRow("xlsx, target is a folder") << QStringLiteral("文件夹");
}

// A target that cannot be written: the Chinese message naming the file, and
// nothing left behind.
void TstSheetWriter::unwritableTargetIsRefused()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    // The plain file 文件 acts as the missing folder in one row, and the folder 文件夹 is the target in
    // another.
    QFile plain(dir.filePath(QStringLiteral("文件")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("文件夹")));
    const QString path = dir.filePath(file);
    try {
        // The refusal may come from the constructor, addRow or finish; it only has to arrive
        // before QFAIL.
        SheetWriter w(path, QStringLiteral("列表"), {{QStringLiteral("名称")}});
        w.addRow({QStringLiteral("一行")});
        w.finish();
        QFAIL("written");
    } catch (const Refused& r) {
        // The prefix is seven characters and the line break one. A size above path plus 9
        // therefore means the reason after the break has at least two characters.
        QVERIFY2(r.message().startsWith(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path) + u'\n'),
                 qPrintable(r.message()));
        QVERIFY(r.message().size() > QDir::toNativeSeparators(path).size() + 9);
    }
    // Only the helper file survives. 文件夹 is not listed because folderEntries lists files only.
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("文件")});
    // Either the target is the prepared folder, still in place, or nothing exists at the path.
    QVERIFY(QDir(path).exists() || !QFileInfo::exists(path));
}

void TstSheetWriter::csvFields()
{
    // Line breaks, commas and quotes are quoted; only texts are guarded.
    QCOMPARE(csvRecord({QStringLiteral("a\nb"), QStringLiteral("x,y"), QStringLiteral("say \"hi\""), QString()}),
             QStringLiteral("\"a\nb\",\"x,y\",\"say \"\"hi\"\"\",\r\n"));
    // Real numbers stay bare even when negative, and 0.1 + 0.2 prints as 0.3. The same value as
    // text, a formula or a leading tab gets an apostrophe, and a null QVariant is an empty field.
    QCOMPARE(csvRecord({-1.5, qlonglong(-7), QStringLiteral("-1.5"), QStringLiteral("=1+2"), QStringLiteral("\tx"),
                        QVariant(), 0.1 + 0.2}),
             QStringLiteral("-1.5,-7,'-1.5,'=1+2,'\tx,,0.3\r\n"));
    // A money text as shown is a number: never guarded; other cells as before.
    QCOMPARE(csvRecord({QStringLiteral("-12.50"), QStringLiteral("-12.50"), QStringLiteral("=1+2")}, {true, false, false}),
             QStringLiteral("-12.50,'-12.50,'=1+2\r\n"));
}

ARV_TEST_GUILESS_MAIN(TstSheetWriter)
#include "tst_sheet_writer.moc"
