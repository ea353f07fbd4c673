/*
 * Checks the personnel record print-out and the payroll sheet by laying them out in memory with
 * layoutReport and inspecting the resulting pages, bands and items; pdfReadBack also reads the
 * text back from the PDF. The rows are built by hand as RowSets, so no database is used.
 * records(n) makes n alike employees with IDs from 101 upward, and salaries() makes two salary
 * rows whose amounts include fractions. The captions of the range come from staffRange, either
 * with no place at all or with a place built by placeRange. Every print-out is stamped with the
 * fixed kPrintedAt, so its date text can be compared.
 */
#include <QProcess>
#include <QTemporaryDir>
#include "test_main.h"

#include "page_renderer.h"
#include "personnel/payroll_printout.h"
#include "personnel/personnel_printout.h"
#include "report_engine.h"
#include "pdf_text.h"

using namespace arv;
using namespace arv::report;

namespace {
using test::pdfText;


const QDateTime kPrintedAt(QDate(2024, 5, 20), QTime(9, 30));

// The column order shared by records() and the tests of the empty list. The values of each row
// follow it.
const QStringList kRecordColumns{"ID", "姓名", "性别", "出生年月", "所属类型", "所属单位",
                                 "所属部门", "职务", "职称", "学历", "身份证"};

RowSet records(int count)
{
    RowSet t{kRecordColumns, {}};
    // The IDs are 100 + i, so the first record is 101. recordsPage relies on that to show that the
    // ID is not printed.
    for (int i = 1; i <= count; ++i)
        t.rows.append(QVariantList{qlonglong(100 + i), QStringLiteral("职工%1").arg(i), QStringLiteral("女"), QStringLiteral("1990-01-01"),
                  QStringLiteral("在职正式职工"), QStringLiteral("Tilwen科技"), QStringLiteral("财务部"), QStringLiteral("会计"),
                  QStringLiteral("助理会计师"), QStringLiteral("本科"), QStringLiteral("63010290010100X")});
    return t;
}

RowSet salaries()
{
    QStringList columns{"姓名", "所属类型", "所属单位", "所属部门", "基础工资", "岗位工资", "加班工资",
                        "住房补贴", "效益工资", "地区补贴", "工龄工资", "其他1", "其他2", "医疗保险扣款",
                        "住房公积金扣款", "养老保险扣款", "其他扣款", "发放工资时间", "应发工资", "应扣工资", "实发工资"};
    RowSet t{columns, {}};
    // Gross 3700 = 3000 + 500 + 200, deductions 250 = 100 + 50 + 80 + 20, net 3450. The second row
    // has gross 1234.8, deductions 0.25 and net 1234.55. These fractions show whether amounts
    // print as stored or rounded.
    t.rows.append(QVariantList{QStringLiteral("王强"), QStringLiteral("在职临时职工"), QStringLiteral("Tilwen科技"), QStringLiteral("财务部"),
              3000.0, 500.0, 200.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 100.0, 50.0, 80.0, 20.0,
              QStringLiteral("2024-05-20 00:00:00"), 3700.0, 250.0, 3450.0});
    t.rows.append(QVariantList{QStringLiteral("李梅"), QStringLiteral("在职临时职工"), QStringLiteral("Tilwen科技"), QStringLiteral("财务部"),
              1234.5, 0.1, 0.2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.25,
              QStringLiteral("2024-05-20 00:00:00"), 1234.8, 0.25, 1234.55});
    return t;
}

// The captions of a list filtered on a place (the unit plays no part).
StaffRange placeRange(const QString& type, const QString& department)
{
    // StaffPlace takes the unit, then the department, then the type, while this helper takes the
    // type first.
    return staffRange(StaffPlace{QStringLiteral("种植业"), department, type});
}

// The running numbers printed on a page, top to bottom (the column left of 15 mm from the paper edge).
QStringList numbersOn(const Page& page)
{
    QStringList out;
    // The 编号 caption sits in the same left column as the numbers, so it is dropped and only the
    // running numbers remain.
    for (const PageItem& i : page.itemsOf(BandKind::Detail))
        if (i.kind == PageItem::Kind::Text && i.rect.left() < 15 && i.text != QStringLiteral("编号")) out << i.text;
    return out;
}

}  // namespace

