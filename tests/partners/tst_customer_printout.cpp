/*
 * Checks the customer list print-out by building row sets of generated customers, passing them
 * through customerPrintout and layoutReport, and inspecting the laid-out pages' texts, fonts,
 * rectangles and bands. All helpers share one fixed print time so the date in the title compares
 * equal on every run. numbersOn picks each block's running number out of the detail band by its
 * position. The tests cover the title block, an empty list, paging over several pages, wrapping of
 * long values, a list filtered through the database, and text read back from a rendered PDF.
 */
#include <QProcess>
#include <QTemporaryDir>
#include "test_main.h"

#include "page_renderer.h"
#include "paged_list_source.h"
#include "partners/customer_printout.h"
#include "partners/customer_service.h"
#include "report_engine.h"
#include "test_db.h"
#include "pdf_text.h"

using namespace arv;
using namespace arv::report;
using namespace arv::test;

namespace {
using test::pdfText;


// Fixed print time so the date printed in the title is known in advance.
const QDateTime kPrintedAt(QDate(2024, 5, 20), QTime(9, 30));

// Each row holds the 15 service values followed by a row key of 900 + i. With count 2 the keys are
// 901 and 902, and titleAndBlocks checks that they never print. The address can be overridden to
// test wrapping.
RowSet customers(int count, const QString& address = QStringLiteral("贵阳市南明区"))
{
    RowSet t{CustomerService::columns(), {}};
    // The key column goes after the service's columns, matching the trailing qlonglong of every
    // row. Value index 5 is the wants text, which longValuesWrapInsideTheirBlock replaces.
    t.columns << QStringLiteral("rid");
    for (int i = 1; i <= count; ++i)
        t.rows.append(QVariantList{QStringLiteral("客户%1").arg(i), QStringLiteral("男"), QStringLiteral("45"),
                                   QStringLiteral("采购经理"), QStringLiteral("绿源果蔬"), QStringLiteral("苹果20吨"),
                                   QStringLiteral("0851-8888123"), QStringLiteral("13800000001"), address,
                                   QStringLiteral("批发客户"), QStringLiteral("10001"), QStringLiteral("私营企业"),
                                   QStringLiteral("zs@example.com"), QStringLiteral("550001"), QStringLiteral("钓鱼"),
                                   qlonglong(900 + i)});
    return t;
}

PageModel laidOut(const RowSet& rows, const QString& range = QStringLiteral("所有客户"))
{
    // The row set is wrapped in a RowSetSource. The report gets the given range text and the fixed
    // print time, and is laid out into pages.
    return layoutReport(customerPrintout(std::make_shared<RowSetSource>(rows), range, kPrintedAt));
}

// The running numbers of a page, top to bottom (left of the first caption column).
QStringList numbersOn(const Page& page)
{
    QStringList out;
    for (const PageItem& i : page.itemsOf(BandKind::Detail))
        if (i.kind == PageItem::Kind::Text && i.rect.left() < 25 && i.text != QStringLiteral("编号")) out << i.text;
    return out;
}

}  // namespace

class TstCustomerPrintout : public QObject {
    Q_OBJECT
private slots:
    void titleAndBlocks();
    void emptyListPrintsTheTitle();
    void manyCustomersRunOverPages();
    void longValuesWrapInsideTheirBlock();
    void printsTheFilteredListInItsOrder();
    void pdfReadBack();
};

