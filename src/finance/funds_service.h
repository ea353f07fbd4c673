#pragma once
#include <memory>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/paged_list.h"
#include "data/row_set.h"
#include "data/rights.h"
#include "data/session.h"

namespace arv {

class Db;


// 查看范围
enum class FundsRange { All, Period };
// 查看类型
enum class FundsKind { All, Income, Expense };

struct FundsFilter {
    FundsRange range = FundsRange::All;
    FundsKind kind = FundsKind::All;
    QDate from;  // both days included
    QDate to;
};

struct PieSlice {
    QString label;  // 类型
    double value = 0;  // signed sum of 金额; drawn by its absolute size
};

struct PieData {
    QString title;
    bool visible = false;
    QList<PieSlice> slices;

    // A slice's mark: its label and its share of the pie ("#.#" percent).
    QString markText(int slice) const;
};

struct BalanceLine {
    QString text;
    bool red = false;
};

// What showing the screen puts on it (its list: fundsListQuery()).
struct FundsRefresh {
    QString totalsLine;
    BalanceLine balance;
    PieData pie;
    QDate from;  // the date pickers' new values
    QDate to;
    qint64 stamp = 0;  // the ledger's write count when read
};

// What "查看明细" shows (its list: fundsListQuery(filter)).
struct FundsView {
    QString totalsLine;
    PieData pie;
    QString rangeLine;  // the detail report's range line
    BalanceLine balance;  // of the whole ledger, read with the rows
    qint64 stamp = 0;     // the ledger's write count when read
};

// The three inputs of the income or the expense entry, as typed.
struct FundsEntry {
    QString amount;
    QString type;  // 来源 / 用途
    QString remark;
};

// Failed: an error was shown instead (only screens report this).
enum class EntryResult { Booked, Incomplete, OverBalance, Failed };

struct EntryOutcome {
    EntryResult result = EntryResult::Incomplete;
    qint64 id = -1;   // zj.ID of the new row when booked
    QString message;  // the refusal text, empty when booked
    bool booked() const { return result == EntryResult::Booked; }
};

struct SummaryLine {
    QString type;
    double amount = 0;
};

// The funds summary report's content.
struct FundsSummary {
    QString rangeLine;
    QList<SummaryLine> income;   // per 类型, 类型 descending
    QList<SummaryLine> expense;  // negative sums, 类型 descending
    double incomeTotal = 0;
    double expenseTotal = 0;  // negative
    double total() const { return incomeTotal + expenseTotal; }
};

// The funds screen's actions over the ledger zj. Every booking and deletion
// goes through FundsLedger; all of the screen's actions need 资金管理权限.
class FundsService {
public:
    explicit FundsService(Session& session);

    static QStringList rangeChoices();    // "全部", "时间段"
    static QStringList kindChoices();     // "全部", "收入", "支出"
    static QStringList incomeSources();
    static QStringList expensePurposes();
    static QString initialIncomeSource();   // "原始资金"
    static QString initialExpensePurpose(); // "购买生产资料" (not one of the list)
    static QString incompleteMessage();     // "请填写全部信息！"
    static QString nothingSelectedMessage();  // "请选择要删除的条目！"
    static QString noPermissionMessage();
    // A booking on behalf of a screen whose permission the user lacks.
    static QString deleteTitle();     // "你确定？"
    static QString deleteQuestion();  // "确定删除吗？"
    static QString pieHint();         // the chart title while no pie is shown

    // Showing the screen: all rows by ID descending, totals, balance, pie hidden.
    FundsRefresh refresh();
    // "查看明细".
    FundsView view(const FundsFilter& filter);
    BalanceLine balanceLine();
    // The ledger's write count: a screen that showed an older count is out of date.
    qint64 ledgerStamp();

    // "入账" / "出账" pressed on this screen.
    EntryOutcome recordIncome(const FundsEntry& entry);
    EntryOutcome recordExpense(const FundsEntry& entry);
    // The same bookings made for another screen (land rent, wage settlement):
    // the calling screen's permission (callerRight) is checked instead of
    // 资金管理权限. They join the caller's transaction; a caller that must not
    // go on without the booking checks booked() and throws to roll back.
    EntryOutcome bookIncomeOnBehalf(const FundsEntry& entry, Right callerRight);
    EntryOutcome bookExpenseOnBehalf(const FundsEntry& entry, Right callerRight);

    // "删除记录" after the screen's question: deletes exactly this zj row.
    void deleteEntry(qint64 id);
    // The ledger list: every entry, or those of a view (funds right).
    std::shared_ptr<PagedList> entries() const;
    std::shared_ptr<PagedList> entries(const FundsFilter& filter) const;

    // "汇总报表": the 查看类型 choice does not matter.
    FundsSummary summary(const FundsFilter& filter);

private:
    void requirePermission() const;
    EntryOutcome book(const FundsEntry& entry, bool expense);

    Session& m_session;
    Db& m_db;
};

}  // namespace arv