class TstPersonnelReport : public QObject {
    Q_OBJECT
private slots:
    void rangeCaptions_data();
    void rangeCaptions();
    void recordsPage();
    void recordsRunOverPagesWithTitleOnce();
    void emptyListPrintsTitleOnly();
    void runningNumberRestartsAndFollowsListOrder();
    void salarySheet();
    void salarySheetEmpty();
    void pdfReadBack();
    void samplesToLookAt();
};

// An empty type gives 所有人员类型的, and an empty department gives 所有部门人员. A department made only of a
// blank also counts as empty.
void TstPersonnelReport::rangeCaptions_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("typeCaption");
    QTest::addColumn<QString>("departmentCaption");
    QTest::newRow("both empty") << "" << "" << "所有人员类型的" << "所有部门人员";
    QTest::newRow("both chosen") << "在职正式职工" << "办公室" << "类型：在职正式职工" << "部门：办公室";
    QTest::newRow("type only") << "退休职工" << " " << "类型：退休职工" << "所有部门人员";
    QTest::newRow("department only") << "" << "财务部" << "所有人员类型的" << "部门：财务部";
}

void TstPersonnelReport::rangeCaptions()
{
    QFETCH(QString, type);
    QFETCH(QString, department);
    QFETCH(QString, typeCaption);
    QFETCH(QString, departmentCaption);
    const StaffRange r = placeRange(type, department);
    QCOMPARE(r.type, typeCaption);
    QCOMPARE(r.department, departmentCaption);
}

void TstPersonnelReport::recordsPage()
{
    // std::nullopt means no place at all, so both captions read as 'all'.
    const PageModel m = layoutReport(personnelPrintout(records(3), staffRange(std::nullopt), kPrintedAt));
    QCOMPARE(m.caption, QStringLiteral("人事信息档案"));
    QCOMPARE(m.orientation, Orientation::Portrait);
    QCOMPARE(m.pageCount(), 1);
    const Page& p = m.pages.first();
    // The Title band holds, in order, the heading, the print date, the label of the range and the
    // two captions.
    QCOMPARE(p.texts(BandKind::Title), (QStringList{QStringLiteral("人事档案信息"), QStringLiteral("2024-05-20"),
                                                    QStringLiteral("报表范围："), QStringLiteral("所有人员类型的"),
                                                    QStringLiteral("所有部门人员")}));
    // The date at the right of the range line.
    QCOMPARE(p.findText(QStringLiteral("2024-05-20"))->rect.top(), p.findText(QStringLiteral("所有部门人员"))->rect.top());
    const PageItem* title = p.findText(QStringLiteral("人事档案信息"));
    QVERIFY(title->font.bold && title->font.underline);
    QCOMPARE(title->font.pointSize, 22.0);
    // The department caption is drawn in pure green.
    QCOMPARE(p.findText(QStringLiteral("所有部门人员"))->color, QColor(0, 255, 0));
    for (const char* c : {"[姓名]", "[所属类型]", "[所属部门]", "[性别]", "[出生年月]", "[职务]", "[职称]", "[学历]"})
        QVERIFY2(p.containsText(QString::fromUtf8(c)), c);
    QVERIFY(p.containsText(QStringLiteral("助理会计师")));
    // The identity card and the database ID are not printed; the running number is.
    QVERIFY(!p.containsText(QStringLiteral("63010290010100X")));
    // 101 is the first record's ID. With only three records no running number reaches it, so its
    // absence shows that the ID column is not printed.
    QVERIFY(!p.containsText(QStringLiteral("101")));
    QCOMPARE(numbersOn(p), (QStringList{"1", "2", "3"}));
    // No page numbers, no totals.
    QVERIFY(!p.hasBand(BandKind::PageFooter));
    QVERIFY(!p.hasBand(BandKind::Summary));
    // Blocks of 30 mm, one under the other.
    const QList<PageItem> numbers = [&] {
        QList<PageItem> out;
        for (const PageItem& i : p.itemsOf(BandKind::Detail))
            if (i.text == QStringLiteral("编号")) out << i;
        return out;
    }();
    QCOMPARE(numbers.size(), 3);
    // The 编号 captions of successive records are 30 apart. The tolerance of 0.01 allows for
    // floating-point layout.
    QVERIFY(qAbs(numbers[1].rect.top() - numbers[0].rect.top() - 30) < 0.01);
}