void TstCustomerPrintout::titleAndBlocks()
{
    // Only a unit type is given, so the range text holds just the unit-type part.
    const PageModel m = laidOut(customers(2), CustomerService::rangeText(QStringLiteral("私营企业"), QString()));
    QCOMPARE(m.caption, QStringLiteral("客户信息列表"));
    QCOMPARE(m.orientation, Orientation::Portrait);
    QCOMPARE(m.pageCount(), 1);
    const Page& p = m.pages.first();
    // The title band holds, in this order, the caption, the printed date, the range label and the
    // range text.
    QCOMPARE(p.texts(BandKind::Title), (QStringList{"客户信息列表", "2024-05-20", "报表范围：", "单位类型：私营企业"}));
    QCOMPARE(p.findText(QStringLiteral("客户信息列表"))->font.pointSize, 22.0);
    const QStringList captions{"[姓名]", "[性别]", "[年龄]", "[职务]", "[单位名称]", "[客户类型]", "[单位类型]", "[QQ]",
                               "[电子邮件]", "[联系地址]", "[邮编]", "[爱好]", "[手机]", "[固定电话]", "[求购信息]"};
    const QStringList d = p.texts(BandKind::Detail);
    // Each caption appears once per customer block, so twice for two customers.
    for (const QString& c : captions) QCOMPARE(d.count(c), 2);
    // Captions in rows of four, in this order, each above its value.
    const PageItem* name = p.findText(QStringLiteral("[姓名]"));
    const PageItem* post = p.findText(QStringLiteral("[职务]"));
    const PageItem* company = p.findText(QStringLiteral("[单位名称]"));
    const PageItem* wants = p.findText(QStringLiteral("[求购信息]"));
    // The name and post captions share a row with the post to the right, and the company caption
    // starts the next row at the same left edge. Together these show four captions per row.
    QCOMPARE(name->rect.top(), post->rect.top());
    QVERIFY(name->rect.left() < post->rect.left());
    QVERIFY(company->rect.top() > name->rect.top());
    QCOMPARE(company->rect.left(), name->rect.left());
    QVERIFY(wants->rect.top() > p.findText(QStringLiteral("[联系地址]"))->rect.top());
    // The value of a caption lies below it.
    QVERIFY(p.findText(QStringLiteral("客户1"))->rect.top() > name->rect.top());
    for (const char* v : {"0851-8888123", "zs@example.com", "苹果20吨", "批发客户", "550001"})
        QVERIFY2(d.contains(QString::fromUtf8(v)), v);
    QCOMPARE(numbersOn(p), (QStringList{"1", "2"}));
    // The row key is never printed, nor page numbers.
    QVERIFY(!p.containsText(QStringLiteral("901")));
    QVERIFY(!p.hasBand(BandKind::PageFooter));
}

void TstCustomerPrintout::emptyListPrintsTheTitle()
{
    const PageModel m = laidOut(customers(0));
    QCOMPARE(m.pageCount(), 1);
    QVERIFY(m.pages[0].hasBand(BandKind::Title));
    QVERIFY(!m.pages[0].hasBand(BandKind::Detail));
    QVERIFY(m.pages[0].containsText(QStringLiteral("所有客户")));
}

void TstCustomerPrintout::manyCustomersRunOverPages()
{
    // Ten blocks do not fit on one portrait page, so at least three pages are expected.
    const PageModel m = laidOut(customers(10));
    QVERIFY(m.pageCount() >= 3);
    QStringList all;
    for (int i = 0; i < m.pageCount(); ++i) {
        // The title band appears only on the first page.
        QCOMPARE(m.pages[i].hasBand(BandKind::Title), i == 0);
        all += numbersOn(m.pages[i]);
    }
    QStringList expected;
    for (int i = 1; i <= 10; ++i) expected << QString::number(i);
    // Numbers continue from page to page as 1 to 10, with no restart or repeat.
    QCOMPARE(all, expected);
}

