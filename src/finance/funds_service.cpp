/*
 * Holds the funds rules behind the 资金分析 screen. These cover the choice lists and messages, a
 * permission check on every read and write, and the totals, balance and pie of a refresh or a
 * 查看明细. They also cover the per-type summary, and bookings and deletions through FundsLedger. A
 * refresh uses the ledger's kept totals and write count, while a view or summary sums the filtered
 * zj rows in whole fen with SQL and turns them into text or yuan. Each FundsService is built over
 * one Session and its Db.
 */
#include "finance/funds_service.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "data/db.h"
#include "data/errors.h"
#include "data/money.h"
#include "data/rights.h"
#include "data/session.h"
#include "data/values.h"
#include "finance/funds_ledger.h"
#include "finance/funds_list.h"

namespace arv {

namespace {

// Sums in whole fen (the money rule); a sum over no rows is NULL.
const QString kSums = QStringLiteral("SELECT CAST(SUM(CASE WHEN 金额 > 0 THEN %1 END) AS bigint), "
                                     "CAST(SUM(CASE WHEN 金额 < 0 THEN %1 END) AS bigint) FROM zj")
                          .arg(fenSql(QStringLiteral("金额")));

// A sum over no rows shows as empty text, as the totals line does.
QString sumText(const QVariant& fen) { return fen.isNull() ? QString() : moneyFixedText(fen.toLongLong()); }
// Expense sums are negative in zj, so they are shown negated; for example, -1250 fen is shown as
// moneyFixedText(1250).
QString negatedSumText(const QVariant& fen) { return fen.isNull() ? QString() : moneyFixedText(-fen.toLongLong()); }
// The kept totals: a total of 0 fen means there was no row of its sign.
QString keptText(Fen fen) { return fen == 0 ? QString() : moneyFixedText(fen); }

using Where = FundsWhere;

Where whereOf(const FundsFilter& f, FundsKind kind) { return fundsWhere(f, kind); }

QString rangeText(const FundsFilter& f, const QString& all)
{
    // A period runs from "from" to "to", inclusive, the same days fundsWhere selects.
    return f.range == FundsRange::All ? all : dateText(f.from) + QStringLiteral("至") + dateText(f.to);
}

void sortByType(QList<SummaryLine>& lines, bool descending)
{
    // The Chinese-locale collator orders types by Chinese sort order rather than by code point;
    // the stable sort keeps the query order for equal types.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    std::stable_sort(lines.begin(), lines.end(), [&](const SummaryLine& a, const SummaryLine& b) {
        const int c = collator.compare(a.type, b.type);
        return descending ? c > 0 : c < 0;
    });
}

// Per-type sums (in whole fen) of the selected rows, ordered by type in Chinese collation.
QList<SummaryLine> sumsByType(const Db& db, const Where& w, bool descending)
{
    // fenSql is applied to each row inside SUM, so every amount is in whole fen before it is
    // added; the total is then converted to yuan.
    const RowSet rs = db.select(QStringLiteral("SELECT 类型, CAST(SUM(%1) AS bigint) FROM zj").arg(fenSql(QStringLiteral("金额"))) +
                                    w.sql + QStringLiteral(" GROUP BY 类型"),
                                w.params);
    QList<SummaryLine> lines;
    for (int r = 0; r < rs.size(); ++r)
        lines << SummaryLine{rs.value(r, 0).toString(), toYuan(rs.value(r, 1).toLongLong())};
    sortByType(lines, descending);
    return lines;
}

BalanceLine balanceOf(Fen balance)
{
    // Exactly 0 counts as overspent.
    if (balance > 0) return {QStringLiteral("目前结余") + moneyFixedText(balance) + QStringLiteral("元"), false};
    return {QStringLiteral("目前超支") + moneyFixedText(-balance) + QStringLiteral("元"), true};
}

}  // namespace

QString PieData::markText(int slice) const
{
    // The whole is the sum of absolute values. For example, slices of 30 and 10 give 75% and 25%
    // (".0" is dropped), and 2 out of 3 gives 66.7%.
    double whole = 0;
    for (const PieSlice& s : slices) whole += std::fabs(s.value);
    // When all slices are zero the share is 0, so there is no division by zero.
    const double share = whole > 0 ? std::fabs(slices.at(slice).value) / whole * 100 : 0;
    QString pct = QString::number(share, 'f', 1);
    if (pct.endsWith(QStringLiteral(".0"))) pct.chop(2);
    return slices.at(slice).label + QLatin1Char(' ') + pct + QLatin1Char('%');
}

// m_db is taken from session.db at construction, so the session must already hold a database.
FundsService::FundsService(Session& session) : m_session(session), m_db(*session.db) {}

