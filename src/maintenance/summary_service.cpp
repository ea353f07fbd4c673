/*
 * Sums the data of several account sets into eleven tabs. Each set is opened for reading on a
 * worker thread and runs every readQueries entry. readSet cuts the funds result down to two
 * columns and adds its income and expense into fen totals. summarize then gathers the results per
 * query and merges rows across sets, either by dropping identical rows or by grouping on some
 * columns and adding others. It sorts where needed and formats the sums and a totals line per tab.
 * The query index, the tab index and the parts index name the same tab, and the column numbers
 * follow each query's column order.
 */
#include "maintenance/summary_service.h"

#include <QHash>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "data/account_set_store.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/money.h"
#include "data/values.h"

namespace arv {

namespace {

// A group's identity: its grouping values, type-tagged so NULL, "" and 0 differ.
QString groupKey(const QVariantList& row, const QList<int>& groupBy)
{
    // Each column adds a tag, its text and a separator, so ("a","bc") and ("ab","c") give
    // different keys.
    QString key;
    for (int c : groupBy) {
        const QVariant& v = row.at(c);
        key += v.isNull() ? QStringLiteral("\x01N") : QStringLiteral("\x01V") + v.toString();
        key += QChar(0x02);
    }
    return key;
}

// How a summed value shows: money with two decimals, anything else in the general format.
QString sumShown(double sum, bool money) { return money ? moneyShown(sum) : formatGeneral(sum); }

// The sum of one column over merged rows; empty text when all are NULL.
QString columnSum(const QList<QVariantList>& rows, int column, bool money = false,
                  const std::function<bool(const QVariantList&)>& keep = {})
{
    // any records whether a non-NULL value was seen, so a column of only NULLs shows empty text
    // rather than 0.
    bool any = false;
    double sum = 0;
    for (const QVariantList& r : rows) {
        // keep filters the rows. For example, the land tab sums rent only over 租入地 rows for the
        // expense.
        if (keep && !keep(r)) continue;
        if (r.at(column).isNull()) continue;
        any = true;
        sum += r.at(column).toDouble();
    }
    return any ? sumShown(sum, money) : QString();
}

const QString kPlantingGroup = QStringLiteral("类型, 名称, 规格, 单位, 种植时间, 采收时间");

// Index of the funds query. Queries from kFirstLastSetOnlyTab onward (9 and 10) are read from the
// last set only.
constexpr int kFundsTab = 5;
constexpr int kFirstLastSetOnlyTab = 9;


// What one account set gives: a result per tab (empty where it is not read)
// and its income and expense in fen.
struct SetRead {
    QList<RowSet> parts;
    std::optional<Fen> income, expense;
};

SetRead readSet(AccountSetStore& store, const QString& name, const QStringList& queries, bool last)
{
    SetRead read;
    const std::unique_ptr<Db> db = store.openToRead(name);
    // Sets other than the last get an empty RowSet for tabs 9 and 10. summarize skips results
    // without columns, so those tabs hold only the last set's rows.
    for (int q = 0; q < queries.size(); ++q) {
        // The damage tabs show the last chosen account set only.
        read.parts << (q >= kFirstLastSetOnlyTab && !last ? RowSet() : db->select(queries.at(q)));
    }
    // The funds tab: its two columns, the income and expense summed apart.
    RowSet& funds = read.parts[kFundsTab];
    // The funds query gives 类型, 金额, 收入 and 支出, and only the first two are kept for display.
    RowSet shown;
    shown.columns = funds.columns.mid(0, 2);
    for (int r = 0; r < funds.size(); ++r) {
        shown.rows.append(QVariantList{funds.value(r, 0), funds.value(r, 1)});
        // value_or(0) starts the sum at the first non-NULL value, so a set with no such rows
        // leaves income unset instead of 0.
        if (!funds.value(r, 2).isNull()) read.income = read.income.value_or(0) + funds.value(r, 2).toLongLong();
        if (!funds.value(r, 3).isNull()) read.expense = read.expense.value_or(0) + funds.value(r, 3).toLongLong();
    }
    funds = std::move(shown);
    return read;
}

// Runs work(0..count-1) on up to as many threads as the machine has cores
// (at least two: most of the time is the engine's), reporting each finished
// item on the calling thread; rethrows the first failure in item order.
void readInParallel(int count, const std::function<void(int)>& work, const std::function<void(int, int)>& progress)
{
    // The thread count is the core count limited to 2 through 4: 8 cores give 4 threads and 1 core
    // gives 2.
    const int threads = std::clamp(QThread::idealThreadCount(), 2, 4);
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0, done = 0;
    // There is one slot per item, so failures are rethrown in item order rather than in the order
    // they finished.
    QList<std::exception_ptr> failures(count);
    std::vector<std::thread> pool;
    // There are never more threads than items, so 3 sets on a 4-thread machine start 3 threads.
    for (int t = 0; t < std::min(threads, count); ++t) {
        pool.emplace_back([&] {
            for (;;) {
                int item;
                {
                    const std::lock_guard<std::mutex> hold(mutex);
                    // Items are claimed under the mutex, so each item is taken exactly once.
                    if (next >= count) return;
                    item = next++;
                }
                try {
                    work(item);
                } catch (...) {
                    // A failing item does not stop its thread, which goes on to claim the next
                    // item.
                    failures[item] = std::current_exception();
                }
                // done counts failed items too, so the reporting loop still reaches count.
                const std::lock_guard<std::mutex> hold(mutex);
                ++done;
                changed.notify_all();
            }
        });
    }
    // A progress report that throws (a cancel) stops the items not yet started.
    std::exception_ptr stopped;
    int reported = 0;
    while (reported < count && !stopped) {
        int now;
        {
            std::unique_lock<std::mutex> hold(mutex);
            // The loop wakes on a finished item or after 100 ms. progress is called after the lock
            // is released, so workers are not held up while it runs.
            changed.wait_for(hold, std::chrono::milliseconds(100), [&] { return done != reported; });
            now = done;
        }
        // Several items finishing between two waits are reported as one jump, for example from 1
        // straight to 3.
        if (progress && now != reported) {
            try {
                progress(now, count);
            } catch (...) {
                stopped = std::current_exception();
            }
        }
        reported = now;
    }
    if (stopped) {
        const std::lock_guard<std::mutex> hold(mutex);
        // Setting next to count makes each worker return at its next claim. Items already running
        // still finish before the join.
        next = count;
    }
    // Every thread is joined before any rethrow, because the workers refer to this function's
    // locals.
    for (std::thread& t : pool) t.join();
    // A cancel is rethrown ahead of any item failure.
    if (stopped) std::rethrow_exception(stopped);
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
}

}  // namespace

// The first row of each group keeps its place and its other columns, and later rows add into the
// sumOf columns. For example, ("租入地",10,500) and ("租入地",5,NULL) give ("租入地",15.0,500).
QList<QVariantList> mergeGroups(const QList<RowSet>& parts, const QList<int>& groupBy, const QList<int>& sumOf)
{
    QList<QVariantList> out;
    QHash<QString, int> index;
    for (const RowSet& part : parts) {
        for (const QVariantList& row : part.rows) {
            const QString key = groupKey(row, groupBy);
            const auto it = index.constFind(key);
            if (it == index.constEnd()) {
                index.insert(key, int(out.size()));
                out << row;
                continue;
            }
            QVariantList& merged = out[*it];
            for (int c : sumOf) {
                if (row.at(c).isNull()) continue;
                // A NULL merged value takes the new value as a double, so a group adds up from its
                // first non-NULL value.
                merged[c] = merged.at(c).isNull() ? QVariant(row.at(c).toDouble())
                                                  : QVariant(merged.at(c).toDouble() + row.at(c).toDouble());
            }
        }
    }
    return out;
}

QList<QVariantList> mergeDistinct(const QList<RowSet>& parts)
{
    // The key columns are taken from the first part, since every part comes from the same query.
    QList<int> all;
    if (!parts.isEmpty())
        for (int c = 0; c < parts.first().columns.size(); ++c) all << c;
    QList<QVariantList> out;
    QSet<QString> seen;
    for (const RowSet& part : parts)
        for (const QVariantList& row : part.rows)
            if (!seen.contains(groupKey(row, all))) {
                seen.insert(groupKey(row, all));
                out << row;
            }
    return out;
}

QStringList SummaryService::tabTitles()
{
    return {QStringLiteral("人员信息"),       QStringLiteral("临工信息"),     QStringLiteral("土地信息"),
            QStringLiteral("生产资料库存信息"), QStringLiteral("产品库存信息"), QStringLiteral("资金信息"),
            QStringLiteral("原始种植信息"),   QStringLiteral("实际调查信息"), QStringLiteral("单株实际信息"),
            QStringLiteral("生产资料损耗"),   QStringLiteral("产品损耗")};
}

// The order matches tabTitles, and summarize picks its group and sum columns by position in these
// SELECT lists.
QStringList SummaryService::readQueries()
{
    return {
        QStringLiteral("SELECT 姓名, 性别, 出生年月, 所属类型, 所属部门, 职务, 职称, 学历 FROM zgxx"),
        QStringLiteral("SELECT 姓名, 性别, 年龄 FROM lg"),
        QStringLiteral("SELECT 土地类型, sum(面积) AS 面积, sum(每生产周期租金) AS 每生产周期租金 FROM td GROUP BY 土地类型"),
        QStringLiteral("SELECT 商品类型, 商品名称, 商品规格, 商品单位, 入库时间, 备注, sum(商品数量) AS 商品数量 FROM sprk "
                       "GROUP BY 商品类型, 商品名称, 商品规格, 商品单位, 入库时间, 备注"),
        QStringLiteral("SELECT 产品类型, 名称, 加工后名称, 单位, 等级, 规格, 入库时间, 保质期至, sum(数量) AS 数量 FROM cprk "
                       "GROUP BY 产品类型, 名称, 加工后名称, 单位, 等级, 规格, 入库时间, 保质期至"),
        // Income and expense from the single rows (a type booked both ways
        // does not cancel out), in the same pass as the sums per type.
        QStringLiteral("SELECT 类型, sum(金额) AS 金额, CAST(SUM(CASE WHEN 金额 > 0 THEN %1 END) AS bigint) AS 收入, "
                       "CAST(SUM(CASE WHEN 金额 < 0 THEN %1 END) AS bigint) AS 支出 FROM zj GROUP BY 类型")
            .arg(fenSql(QStringLiteral("金额"))),
        QStringLiteral("SELECT sum(土地面积) AS 土地面积, %1, sum(数量) AS 数量 FROM cpzz "
                       "WHERE 备注 = '原始种植信息' AND 土地面积 <> 0 GROUP BY %1").arg(kPlantingGroup),
        QStringLiteral("SELECT sum(土地面积) AS 土地面积, %1, sum(数量) AS 数量 FROM cpzz "
                       "WHERE 备注 = '实际信息' AND 土地面积 <> 0 GROUP BY %1").arg(kPlantingGroup),
        QStringLiteral("SELECT 类型, 名称, 规格, sum(数量) AS 数量, 单位, 种植时间, 采收时间 FROM cpzz "
                       "WHERE 备注 = '实际信息' AND 土地面积 = 0 GROUP BY %1").arg(kPlantingGroup),
        QStringLiteral("SELECT 商品类型, 商品名称, 商品单位, 商品单价, 商品规格, 入库时间, sum(商品数量) AS 商品数量 FROM spps "
                       "GROUP BY 商品类型, 商品名称, 商品单位, 商品单价, 商品规格, 入库时间"),
        QStringLiteral("SELECT 产品类型, 名称, 单位, 等级, 规格, 土地, 入库时间, sum(数量) AS 数量 FROM psdj "
                       "GROUP BY 产品类型, 名称, 单位, 等级, 规格, 土地, 入库时间"),
    };
}

QList<SummaryTab> SummaryService::summarize(const QStringList& names, const std::function<void(int, int)>& progress)
{
    // An empty choice is refused before any connection is opened.
    if (names.isEmpty()) throw Refused(noChoiceMessage());
    const QStringList queries = readQueries();
    // One connection per account set; a few sets are read at once, each on
    // its own thread (the engines work while the merge waits).
    std::vector<SetRead> reads(size_t(names.size()));
    // The last name is the one read for the damage tabs. Each thread writes only its own slot of
    // reads, which is sized before the threads start.
    readInParallel(int(names.size()), [&](int i) { reads[size_t(i)] = readSet(m_store, names.at(i), queries, i == names.size() - 1); },
                   progress);
    QList<QList<RowSet>> parts(queries.size());
    std::optional<Fen> income, expense;
    for (SetRead& read : reads) {
        for (int q = 0; q < queries.size(); ++q)
            if (q < read.parts.size() && read.parts[q].columns.size() > 0) parts[q] << std::move(read.parts[q]);
        if (read.income) income = income.value_or(0) + *read.income;
        if (read.expense) expense = expense.value_or(0) + *read.expense;
    }

    const QStringList titles = tabTitles();
    QList<SummaryTab> tabs;
    // Sums are shown as text (money columns with two decimals); a sum over no values as empty text.
    const auto tab = [&](int q, QList<QVariantList> rows, QString totals = {}, const QList<int>& sums = {}) {
        // The header comes from the first part, or is empty when no set gave that tab.
        // isMoneyField on the column name decides the two-decimal form.
        const QStringList columns = parts[q].isEmpty() ? QStringList() : parts[q].first().columns;
        for (QVariantList& r : rows)
            for (int c : sums)
                r[c] = r.at(c).isNull() ? QString() : sumShown(r.at(c).toDouble(), isMoneyField(columns.value(c)));
        SummaryTab t{titles.at(q), columns, std::move(rows), std::move(totals)};
        tabs << t;
    };
    // Staff: 所属类型, then 性别 descending.
    QList<QVariantList> staff = mergeDistinct(parts[0]);
    // Sorts by 所属类型 (column 3) ascending, then by 性别 (column 1) descending. Ties keep the merge
    // order: set order, then query row order.
    std::stable_sort(staff.begin(), staff.end(), [](const QVariantList& a, const QVariantList& b) {
        const int t = QString::compare(a.at(3).toString(), b.at(3).toString());
        return t != 0 ? t < 0 : QString::compare(a.at(1).toString(), b.at(1).toString()) > 0;
    });
    // The head count is the number of distinct rows after the merge.
    tab(0, staff, QStringLiteral("合计人数：%1人").arg(staff.size()));
    QList<QVariantList> workers = mergeDistinct(parts[1]);
    std::stable_sort(workers.begin(), workers.end(), [](const QVariantList& a, const QVariantList& b) {
        return QString::compare(a.at(1).toString(), b.at(1).toString()) > 0;
    });
    tab(1, workers, QStringLiteral("合计人数：%1人").arg(workers.size()));
    // Land is grouped by 土地类型, adding 面积 and the rent column. The rent total is then split by the
    // 租入地 and 租出地 types.
    const QList<QVariantList> land = mergeGroups(parts[2], {0}, {1, 2});
    const auto ofType = [](const QString& type) {
        return [type](const QVariantList& r) { return r.at(0).toString() == type; };
    };
    tab(2, land,
        QStringLiteral("合计土地面积：%1亩    合计租金支出：%2元    合计租金收入：%3元")
            .arg(columnSum(land, 1), columnSum(land, 2, true, ofType(QStringLiteral("租入地"))),
                 columnSum(land, 2, true, ofType(QStringLiteral("租出地")))),
        {1, 2});
    tab(3, mergeGroups(parts[3], {0, 1, 2, 3, 4, 5}, {6}), {}, {6});
    tab(4, mergeGroups(parts[4], {0, 1, 2, 3, 4, 5, 6, 7}, {8}), {}, {8});
    // A missing income or expense shows as empty text, while the balance counts it as 0.
    const Fen in = income.value_or(0), out = expense.value_or(0);
    tab(5, mergeGroups(parts[5], {0}, {1}),
        QStringLiteral("合计收入：%1元    合计支出：%2元      资金结余：%3元")
            .arg(income ? moneyFixedText(in) : QString(), expense ? moneyFixedText(out) : QString(), moneyFixedText(in + out)),
        {1});
    // Tabs 6 and 7 group on the kPlantingGroup columns (1 to 6) and add area (0) and quantity (7).
    const QList<QVariantList> planted = mergeGroups(parts[6], {1, 2, 3, 4, 5, 6}, {0, 7});
    tab(6, planted, QStringLiteral("合计种植面积：%1亩       合计种植数量：%2").arg(columnSum(planted, 0), columnSum(planted, 7)), {0, 7});
    const QList<QVariantList> surveyed = mergeGroups(parts[7], {1, 2, 3, 4, 5, 6}, {0, 7});
    tab(7, surveyed, QStringLiteral("合计调查面积：%1亩       合计实际产量：%2").arg(columnSum(surveyed, 0), columnSum(surveyed, 7)), {0, 7});
    // This query puts 数量 at column 3, so the grouping columns skip it.
    const QList<QVariantList> single = mergeGroups(parts[8], {0, 1, 2, 4, 5, 6}, {3});
    tab(8, single, QStringLiteral("合计实际产量：%1").arg(columnSum(single, 3)), {3});
    // Tabs 9 and 10 merge only the last set's result, so grouping here only reformats the sums.
    tab(9, mergeGroups(parts[9], {0, 1, 2, 3, 4, 5}, {6}), {}, {6});
    tab(10, mergeGroups(parts[10], {0, 1, 2, 3, 4, 5, 6}, {7}), {}, {7});
    return tabs;
}

}  // namespace arv