void TstCustomerPrintout::longValuesWrapInsideTheirBlock()
{
    // A full 地址 (50 characters) and a full 求购信息 print completely, never over the next row or block.
    RowSet rows = customers(2, QString(50, QChar(u'址')));
    // Column 5 of the first row is its wants value, which is made 50 characters long here.
    rows.rows.setCell(0, 5, QString(50, QChar(u'购')));
    const Page p = laidOut(rows).pages.first();
    const PageItem* address = p.findText(QString(50, QChar(u'址')));
    QVERIFY(address);
    QVERIFY(address->wrap);
    // The wrapped address must end above the next caption row of its block. The 0.01 absorbs
    // floating-point rounding of the rectangles.
    QVERIFY(address->rect.bottom() <= p.findText(QStringLiteral("[手机]"))->rect.top() + 0.01);
    const PageItem* wants = p.findText(QString(50, QChar(u'购')));
    QVERIFY(wants);
    const QList<PageItem> detail = p.itemsOf(BandKind::Detail);
    double secondNumberTop = 0;
    for (const PageItem& i : detail)
        if (i.text == QStringLiteral("编号") && i.rect.top() > address->rect.top()) secondNumberTop = i.rect.top();
    QVERIFY(secondNumberTop > 0);
    QVERIFY(wants->rect.bottom() < secondNumberTop);
    // The closing rule of the first block lies under its grown last row.
    bool ruleBetween = false;
    for (const PageItem& i : detail)
        if (i.kind == PageItem::Kind::Line && i.rect.top() >= wants->rect.bottom() - 0.01 && i.rect.top() < secondNumberTop)
            ruleBetween = true;
    QVERIFY(ruleBetween);
}

void TstCustomerPrintout::printsTheFilteredListInItsOrder()
{
    // This test writes customers through CustomerService into a real account set, so it is guarded
    // by the engine macro.
    ARV_REQUIRE_ENGINE();
    TestAccountSet set;
    Session s = set.session();
    CustomerService service(s);
    for (const char* n : {"张三", "李四", "王五"}) {
        CustomerInput in;
        in.name = QString::fromUtf8(n);
        // The const char* is compared by content through QByteArray, so exactly one of the three
        // names gets the other type.
        in.customerType = n == QByteArray("李四") ? QStringLiteral("零售客户") : QStringLiteral("批发客户");
        service.add(in);
    }
    // The filter selects by customer type only, so the unit-type value is left empty.
    auto list = service.customers({CustomerFilter::By::CustomerType, {}, QStringLiteral("批发客户")});
    // PagedListSource feeds the report straight from the service's paged result rather than from a
    // prepared row set.
    const PageModel m = layoutReport(customerPrintout(std::make_shared<PagedListSource>(list),
                                                      CustomerService::rangeText({}, QStringLiteral("批发客户")), kPrintedAt));
    const QStringList d = m.pages.first().texts(BandKind::Detail);
    QVERIFY(d.contains(QStringLiteral("张三")) && d.contains(QStringLiteral("王五")));
    QVERIFY(!d.contains(QStringLiteral("李四")));
    // Rows keep the order in which they were added.
    QVERIFY(d.indexOf(QStringLiteral("张三")) < d.indexOf(QStringLiteral("王五")));
    QVERIFY(m.pages.first().containsText(QStringLiteral("客户类型：批发客户")));
}

void TstCustomerPrintout::pdfReadBack()
{
    // Both types are given, so the range text has both parts.
    const QString text = pdfText(laidOut(customers(2), CustomerService::rangeText(QStringLiteral("国有企业"),
                                                                                  QStringLiteral("批发客户"))));
    for (const char* t : {"客户信息列表", "报表范围：", "单位类型：国有企业", "客户类型：批发客户", "客户1", "客户2",
                          "[联系地址]", "[求购信息]", "0851-8888123", "2024-05-20", "编号"})
        QVERIFY2(text.contains(QString::fromUtf8(t)), t);
    const QString dir = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    // Only when the environment variable names a directory does the test write a five-customer PDF
    // there, for inspection; otherwise it writes no file.
    if (!dir.isEmpty()) QVERIFY(writePdf(laidOut(customers(5)), dir + QStringLiteral("/customer_list.pdf")));
}

ARV_TEST_MAIN(TstCustomerPrintout)
#include "tst_customer_printout.moc"