QStringList FundsService::rangeChoices() { return {QStringLiteral("全部"), QStringLiteral("时间段")}; }

QStringList FundsService::kindChoices()
{
    return {QStringLiteral("全部"), QStringLiteral("收入"), QStringLiteral("支出")};
}

QStringList FundsService::incomeSources()
{
    return {QStringLiteral("原始资金"), QStringLiteral("上级拨款"), QStringLiteral("产品销售额"),
            QStringLiteral("副产品销售"), QStringLiteral("其它")};
}

QStringList FundsService::expensePurposes()
{
    return {QStringLiteral("购买其它生产资料"), QStringLiteral("购买工具"), QStringLiteral("购买机械"),
            QStringLiteral("购买车辆"), QStringLiteral("购买建筑材料"), QStringLiteral("购买办公设备"),
            QStringLiteral("购买劳保用品"), QStringLiteral("购买耗材"), QStringLiteral("交纳医疗保险"),
            QStringLiteral("交纳住房公积金"), QStringLiteral("交纳养老保险金"), QStringLiteral("交纳失业保险金"),
            QStringLiteral("交纳税款"), QStringLiteral("基础建设"), QStringLiteral("支付差费"),
            QStringLiteral("支付交通费"), QStringLiteral("支付通讯费"), QStringLiteral("支付公关费用"),
            QStringLiteral("其它")};
}

QString FundsService::initialIncomeSource() { return QStringLiteral("原始资金"); }
QString FundsService::initialExpensePurpose() { return QStringLiteral("购买生产资料"); }
QString FundsService::incompleteMessage() { return QStringLiteral("请填写全部信息！"); }
QString FundsService::nothingSelectedMessage() { return QStringLiteral("请选择要删除的条目！"); }
QString FundsService::noPermissionMessage() { return rightRefusal(Right::Funds); }
QString FundsService::deleteTitle() { return QStringLiteral("你确定？"); }
QString FundsService::deleteQuestion() { return QStringLiteral("确定删除吗？"); }

QString FundsService::pieHint()
{
    return QStringLiteral("请在\"资金明细\"选择收或支情况，否则系统无法显示比例图！");
}

void FundsService::requirePermission() const
{
    requireRight(m_session, Right::Funds);
}

BalanceLine FundsService::balanceLine()
{
    requirePermission();
    return balanceOf(FundsLedger(m_db).totals().balanceFen());
}

// The screen compares this write count with its own to tell whether its display is stale.
qint64 FundsService::ledgerStamp()
{
    requirePermission();
    return FundsLedger(m_db).writeCount();
}

FundsRefresh FundsService::refresh()
{
    requirePermission();
    FundsRefresh r;
    // The kept totals: no pass over the ledger; the list is paged by the screen.
    FundsLedger ledger(m_db);
    r.stamp = ledger.writeCount();
    const FundsTotals t = ledger.totals();
    r.totalsLine = QStringLiteral("收入：") + keptText(t.incomeFen) + QStringLiteral("   支出：") + keptText(t.expenseFen);
    r.balance = balanceOf(t.balanceFen());
    r.pie.title = pieHint();
    // With no single sign chosen there is nothing to split, so only the hint title shows.
    r.pie.visible = false;
    r.to = m_session.today();
    // The default period is the seven days back to today.
    r.from = r.to.addDays(-7);
    return r;
}

FundsView FundsService::view(const FundsFilter& filter)
{
    requirePermission();
    FundsView v;
    // The balance line shows the whole ledger as it is now, like the rows beside it.
    FundsLedger ledger(m_db);
    v.stamp = ledger.writeCount();
    v.balance = balanceOf(ledger.totals().balanceFen());

    // The sums ignore the kind: both signs are summed over the range, and the kind chooses which
    // to show.
    const Where range = whereOf(filter, FundsKind::All);
    const RowSet sums = m_db.select(kSums + range.sql, range.params);
    const QString income = sumText(sums.value(0, 0));
    const QString expense = negatedSumText(sums.value(0, 1));
    const QString rangePart = QStringLiteral("时间范围：") + rangeText(filter, QStringLiteral("所有明细"));

    switch (filter.kind) {
    case FundsKind::All:
        v.totalsLine = QStringLiteral("收入：") + income + QStringLiteral("   支出：") + expense;
        v.pie.title = pieHint();
        v.pie.visible = false;
        v.rangeLine = rangePart + QStringLiteral("   收支类型：全部   共计：收入 ") + income +
                      QStringLiteral("元人民币  支出 ") + expense + QStringLiteral("元人民币");
        break;
    case FundsKind::Income:
    case FundsKind::Expense: {
        const bool isIncome = filter.kind == FundsKind::Income;
        const QString total = isIncome ? income : expense;
        v.totalsLine = total;
        v.pie.title = isIncome ? QStringLiteral("收入分析") : QStringLiteral("支出分析");
        v.pie.visible = true;
        // Slices come in ascending type order. Expense slices carry negative amounts, which the
        // pie draws by absolute value.
        for (const SummaryLine& l : sumsByType(m_db, whereOf(filter, filter.kind), false)) v.pie.slices << PieSlice{l.type, l.amount};
        v.rangeLine = rangePart + QStringLiteral("   收支类型：") + (isIncome ? QStringLiteral("收入") : QStringLiteral("支出")) +
                      QStringLiteral("   共计： ") + total + QStringLiteral("元人民币");
        break;
    }
    }
    return v;
}

