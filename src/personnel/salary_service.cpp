/*
 * Reads, totals, edits and pays the gzxx salary rows, all behind the funds right. Money is handled
 * in whole fen: SQL sums cast per-row fen values to bigint, compute adds amounts as Fen, and
 * paySalaries books the fen total. modifySalary recomputes the three results from the thirteen
 * amounts before writing. checkNotPaid lets the screen refuse early, and paySalaries repeats that
 * check under a lock before booking one expense for the month.
 */
#include "personnel/salary_service.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/money.h"
#include "data/rights.h"
#include "data/session.h"
#include "data/values.h"
#include "finance/funds_ledger.h"
#include "personnel/salary_columns.h"

namespace arv {

namespace {
QString salarySelect()
{
    // rid is appended after salaryListColumns, so its column index equals that list's size.
    return QStringLiteral("SELECT ") + salaryListColumns().join(QStringLiteral(", ")) + QStringLiteral(", rid FROM gzxx");
}

// Gives empty text when no rows matched, so the totals line shows blanks rather than 0.
QString sumText(bool any, double sum) { return any ? moneyShown(sum) : QString(); }

QString fenSum(const char* column)
{
    // SUM over no rows is NULL in SQL, which reads as 0 fen in sums.
    return QStringLiteral("CAST(SUM(%1) AS bigint)").arg(fenSql(QString::fromUtf8(column)));
}
}  // namespace

SalaryService::SalaryService(Session& session) : m_session(session) {}

RowSet SalaryService::salaries() const
{
    requirePermission();
    return m_session.db->select(salarySelect() + QStringLiteral(" ORDER BY rid"));
}

RowSet SalaryService::salaries(const StaffPlace& place) const
{
    requirePermission();
    return m_session.db->select(
        salarySelect() + QStringLiteral(" WHERE 所属类型 = ? AND 所属部门 = ? AND 所属单位 = ? ORDER BY rid"),
        {place.type, place.department, place.unit});
}

ListQuery SalaryService::salaryList(const std::optional<StaffPlace>& place) const
{
    requirePermission();
    ListQuery q;
    q.from = QStringLiteral("gzxx");
    const QStringList amounts = salaryAmountColumns() + salaryResultColumns();
    for (const QString& c : salaryListColumns()) {
        // The payment date is shown as text cut to 19 characters, with the plain column passed as
        // the third field.
        if (c == QStringLiteral("发放工资时间"))
            q.fields << ListField{c, QStringLiteral("CAST(gzxx.%1 AS varchar(19))").arg(c), QStringLiteral("gzxx.") + c,
                                  ListFieldKind::Date, true};
        else
            q.fields << ListField{c, QStringLiteral("gzxx.") + c, {},
                                  amounts.contains(c) ? ListFieldKind::Number : ListFieldKind::Text, true};
    }
    // rid comes last, as the key and the default ascending order.
    q.fields << ListField{QStringLiteral("rid"), QStringLiteral("gzxx.rid"), {}, ListFieldKind::Number, false};
    q.keyField = QStringLiteral("rid");
    q.order = {{QStringLiteral("rid"), true}};
    if (place) {
        q.where = QStringLiteral("gzxx.所属类型 = ? AND gzxx.所属部门 = ? AND gzxx.所属单位 = ?");
        q.params = {place->type, place->department, place->unit};
    }
    return q;
}

RowSet SalaryService::salary(qint64 rid) const
{
    requirePermission();
    return m_session.db->select(salarySelect() + QStringLiteral(" WHERE rid = ?"), {rid});
}

SalaryTotals SalaryService::sums(const QString& where, const QVariantList& params) const
{
    requirePermission();
    // Sums in whole fen (the money rule).
    const RowSet rs = m_session.db->select(QStringLiteral("SELECT count(*), ") + fenSum("应发工资") + QStringLiteral(", ") +
                                               fenSum("应扣工资") + QStringLiteral(", ") + fenSum("实发工资") +
                                               QStringLiteral(" FROM gzxx") + where,
                                           params);
    SalaryTotals t;
    // any comes from count(*), not from the sums, so a table of zero-pay rows still counts as
    // having rows.
    t.any = rs.value(0, 0).toLongLong() > 0;
    t.gross = toYuan(rs.value(0, 1).toLongLong());
    t.deductions = toYuan(rs.value(0, 2).toLongLong());
    t.net = toYuan(rs.value(0, 3).toLongLong());
    return t;
}

SalaryTotals SalaryService::totals() const { return sums({}, {}); }

SalaryTotals SalaryService::totals(const QString& type, const QString& department) const
{
    // Filters on type and department only, so rows of different units that share these names are
    // summed together.
    return sums(QStringLiteral(" WHERE 所属类型 = ? AND 所属部门 = ?"), {type, department});
}

QString SalaryService::totalsLine(const SalaryTotals& t)
{
    return QStringLiteral("(合计): 应发:") + sumText(t.any, t.gross) + QStringLiteral("元 应扣:") +
           sumText(t.any, t.deductions) + QStringLiteral("元 实发:") + sumText(t.any, t.net) + QStringLiteral("元");
}

SalaryFigures SalaryService::compute(const QList<double>& amounts)
{
    // In whole fen, so the results are exact.
    Fen gross = 0, deductions = 0;
    // QList::value yields 0 for a missing index, so a short list counts its missing amounts as
    // zero. Example: earnings 1000.10 and 200.20 give gross 120030 fen, and deductions of 100.00
    // give 10000 fen, so net is 110030 fen, returned as 1100.30.
    for (int i = 0; i < kSalaryEarnings; ++i) gross += storedFen(amounts.value(i));
    for (int i = kSalaryEarnings; i < kSalaryAmounts; ++i) deductions += storedFen(amounts.value(i));
    return {toYuan(gross), toYuan(deductions), toYuan(gross - deductions)};
}

void SalaryService::requirePermission() const
{
    requireRight(m_session, Right::Funds);
}

void SalaryService::modifySalary(qint64 rid, const QString& name, const QStringList& amounts)
{
    requirePermission();
    // Only the name and the first amount must be non-blank; the other twelve go to parseNumber as
    // they are.
    if (name.trimmed().isEmpty() || amounts.value(0).trimmed().isEmpty()) throw Refused(missingInputMessage());

    const QStringList& columns = salaryAmountColumns();
    QList<double> values;
    for (int i = 0; i < kSalaryAmounts; ++i) {
        const QString text = amounts.value(i);
        const std::optional<double> v = parseNumber(text);
        if (!v) throw DbError(QStringLiteral("%1：“%2”不是有效的数字").arg(columns[i], text.trimmed()));
        values << toYuan(toFen(*v, columns[i]));  // not negative, whole fen, below the ceiling
    }
    const SalaryFigures f = compute(values);
    // A negative net pay would lower the payroll's total and so the other employees' pay booked.
    if (f.net < 0) throw Refused(negativeNetMessage(name.trimmed(), f.net));
    // Every check runs before rid is looked at, so an invalid entry is reported even without a
    // selected row; with rid < 0 nothing is written.
    if (rid < 0) return;

    // Each save stamps 发放工资时间 with today's date.
    ColumnValues row{{QStringLiteral("发放工资时间"), m_session.today()}};
    for (int i = 0; i < kSalaryAmounts; ++i) row << qMakePair(columns[i], QVariant(values[i]));
    row << qMakePair(QStringLiteral("应发工资"), QVariant(roundGeneral(f.gross)));
    row << qMakePair(QStringLiteral("应扣工资"), QVariant(roundGeneral(f.deductions)));
    row << qMakePair(QStringLiteral("实发工资"), QVariant(roundGeneral(f.net)));
    m_session.db->transaction([&] { m_session.db->updateRow(QStringLiteral("gzxx"), rid, row); });
}

QString SalaryService::monthKey() const
{
    // The month is padded to two digits: March gives "03月工资".
    return QStringLiteral("%1月工资").arg(m_session.today().month(), 2, 10, QLatin1Char('0'));
}

bool SalaryService::alreadyPaid() const
{
    // The key names the month only; a payment of the same month in an earlier
    // year does not count.
    const QDate first(m_session.today().year(), 1, 1);
    // The window runs from 1 January of this year to 1 January of the next.
    return FundsLedger(*m_session.db).hasEntry(monthKey(), first, first.addYears(1));
}

void SalaryService::checkNotPaid() const
{
    requirePermission();
    // Runs outside any transaction or lock; paySalaries checks again under its lock.
    if (alreadyPaid()) throw Refused(alreadyPaidMessage());
}

QString SalaryService::paySalaries()
{
    requirePermission();
    Db& db = *m_session.db;
    const QString key = monthKey();
    db.transaction([&] {
        // The month check and the booking are one step for all clients.
        db.lock(Lock::SalaryPayment);
        if (alreadyPaid()) throw Refused(alreadyPaidMessage());
        // Rows written before the rule (or by an import) are refused one by one, not netted out.
        const RowSet negative = db.select(QStringLiteral("SELECT 姓名, 实发工资 FROM gzxx WHERE 实发工资 < 0"));
        // Only the first negative row is named in the refusal.
        if (!negative.isEmpty())
            throw Refused(negativeNetMessage(negative.value(0, 0).toString(), negative.value(0, 1).toDouble()));
        const QVariant total = db.scalar(QStringLiteral("SELECT ") + fenSum("实发工资") + QStringLiteral(" FROM gzxx"));
        // With no gzxx rows SUM is NULL, which is reported as a DbError rather than as a zero
        // payment.
        if (!total.isValid() || total.isNull()) throw DbError(noSalaryRowsMessage());
        const Fen fen = total.toLongLong();
        // A total of 0 fen or less books nothing and is refused.
        if (fen <= 0) throw Refused(nonPositiveTotalMessage());
        // The amount checked is the amount booked: the total in whole fen.
        const Booking b = FundsLedger(m_session).bookCheckedExpense(expenseType(), Money::fromFen(fen), m_session.today(), key);
        // When the ledger does not book the expense, the Refused ends the transaction with the
        // balance message.
        if (!b.booked) throw Refused(FundsLedger::overBalanceMessage());
    });
    // The key was taken before the transaction, so the message names the month that was checked
    // and booked.
    return key + QStringLiteral("发放成功，并已入账！");
}

std::shared_ptr<PagedList> SalaryService::salaryPages(const std::optional<StaffPlace>& place) const
{
    return std::make_shared<PagedList>(*m_session.db, salaryList(place));  // salaryList checks the right
}

}  // namespace arv
