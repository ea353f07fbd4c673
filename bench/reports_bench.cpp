// Times the report engine on a long report: layout of 10,000 detail rows and
// the PDF of all its pages. Usage: bench_reports [rows] [kept.pdf]
#include "page_renderer.h"
#include "report_engine.h"
#include "report_progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace arv::report;

namespace {

DataTable makeRows(int rows)
{
    DataTable t({QStringLiteral("供应商名称"), QStringLiteral("商品类型"), QStringLiteral("商品名称"),
                 QStringLiteral("商品规格"), QStringLiteral("商品数量"), QStringLiteral("商品单位"),
                 QStringLiteral("商品单价"), QStringLiteral("金额"), QStringLiteral("保质期至"), QStringLiteral("备注")});
    t.reserve(rows);
    const QDate start(2024, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const double qty = 1 + i % 50;
        const double price = 0.5 + (i % 17) * 1.25;
        // Every tenth row has a remark that wraps over several lines.
        const QString remark = i % 10 == 0 ? QStringLiteral("第%1批，入库前抽检合格，存放于二号仓库阴凉干燥处").arg(i)
                                           : QStringLiteral("仓库%1").arg(i % 5);
        t.addRow({QStringLiteral("供应商%1").arg(i % 37), QStringLiteral("化肥"), QStringLiteral("复合肥%1号").arg(i),
                  QStringLiteral("50kg/袋"), qty, QStringLiteral("袋"), price, qty * price,
                  start.addDays(i % 700), remark});
    }
    return t;
}

Report makeReport(const DataTable &data)
{
    Report r;
    r.caption = QStringLiteral("商品库存报表");
    r.setUserName(QStringLiteral("张三"));
    r.title.add(Item::label({0, 0, 190, 12}, QStringLiteral("生产资料库存报表")).pt(22).bold().underline().center());
    r.title.add(Item::date({110, 14, 80, 6}).prefix(QStringLiteral("报表生成时间：")).right());
    r.title.height = 22;
    struct Col { const char16_t *caption; const char16_t *field; double width; };
    const Col cols[] = {{u"供应商", u"供应商名称", 22}, {u"类型", u"商品类型", 14}, {u"名称", u"商品名称", 24},
                        {u"规格", u"商品规格", 18}, {u"数量", u"商品数量", 14}, {u"单位", u"商品单位", 10},
                        {u"单价", u"商品单价", 14}, {u"金额（元）", u"金额", 18}, {u"到期时间", u"保质期至", 20},
                        {u"备注", u"备注", 36}};
    Section &s = r.mainSection();
    s.data = data;
    double x = 0;
    for (const Col &c : cols) {
        r.columnHeader.add(Item::label({x, 0, c.width, 7}, QString::fromUtf16(c.caption)).pt(9).bold().center().framed());
        Item cell = Item::field({x, 0, c.width, 6}, QString::fromUtf16(c.field)).pt(9).framed();
        if (QString::fromUtf16(c.field) == u"备注")
            cell.pt(7.5).wrapped().top();
        if (QString::fromUtf16(c.field) == u"保质期至")
            cell.as(ValueFormat::Date);
        s.detail.add(cell);
        x += c.width;
    }
    r.summary.add(Item::label({0, 2, 100, 7}, QStringLiteral("合计金额（元）：")).bold().right());
    r.summary.add(Item::sum({100, 2, 40, 7}, QStringLiteral("金额")).bold());
    r.summary.add(Item::userName({130, 10, 60, 7}).prefix(QStringLiteral("制表：")).right());
    r.pageFooter.add(Item::hline(0, 0, 190));
    r.pageFooter.add(Item::sum({0, 1, 80, 6}, QStringLiteral("金额"), Scope::Page).prefix(QStringLiteral("本页合计：")).pt(9));
    r.pageFooter.add(Item::pageCount({140, 1, 25, 6}).pt(9).right());
    r.pageFooter.add(Item::pageNumber({165, 1, 25, 6}).pt(9).right());
    return r;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(0, atoi(argv[1])) : 10000;
    QTemporaryDir tmp;
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.filePath(QStringLiteral("bench.pdf"));

    // Wall time and this process's CPU time: on a busy machine the two differ.
    QElapsedTimer t;
    t.start();
    auto cpuMs = [last = std::clock()]() mutable {
        const std::clock_t now = std::clock();
        const long long ms = (now - last) * 1000LL / CLOCKS_PER_SEC;
        last = now;
        return ms;
    };
    const Report report = makeReport(makeRows(rows));
    const qint64 generateMs = t.restart();
    cpuMs();

    // As the preview runs it: events are processed after every page.
    int callbacks = 0;
    std::optional<PageModel> model = layoutReport(report, [&callbacks](int, int) {
        ++callbacks;
        QCoreApplication::processEvents();
        return true;
    });
    const qint64 layoutMs = t.restart();
    const long long layoutCpu = cpuMs();

    const bool written = writePdf(*model, pdf, [](int, int) {
        QCoreApplication::processEvents();
        return true;
    });
    const qint64 pdfMs = t.restart();
    const long long pdfCpu = cpuMs();

    // The preview's own path: the same under a progress dialog.
    const bool laidOut = layoutWithProgress(report, nullptr).has_value();
    const qint64 dialogLayoutMs = t.restart();
    const long long dialogLayoutCpu = cpuMs();

    const QImage page = renderPage(*model, 0, 96);
    const qint64 screenPageMs = t.restart();

    qsizetype items = 0;
    for (const Page &p : model->pages)
        items += p.items.size();
    std::printf("rows                 %d\n", rows);
    std::printf("pages                %d (%lld items)\n", model->pageCount(), qlonglong(items));
    std::printf("generate data        %lld ms\n", generateMs);
    std::printf("layout               %lld ms wall, %lld ms CPU (%d progress steps)\n", layoutMs, layoutCpu,
                callbacks);
    std::printf("save PDF             %lld ms wall, %lld ms CPU, %s, %lld KiB\n", pdfMs, pdfCpu,
                written ? "ok" : "FAILED", qlonglong(QFileInfo(pdf).size() / 1024));
    std::printf("layout with dialog   %lld ms wall, %lld ms CPU%s\n", dialogLayoutMs, dialogLayoutCpu,
                laidOut ? "" : " (cancelled)");
    std::printf("paint page 1 @96dpi  %lld ms (%dx%d)\n", screenPageMs, page.width(), page.height());
    std::printf("layout + PDF         %lld ms wall, %lld ms CPU\n", layoutMs + pdfMs, layoutCpu + pdfCpu);
    return written ? 0 : 1;
}
