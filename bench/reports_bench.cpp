// The funds detail report ("资金明细汇总报表") to PDF at a given ledger size:
// time and peak memory (VmHWM). Rows come from a SQLite ledger either fetched
// as printed (forward-only query, two rows kept) or fetched whole first into a
// RowSet, as a screen holds its list. The raw engine's time to read the same
// rows is printed beside. Each size runs in its own process (peak memory is
// per process):
//   bench_reports ROWS [stream|rowset] [kept.pdf]
#include "finance/funds_detail_printout.h"
#include "page_renderer.h"
#include "report_engine.h"
#include "report_progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace arv;
using namespace arv::report;

namespace {

const QString kSelect = QStringLiteral("SELECT 类型, 金额, 时间, 备注 FROM zj ORDER BY ID DESC");

long peakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void fillLedger(QSqlDatabase &db, int rows)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE zj (ID INTEGER PRIMARY KEY, 类型 TEXT, 金额 REAL, 时间 TEXT, 备注 TEXT)"));
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO zj (类型, 金额, 时间, 备注) VALUES (?, ?, ?, ?)"));
    const QDate start(2020, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const bool income = i % 4 == 0;
        q.addBindValue(income ? QStringLiteral("产品销售额") : QStringLiteral("购买其它生产资料"));
        q.addBindValue(income ? 1000.0 + i % 97 : -(12.5 + i % 31));
        q.addBindValue(QString(start.addDays(i / 200).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")));
        // Every tenth remark wraps over two lines.
        q.addBindValue(i % 10 == 0 ? QStringLiteral("第%1笔，经办人核对无误后入账，凭证存于财务室档案柜").arg(i)
                                   : QStringLiteral("凭证%1").arg(i));
        q.exec();
    }
    db.commit();
}

// Rows read as the report asks for them: a forward-only query, re-run when a
// pass starts again from the first row. Keeps the current and previous row.
class QueryRows : public RowSource {
public:
    QueryRows(QSqlDatabase db, int rows) : db_(std::move(db)), rows_(rows) {}
    int rowCount() const override { return rows_; }
    int columnIndex(const QString &name) const override
    {
        static const QStringList columns{QStringLiteral("类型"), QStringLiteral("金额"), QStringLiteral("时间"),
                                         QStringLiteral("备注")};
        return int(columns.indexOf(name));
    }
    QVariant value(int row, int column) const override
    {
        if (row < 0 || row >= rows_ || column < 0)
            return {};
        if (row == at_ - 1)
            return previous_.value(column);
        if (row < at_) {
            query_ = QSqlQuery(db_);
            query_.setForwardOnly(true);
            query_.exec(kSelect);
            at_ = -1;
        }
        while (at_ < row && query_.next()) {
            previous_ = std::move(current_);
            current_ = {query_.value(0), query_.value(1), query_.value(2), query_.value(3)};
            ++at_;
        }
        return current_.value(column);
    }

private:
    QSqlDatabase db_;
    int rows_;
    mutable QSqlQuery query_;
    mutable int at_ = 1 << 30;  // nothing read yet: the first read runs the query
    mutable QVariantList current_;
    mutable QVariantList previous_;
};

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(0, atoi(argv[1])) : 10000;
    const bool stream = argc <= 2 || QByteArray(argv[2]) != "rowset";
    QTemporaryDir tmp;
    const QString pdf = argc > 3 ? QString::fromLocal8Bit(argv[3]) : tmp.filePath(QStringLiteral("bench.pdf"));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(tmp.filePath(QStringLiteral("ledger.db")));
    if (!db.open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    // Wall time and this process's CPU time: on a busy machine the two differ.
    QElapsedTimer t;
    t.start();
    auto cpuMs = [last = std::clock()]() mutable {
        const std::clock_t now = std::clock();
        const long long ms = (now - last) * 1000LL / CLOCKS_PER_SEC;
        last = now;
        return ms;
    };
    fillLedger(db, rows);
    const qint64 fillMs = t.restart();
    cpuMs();
    const long baseKiB = peakKiB();

    // The raw engine reading the same rows once.
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(kSelect);
        double sum = 0;
        while (q.next())
            sum += q.value(1).toDouble();
        Q_UNUSED(sum);
    }
    const qint64 rawMs = t.restart();
    const long long rawCpu = cpuMs();

    std::shared_ptr<const RowSource> source;
    if (stream) {
        source = std::make_shared<QueryRows>(db, rows);
    } else {
        RowSet rs;
        rs.columns = QStringList{QStringLiteral("类型"), QStringLiteral("金额"), QStringLiteral("时间"), QStringLiteral("备注")};
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(kSelect);
        while (q.next())
            rs.rows.append(QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)});
        source = std::make_shared<RowSetSource>(std::move(rs));
    }
    const qint64 fetchMs = t.restart();
    const long long fetchCpu = cpuMs();

    const Report report = fundsDetailPrintout(source, QStringLiteral("时间范围：所有明细   收支类型：全部"),
                                              QDateTime::currentDateTime());
    // As the preview's "保存" runs it: the counting pass, then the pages, each
    // under the progress dialog (shown after a moment, with 取消).
    int steps = 0;
    std::optional<StreamedReport> streamed;
    {
        ProgressSession session(nullptr, QStringLiteral("正在生成报表…"), rows);
        streamed = StreamedReport::prepare(report, [&](int done, int total) {
            ++steps;
            return session.step(done, total);
        });
    }
    const qint64 countMs = t.restart();
    const long long countCpu = cpuMs();
    bool written = false;
    {
        ProgressSession session(nullptr, QStringLiteral("正在保存…"), streamed->pageCount());
        written = writePdf(*streamed, pdf, [&](int done, int total) {
            ++steps;
            return session.step(done, total);
        });
    }
    const qint64 pdfMs = t.restart();
    const long long pdfCpu = cpuMs();
    // The preview showing a page far into the report.
    const Page last = streamed->page(streamed->pageCount() - 1);
    const qint64 lastPageMs = t.restart();
    const long long lastPageCpu = cpuMs();

    std::printf("rows %d, source %s, pages %d, PDF %s %lld KiB, %d progress steps\n", rows,
                stream ? "stream" : "rowset", streamed->pageCount(), written ? "ok" : "FAILED",
                QFileInfo(pdf).size() / 1024, steps);
    std::printf("  (wall ms / CPU ms)\n");
    std::printf("  fill ledger %lld; raw engine read %lld / %lld; fetch %lld / %lld\n", fillMs, rawMs, rawCpu,
                fetchMs, fetchCpu);
    std::printf("  counting pass %lld / %lld; layout+paint PDF %lld / %lld; report total CPU %lld (%.1fx raw read)\n",
                countMs, countCpu, pdfMs, pdfCpu, fetchCpu + countCpu + pdfCpu,
                rawCpu > 0 ? double(fetchCpu + countCpu + pdfCpu) / double(rawCpu) : 0.0);
    std::printf("  preview of the last page %lld / %lld (%lld items)\n", lastPageMs, lastPageCpu, last.items.size());
    std::printf("  peak RSS %ld MiB (%ld MiB before the report)\n", peakKiB() / 1024, baseKiB / 1024);
    return written ? 0 : 1;
}
