/*
 * Implements the temporary-worker wage service on one session's database: typed figures are
 * checked and turned into a wage in whole fen, entries are inserted into the piece-rate or
 * time-rate table, and unpaid entries are deleted, totalled or settled. Entry, deletion and
 * settlement take the same SalaryPayment lock on the kind's table, so the rows a settlement counts
 * are the rows it marks. A settlement sums, groups and marks the unpaid rows of a day or month,
 * then books one expense through FundsService in the same transaction. If that booking is refused,
 * the marks roll back with it. Most public methods start with the funds-right check.
 */
#include "personnel/temp_wage_service.h"

#include <cmath>

#include "data/collation.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/values.h"
#include "finance/funds_ledger.h"
#include "finance/funds_service.h"
#include "personnel/temp_worker_service.h"
#include "production/production_directory.h"

namespace arv {

namespace {

// Width of the 备注 column: an entry's remark plus the settlement suffix must fit in it.
constexpr int kRemarkWidth = 100;  // jjgz/jsgz.备注

QString kindWord(WageKind kind) { return kind == WageKind::Piece ? QStringLiteral("计件") : QStringLiteral("计时"); }

// COALESCE makes an empty selection sum to 0 instead of NULL, and the bigint cast lets callers
// read the result with toLongLong as fen.
QString fenSum(const QString& column)
{
    return QStringLiteral("CAST(COALESCE(SUM(%1), 0) AS bigint)").arg(fenSql(column));
}

// A typed figure: a number, not negative, not above the ceiling.
double figure(const QString& text, const QString& field)
{
    // Checks run in order: not a number or not finite, then negative, then above kMaxYuan. So "-3"
    // is refused as negative, and "abc" as not a number.
    const std::optional<double> v = parseNumber(text);
    if (!v || !std::isfinite(*v)) throw Refused(field + QStringLiteral("：不是有效的数字！"));
    if (*v < 0) throw Refused(field + QStringLiteral("：不能是负数！"));
    if (*v > kMaxYuan) throw Refused(field + QStringLiteral("：数值太大，不能超过1000000000000！"));
    return *v;
}

// The month is zero-padded (month 3 becomes 03), and the day is appended only for a Day period. A
// Month period yields only year and month.
QString periodText(const QDate& day, WagePeriod period)
{
    QString s = QStringLiteral("%1年%2月").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0'));
    if (period == WagePeriod::Day) s += QStringLiteral("%1日").arg(day.day(), 2, 10, QLatin1Char('0'));
    return s;
}

}  // namespace

// Day or month, then 临工, the kind word and 工资表.
QString WageSettlement::slipTitle() const
{
    return periodText(day, period) + QStringLiteral("临工") + kindWord(kind) + QStringLiteral("工资表");
}

QString WageSettlement::successText() const
{
    // The total is shown with a minus sign because the settlement was booked as an expense.
    return QStringLiteral("已完成结算，并列账！合计：-") + moneyFixedText(totalFen) + QStringLiteral("元");
}

TempWageService::TempWageService(Session& session) : m_session(session) {}

void TempWageService::requirePermission() const { requireRight(m_session, Right::Funds); }

QString TempWageService::remarkTooLongMessage(int max)
{
    return QStringLiteral("备注最多 %1 个字符（结算时还要写上结算时间）！").arg(max);
}

QString TempWageService::settledRemarkTooLongMessage()
{
    return QStringLiteral("有工资记录的备注太长，写上结算时间后超过 %1 个字符，无法结算！").arg(kRemarkWidth);
}

QString TempWageService::noUnpaidMessage(WagePeriod period)
{
    return period == WagePeriod::Day ? QStringLiteral("此日没有未结算的工资！") : QStringLiteral("此月没有未结算的工资！");
}

QString TempWageService::settleQuestion(WageKind kind, WagePeriod period)
{
    return QStringLiteral("你要结算") + (period == WagePeriod::Day ? QStringLiteral("此日") : QStringLiteral("此月")) +
           kindWord(kind) + QStringLiteral("工资吗？");
}

QString TempWageService::expenseType(WageKind kind) { return QStringLiteral("临工") + kindWord(kind) + QStringLiteral("工资"); }

QString TempWageService::settledSuffix(const QDateTime& at)
{
    return QStringLiteral("(") + dateTimeText(at) + QStringLiteral(" 结算)");
}

// Measures the suffix with a fixed moment because only its length matters here. If the suffix is
// 24 characters, an entry keeps at most 76.
int TempWageService::maxEntryRemark() { return kRemarkWidth - int(settledSuffix(QDateTime(QDate(2000, 1, 1), QTime())).size()); }

// Sets the wage as amount × price + allowance − deduction. For example, 10 × 2.5 + 5 − 3 gives 27
// yuan, stored as 2700 fen. A deduction of 30 would give −2 yuan and is refused.
Fen TempWageService::computeWage(WageKind kind, const WageInput& in)
{
    const bool piece = kind == WageKind::Piece;
    // All four fields must be non-blank before any is parsed. A blank field gets the kind's
    // incomplete message rather than a number error.
    if (in.amount.trimmed().isEmpty() || in.unitPrice.trimmed().isEmpty() || in.allowance.trimmed().isEmpty() ||
        in.deduction.trimmed().isEmpty())
        throw Refused(piece ? pieceIncompleteMessage() : timeIncompleteMessage());
    const double amount = figure(in.amount, piece ? QStringLiteral("数量") : QStringLiteral("时长"));
    const double price = figure(in.unitPrice, QStringLiteral("单价"));
    // Allowance and deduction are amounts of money: whole fen.
    const Fen allowance = toFen(figure(in.allowance, QStringLiteral("补贴")), QStringLiteral("补贴"));
    const Fen deduction = toFen(figure(in.deduction, QStringLiteral("扣款")), QStringLiteral("扣款"));
    // The product first, then the allowance and the deduction; the wage is
    // kept in whole fen like every amount of money.
    const double wage = amount * price + toYuan(allowance) - toYuan(deduction);
    // The sum is checked for being finite and not above the ceiling before it is converted to fen.
    if (!std::isfinite(wage) || wage > kMaxYuan) throw Refused(QStringLiteral("工资：") + amountTooLargeMessage());
    const Fen fen = storedFen(wage);
    // The negative check comes after rounding, so it applies to the fen that would actually be
    // stored.
    if (fen < 0) throw Refused(negativeWageMessage());
    return fen;
}

WageWorker TempWageService::worker(const QString& numberText) const
{
    requirePermission();
    WageWorker w;
    // An unknown number does not throw; the returned WageWorker keeps found = false and number −1.
    if (const auto t = findTempWorker(*m_session.db, numberText)) {
        w.found = true;
        w.number = t->number;
        w.name = t->name;
        w.sex = t->sex;
        w.age = QString::number(t->age);
    }
    return w;
}

QStringList TempWageService::works() const
{
    requirePermission();
    return production::workKinds(*m_session.db);
}

QStringList TempWageService::lands() const
{
    requirePermission();
    // The "not tied to land" entry always comes first, and plot numbers already in the list are
    // skipped.
    QStringList out{notLandMessage()};
    for (const QString& l : production::plotNumbers(*m_session.db))
        if (!out.contains(l)) out << l;
    return out;
}

qint64 TempWageService::record(WageKind kind, const WageInput& in)
{
    requirePermission();
    Db& db = *m_session.db;
    // The worker is looked up again here, so the stored name, sex and age come from the worker
    // table, not from the screen.
    const auto w = findTempWorker(db, in.workerNumber);
    if (!w) throw Refused(unknownWorkerMessage());
    // computeWage has already validated every figure, which is why the parseNumber results below
    // can be dereferenced.
    const Fen wage = computeWage(kind, in);
    const QString remark = in.remark.trimmed();
    // The remark is trimmed before the length check, and the limit leaves room for the settlement
    // suffix.
    if (remark.size() > maxEntryRemark()) throw Refused(remarkTooLongMessage(maxEntryRemark()));

    const bool piece = kind == WageKind::Piece;
    ColumnValues row{{QStringLiteral("编号"), w->number},
                     {QStringLiteral("姓名"), w->name},
                     {QStringLiteral("性别"), w->sex},
                     {QStringLiteral("年龄"), w->age}};
    // Column order differs by kind: time-rate puts 天气 after 年龄 and 工作 after 土地, while piece-rate
    // puts 工作 right after 时间.
    if (!piece) row << qMakePair(QStringLiteral("天气"), QVariant(in.weather));
    row << qMakePair(QStringLiteral("时间"), QVariant(m_session.now()));
    if (piece) row << qMakePair(QStringLiteral("工作"), QVariant(in.work));
    row << qMakePair(wageAmountColumn(kind), QVariant(*parseNumber(in.amount)));
    row << qMakePair(QStringLiteral("单价"), QVariant(*parseNumber(in.unitPrice)));
    row << qMakePair(QStringLiteral("补贴"), QVariant(toYuan(parseFen(in.allowance))));
    row << qMakePair(QStringLiteral("扣款"), QVariant(toYuan(parseFen(in.deduction))));
    row << qMakePair(QStringLiteral("工资"), QVariant(toYuan(wage)));
    row << qMakePair(QStringLiteral("土地"), QVariant(in.land));
    if (!piece) row << qMakePair(QStringLiteral("工作"), QVariant(in.work));
    // Every new entry starts unpaid.
    row << qMakePair(QStringLiteral("已发否"), QVariant(QStringLiteral("未发")));
    row << qMakePair(QStringLiteral("备注"), QVariant(remark));

    qint64 key = -1;
    const QString table = wageTable(kind);
    db.transaction([&] {
        // Waits for any settlement of this table that is running, so a new entry cannot slip
        // between a settlement's sum and its marks.
        db.lock(Lock::SalaryPayment, LockOn::table(table));
        key = db.insert(table, row);
    });
    return key;
}

bool TempWageService::isPaid(WageKind kind, qint64 rid) const
{
    requirePermission();
    // A vanished row yields an empty value, which does not compare equal to 已发, so the result is
    // false.
    return m_session.db
               ->scalar(QStringLiteral("SELECT 已发否 FROM %1 WHERE rid = ?").arg(wageTable(kind)), {rid})
               .toString()
               .trimmed() == QStringLiteral("已发");
}

void TempWageService::remove(WageKind kind, qint64 rid)
{
    requirePermission();
    Db& db = *m_session.db;
    const QString table = wageTable(kind);
    db.transaction([&] {
        // Under the settlement's lock, and the paid state is read by the
        // deletion itself, not taken from the grid.
        db.lock(Lock::SalaryPayment, LockOn::table(table));
        const int n = db.exec(
            QStringLiteral("DELETE FROM %1 WHERE rid = ? AND COALESCE(已发否, '') <> '已发'").arg(table), {rid});
        if (n == 1) return;
        // No row was deleted, so a second read tells a paid row from one that is gone. Both cases
        // throw, and the transaction rolls back.
        if (isPaid(kind, rid)) throw Refused(paidNotDeletableMessage());
        throw Refused(rowGoneMessage());
    });
}

Fen TempWageService::sumFen(WageKind kind, const WageFilter& filter) const
{
    // No permission check here; the public callers check first. An empty filter sums the whole
    // table.
    const WageWhere w = wageWhere(filter);
    return m_session.db
        ->scalar(QStringLiteral("SELECT ") + fenSum(QStringLiteral("工资")) + QStringLiteral(" FROM ") + wageTable(kind) +
                     (w.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w.sql),
                 w.params)
        .toLongLong();
}

QString TempWageService::workerUnpaidLine(WageKind kind, qint64 number, const QString& name) const
{
    requirePermission();
    const QString label = QStringLiteral("未结算") + kindWord(kind) + QStringLiteral("工资合计：");
    const RowSet rs = m_session.db->select(QStringLiteral("SELECT count(*), ") + fenSum(QStringLiteral("工资")) +
                                               QStringLiteral(" FROM %1 WHERE 编号 = ? AND 已发否 = '未发'").arg(wageTable(kind)),
                                           {number});
    // With no unpaid rows the line has no name prefix and shows 0.00.
    if (rs.value(0, 0).toLongLong() == 0) return label + moneyFixedText(0) + QStringLiteral("元");
    return name.trimmed() + label + moneyFixedText(rs.value(0, 1).toLongLong()) + QStringLiteral("元");
}

QString TempWageService::stateLine(WageKind kind, bool paid) const
{
    requirePermission();
    const Fen sum = sumFen(kind, paid ? WageFilter::paid() : WageFilter::unpaid());
    return (paid ? QStringLiteral("已结算") : QStringLiteral("未结算")) + kindWord(kind) + QStringLiteral("工资合计：") +
           moneyFixedText(sum) + QStringLiteral("元");
}

PeriodTotal TempWageService::periodTotal(WageKind kind, const QDate& day, WagePeriod period) const
{
    requirePermission();
    checkDateParameter(day);
    const WageWhere w = wageWhere(WageFilter::unpaidIn(day, period));
    const RowSet rs = m_session.db->select(QStringLiteral("SELECT count(*), ") + fenSum(QStringLiteral("工资")) +
                                               QStringLiteral(" FROM ") + wageTable(kind) + QStringLiteral(" WHERE ") + w.sql,
                                           w.params);
    PeriodTotal t;
    t.rows = rs.value(0, 0).toInt();
    t.totalFen = rs.value(0, 1).toLongLong();
    // Only piece-rate labels name the day or month; the time-rate label is the same for both
    // periods.
    const QString label = kind == WageKind::Time ? QStringLiteral("未结算计时工资合计：")
                          : period == WagePeriod::Day ? QStringLiteral("此日未结算计件工资合计：")
                                                      : QStringLiteral("此月未结算计件工资合计：");
    t.statusLine = label + moneyFixedText(t.totalFen) + QStringLiteral("元");
    return t;
}

RowSet TempWageService::groups(WageKind kind, const WageWhere& w) const
{
    const bool piece = kind == WageKind::Piece;
    // Piece-rate rows are grouped per worker and 工作, time-rate rows per worker and 单价. Hours are
    // summed as plain numbers, not fen.
    const QString keyCols = piece ? QStringLiteral("编号, 姓名, 性别, 年龄, 工作")
                                  : QStringLiteral("编号, 姓名, 性别, 年龄, 单价");
    const QString collate = chineseCollate(m_session.db->engine());
    const QString sql = QStringLiteral("SELECT ") + keyCols + (piece ? QString() : QStringLiteral(", SUM(小时)")) +
                        QStringLiteral(", ") + fenSum(QStringLiteral("补贴")) + QStringLiteral(", ") +
                        fenSum(QStringLiteral("扣款")) + QStringLiteral(", ") + fenSum(QStringLiteral("工资")) +
                        QStringLiteral(" FROM ") + wageTable(kind) + QStringLiteral(" WHERE ") + w.sql +
                        QStringLiteral(" GROUP BY ") + keyCols + QStringLiteral(" ORDER BY 编号, ") +
                        (piece ? QStringLiteral("工作") + collate : QStringLiteral("单价"));
    const RowSet rs = m_session.db->select(sql, w.params);
    RowSet out;
    out.columns = piece ? QStringList{"编号", "姓名", "性别", "年龄", "工作", "补贴", "扣款", "工资"}
                        : QStringList{"编号", "姓名", "性别", "年龄", "小时", "单价", "补贴", "扣款", "工资"};
    // The piece-rate query has 8 columns, so the sums start at index 5. Time-rate has 9, so they
    // start at 6.
    const int sums = int(rs.columns.size()) - 3;  // the three money sums come last
    for (const QVariantList& r : rs.rows) {
        QVariantList line = r.mid(0, 4);
        if (piece)
            line << r.value(4);
        else
            line << r.value(5).toDouble() << r.value(4).toDouble();  // 小时, then 单价
        // Converts the fen sums back to yuan for the slip.
        for (int i = sums; i < int(r.size()); ++i) line << toYuan(r.value(i).toLongLong());
        out.rows << line;
    }
    return out;
}

WageSettlement TempWageService::settle(WageKind kind, const QDate& day, WagePeriod period)
{
    requirePermission();
    checkDateParameter(day);
    WageSettlement s;
    s.kind = kind;
    s.period = period;
    s.day = day;
    s.settledAt = m_session.now();
    // The funds remark uses today's date, while the entries' suffix uses the full settlement
    // moment.
    s.fundsRemark = periodText(day, period) + kindWord(kind) + QStringLiteral("工资(") + dateText(m_session.today()) +
                    QStringLiteral(" 结算)");
    const QString table = wageTable(kind);
    const QString suffix = settledSuffix(s.settledAt);
    const WageWhere w = wageWhere(WageFilter::unpaidIn(day, period));
    Db& db = *m_session.db;
    db.transaction([&] {
        // Entries and deletions of this table wait here, so the rows summed
        // are the rows marked and booked.
        db.lock(Lock::SalaryPayment, LockOn::table(table));
        // One read gives the count, the total and the longest trimmed remark, all under the lock.
        const RowSet head = db.select(QStringLiteral("SELECT count(*), ") + fenSum(QStringLiteral("工资")) +
                                          QStringLiteral(", COALESCE(MAX(LENGTH(RTRIM(备注))), 0) FROM ") + table +
                                          QStringLiteral(" WHERE ") + w.sql,
                                      w.params);
        s.rows = head.value(0, 0).toInt();
        if (s.rows == 0) throw Refused(noUnpaidMessage(period));
        // Refuses when the longest existing remark plus the suffix would exceed the column width,
        // before anything is marked.
        if (head.value(0, 2).toInt() + suffix.size() > kRemarkWidth) throw Refused(settledRemarkTooLongMessage());
        s.totalFen = head.value(0, 1).toLongLong();
        // Reads the groups inside the transaction, so the slip lists the same rows that are
        // summed.
        s.groups = groups(kind, w);
        const int marked = db.exec(QStringLiteral("UPDATE ") + table +
                                       QStringLiteral(" SET 已发否 = '已发', 备注 = COALESCE(RTRIM(备注), '') || ? WHERE ") + w.sql,
                                   QVariantList{suffix} + w.params);
        // A count mismatch throws, which rolls back every mark already made.
        if (marked != s.rows) throw DbError(QStringLiteral("结算中工资记录发生了变化，请重新结算。"));
        const EntryOutcome o = FundsService(m_session).bookExpenseOnBehalf(
            {moneyText(s.totalFen), expenseType(kind), s.fundsRemark}, Right::Funds);
        // Refused: the marks are rolled back with the transaction.
        if (!o.booked()) throw Refused(o.message.isEmpty() ? FundsLedger::overBalanceMessage() : o.message);
        s.fundsId = o.id;
    });
    return s;
}

std::shared_ptr<PagedList> TempWageService::wages(WageKind kind, const WageFilter& filter) const
{
    requirePermission();
    // The list reads through the session's database and follows the filter's rows.
    return std::make_shared<PagedList>(*m_session.db, wageListQuery(kind, filter));
}

}  // namespace arv