// Twenty records need at least three pages. The title band appears on the first page only, no page
// number text appears, and the running numbers continue from 1 to 20 across the pages instead of
// restarting on each page.
void TstPersonnelReport::recordsRunOverPagesWithTitleOnce()
{
    const PageModel m = layoutReport(personnelPrintout(records(20), placeRange(QStringLiteral("在职正式职工"), QStringLiteral("财务部")), kPrintedAt));
    QVERIFY(m.pageCount() >= 3);
    QVERIFY(m.pages[0].containsText(QStringLiteral("类型：在职正式职工")));
    QVERIFY(m.pages[0].containsText(QStringLiteral("部门：财务部")));
    QStringList all;
    for (int i = 0; i < m.pageCount(); ++i) {
        QCOMPARE(m.pages[i].hasBand(BandKind::Title), i == 0);
        QVERIFY(!m.pages[i].containsText(QStringLiteral("第1页")));
        all += numbersOn(m.pages[i]);
    }
    QStringList expected;
    for (int i = 1; i <= 20; ++i) expected << QString::number(i);
    QCOMPARE(all, expected);
}

void TstPersonnelReport::emptyListPrintsTitleOnly()
{
    // An empty list still gives one page, holding the title with its captions and no Detail band.
    const PageModel m = layoutReport(personnelPrintout(RowSet{kRecordColumns, {}}, staffRange(std::nullopt), kPrintedAt));
    QCOMPARE(m.pageCount(), 1);
    QVERIFY(m.pages[0].hasBand(BandKind::Title));
    QVERIFY(!m.pages[0].hasBand(BandKind::Detail));
    QVERIFY(m.pages[0].containsText(QStringLiteral("所有人员类型的")));
}

void TstPersonnelReport::runningNumberRestartsAndFollowsListOrder()
{
    // The list as the screen showed it: sorted the other way round.
    RowSet t{kRecordColumns, {}};
    // Each row carries only an ID and a name, and all the IDs are 1. A numbering of 1, 2, 3
    // therefore comes from the position in the list, not from the ID.
    for (const char* n : {"赵六", "李梅", "王强"}) t.rows.append(QVariantList{qlonglong(1), QString::fromUtf8(n)});
    // Printing twice shows that the numbering starts again at 1 on each print-out instead of going
    // on from the previous one.
    for (int run = 0; run < 2; ++run) {
        const Page p = layoutReport(personnelPrintout(t, staffRange(std::nullopt), kPrintedAt)).pages.first();
        QCOMPARE(numbersOn(p), (QStringList{"1", "2", "3"}));
        const QStringList texts = p.texts(BandKind::Detail);
        QVERIFY(texts.indexOf(QStringLiteral("赵六")) < texts.indexOf(QStringLiteral("李梅")));
        QVERIFY(texts.indexOf(QStringLiteral("李梅")) < texts.indexOf(QStringLiteral("王强")));
    }
}