EntryOutcome FundsService::book(const FundsEntry& entry, bool expense)
{
    EntryOutcome out;
    const QString amountText = entry.amount.trimmed();
    const QString type = entry.type.trimmed();
    // A blank amount or type (after trimming) is refused before any database work; the remark may
    // be empty.
    if (amountText.isEmpty() || type.isEmpty()) {
        out.result = EntryResult::Incomplete;
        out.message = incompleteMessage();
        return out;
    }
    // Refuses a non-number (and an over-long type or remark) before anything is written.
    const QVariantList values = m_db.convert(QStringLiteral("zj"), {{QStringLiteral("金额"), amountText},
                                                                    {QStringLiteral("类型"), type},
                                                                    {QStringLiteral("备注"), entry.remark}});
    // The money rule: whole fen, not negative, not above the ceiling.
    const Money amount = Money::fromYuan(values.at(0).toDouble(), QStringLiteral("金额"));
    FundsLedger ledger(m_session);
    const QDate today = m_session.today();
    // Expenses use the checked booking, and any booking that comes back unbooked is reported as
    // OverBalance.
    const Booking b = expense ? ledger.bookCheckedExpense(type, amount, today, entry.remark.trimmed())
                              : ledger.bookIncome(type, amount, today, entry.remark.trimmed());
    if (!b.booked) {
        out.result = EntryResult::OverBalance;
        out.message = FundsLedger::overBalanceMessage();
        return out;
    }
    out.result = EntryResult::Booked;
    // The new row's id lets the screen update its list in place.
    out.id = b.id;
    return out;
}

EntryOutcome FundsService::recordIncome(const FundsEntry& entry)
{
    requirePermission();
    return book(entry, false);
}

EntryOutcome FundsService::recordExpense(const FundsEntry& entry)
{
    requirePermission();
    return book(entry, true);
}

EntryOutcome FundsService::bookIncomeOnBehalf(const FundsEntry& entry, Right callerRight)
{
    // The caller's right replaces the funds right; the booking rules are the same.
    requireRight(m_session, callerRight);
    return book(entry, false);
}

EntryOutcome FundsService::bookExpenseOnBehalf(const FundsEntry& entry, Right callerRight)
{
    requireRight(m_session, callerRight);
    return book(entry, true);
}

void FundsService::deleteEntry(qint64 id)
{
    requirePermission();
    // A negative id (no row chosen) is refused with the same message the screen shows.
    if (id < 0) throw Refused(nothingSelectedMessage());
    FundsLedger(m_session).deleteEntry(id);
}

FundsSummary FundsService::summary(const FundsFilter& filter)
{
    requirePermission();
    FundsSummary s;
    s.rangeLine = QStringLiteral("时间范围：") + rangeText(filter, QStringLiteral("所有汇总"));
    // Types are in descending order here, unlike the pie's ascending order.
    s.income = sumsByType(m_db, whereOf(filter, FundsKind::Income), true);
    s.expense = sumsByType(m_db, whereOf(filter, FundsKind::Expense), true);
    const Where range = whereOf(filter, FundsKind::All);
    const RowSet sums = m_db.select(kSums + range.sql, range.params);
    // A side with no rows sums to NULL, which toLongLong turns into 0.
    s.incomeTotal = toYuan(sums.value(0, 0).toLongLong());
    s.expenseTotal = toYuan(sums.value(0, 1).toLongLong());
    return s;
}

std::shared_ptr<PagedList> FundsService::entries() const
{
    requirePermission();
    // The query is handed to a PagedList, which the grid reads page by page.
    return std::make_shared<PagedList>(m_db, fundsListQuery());
}

std::shared_ptr<PagedList> FundsService::entries(const FundsFilter& filter) const
{
    requirePermission();
    return std::make_shared<PagedList>(m_db, fundsListQuery(filter));
}

}  // namespace arv