void TstPersonnelReport::salarySheet()
{
    // Only a type is given, so the department caption reads 'all'.
    const PageModel m = layoutReport(payrollPrintout(salaries(), placeRange(QStringLiteral("在职临时职工"), QString()), kPrintedAt));
    QCOMPARE(m.caption, QStringLiteral("工资表打印"));
    QCOMPARE(m.pageCount(), 1);
    const Page& p = m.pages.first();
    QCOMPARE(p.texts(BandKind::Title), (QStringList{QStringLiteral("工    资    表"), QStringLiteral("2024-05-20"),
                                                    QStringLiteral("报表范围："), QStringLiteral("类型：在职临时职工"),
                                                    QStringLiteral("所有部门人员")}));
    for (const char* c : {"姓名:", "应发工资", "扣款", "基础工资", "岗位工资", "加班工资", "住房补贴", "效益工资",
                          "地区补贴", "工龄工资", "其他1", "其他2", "医疗保险", "住房公积金", "养老保险", "其他扣款",
                          "应发工资合计:", "扣发工资:", "实际应发工资：", "元人民币"})
        QVERIFY2(p.containsText(QString::fromUtf8(c)), c);
    const QStringList d = p.texts(BandKind::Detail);
    // Amounts as stored, in the general number format, in list order.
    QVERIFY(d.indexOf(QStringLiteral("王强")) < d.indexOf(QStringLiteral("李梅")));
    // Amounts appear in the general number format: 3000 rather than 3000.00, and 1234.55 without
    // rounding.
    for (const char* v : {"3000", "3700", "250", "3450", "1234.5", "0.1", "1234.8", "1234.55"})
        QVERIFY2(d.contains(QString::fromUtf8(v)), v);
    QVERIFY(!d.contains(QStringLiteral("3000.00")));
    // Each salary row prints one 姓名: label, so two rows give two labels.
    QCOMPARE(d.count(QStringLiteral("姓名:")), 2);
    QVERIFY(p.findText(QStringLiteral("实际应发工资："))->font.bold);
}

void TstPersonnelReport::salarySheetEmpty()
{
    const RowSet empty{salaries().columns, {}};
    // An empty salary list gives one page with the title and no Detail band.
    const PageModel m = layoutReport(payrollPrintout(empty, staffRange(std::nullopt), kPrintedAt));
    QCOMPARE(m.pageCount(), 1);
    QVERIFY(!m.pages[0].hasBand(BandKind::Detail));
    QVERIFY(m.pages[0].containsText(QStringLiteral("工    资    表")));
}

void TstPersonnelReport::pdfReadBack()
{
    // ::records names the free function, because the local variable records hides it.
    const QString records = pdfText(layoutReport(personnelPrintout(::records(2), placeRange({}, QStringLiteral("财务部")), kPrintedAt)));
    for (const char* t : {"人事档案信息", "报表范围：", "所有人员类型的", "部门：财务部", "职工1", "职工2", "[出生年月]", "2024-05-20"})
        QVERIFY2(records.contains(QString::fromUtf8(t)), t);
    const QString sheet = pdfText(layoutReport(payrollPrintout(salaries(), staffRange(std::nullopt), kPrintedAt)));
    // The spaced title is checked character by character, which holds whatever spacing the
    // extracted text keeps.
    for (const char* t : {"工", "资", "表", "王强", "李梅", "实际应发工资：", "3450", "1234.55", "元人民币"})
        QVERIFY2(sheet.contains(QString::fromUtf8(t)), t);
}

void TstPersonnelReport::samplesToLookAt()
{
    const QString dir = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    // Without the variable the test is skipped, so ordinary runs write no files.
    if (dir.isEmpty()) QSKIP("set ARV_SCREENSHOT_DIR to write the print-outs as PDF");
    QVERIFY(writePdf(layoutReport(personnelPrintout(records(12), staffRange(std::nullopt), kPrintedAt)), dir + QStringLiteral("/personnel_records.pdf")));
    QVERIFY(writePdf(layoutReport(payrollPrintout(salaries(), placeRange(QStringLiteral("在职临时职工"), QStringLiteral("财务部")), kPrintedAt)),
                     dir + QStringLiteral("/payroll_sheet.pdf")));
}

ARV_TEST_MAIN(TstPersonnelReport)
#include "tst_personnel_printouts.moc"
