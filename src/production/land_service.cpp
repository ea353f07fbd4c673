/*
 * Checks and writes rows of the land table td and keeps their rent entries in the funds ledger in
 * step. Every write takes the same table lock inside one transaction and then reads or checks the
 * row again, so add repeats under the lock the checks checkAdd ran beforehand. Adding a rented
 * plot can book its rent through FundsService in that same transaction; modifying a rented plot's
 * rent rewrites this year's matching entries, and removing a row deletes them first. Entries are
 * matched by rent remark, signed amount and calendar year.
 */
#include "production/land_service.h"

#include <cmath>

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/values.h"
#include "finance/funds_ledger.h"
#include "personnel/staff_directory.h"
#include "production/planting_rules.h"

namespace arv {

namespace {

const QString kTable = QStringLiteral("td");
// Land actions of all clients take this one lock, so a row and its rent
// entries are read and changed together.
const QString kLockDetail = QStringLiteral("td");

bool isRented(const QString& type) { return type == LandService::rentedIn() || type == LandService::rentedOut(); }

// An area: a number; with `positive`, above 0 (a plot has an area).
double checkedArea(const QString& text, bool positive)
{
    // Example: "0" is refused when adding (positive) but accepted when modifying; "abc" gets the
    // not-a-number message, and a negative or infinite value or one above kMaxYuan gets the
    // bad-area message; an accepted value is rounded by roundGeneral.
    const auto area = parseNumber(text);
    if (!area) throw Refused(LandService::areaNotANumberMessage());
    if (!std::isfinite(*area) || *area < 0 || *area > kMaxYuan || (positive && *area == 0))
        throw Refused(LandService::badAreaMessage());
    return roundGeneral(*area);
}

// A rented plot's rent under the money rule; an empty rent stores nothing.
std::optional<Fen> checkedRent(const QString& text)
{
    // A blank rent stores NULL, which later makes modify and remove leave the ledger alone for
    // that row.
    if (text.trimmed().isEmpty()) return std::nullopt;
    // parseFen receives the column name for its refusal message.
    return parseFen(text, QStringLiteral("每生产周期租金"));
}

// Fen become a yuan value for the column; no rent becomes a null QVariant.
QVariant rentValue(const std::optional<Fen>& rent) { return rent ? QVariant(toYuan(*rent)) : QVariant(); }

}  // namespace

QString LandService::ownLand() { return QStringLiteral("自营地"); }
QString LandService::rentedOut() { return planting::rentedOutType(); }
QString LandService::rentedIn() { return planting::rentedInType(); }
QStringList LandService::landTypes() { return {ownLand(), rentedOut(), rentedIn()}; }
QString LandService::plotMarker() { return QStringLiteral("土地编号"); }
QString LandService::plantMarker() { return planting::plantMarker(); }
QString LandService::rentType() { return QStringLiteral("土地租金"); }

QString LandService::rentRemark(const QString& unit, const QString& number, bool rentedIn)
{
    // Both parts are trimmed, so " 12 " and "12" give the same remark; entries are found again
    // only by this exact text.
    return unit.trimmed() + number.trimmed() +
           (rentedIn ? QStringLiteral("号土地租入租金") : QStringLiteral("号土地租出租金"));
}

QString LandService::existsMessage() { return QStringLiteral("此编号已存在！\n请重新输入！"); }
QString LandService::plantIncompleteMessage() { return QStringLiteral("请输入单株编号、所属单位信息！"); }
QString LandService::plotIncompleteMessage() { return QStringLiteral("请输入土地编号、土地面积、所属单位信息！"); }
QString LandService::badAreaMessage() { return QStringLiteral("土地面积不合理！"); }
QString LandService::areaNotANumberMessage() { return QStringLiteral("“土地面积”不是有效的数字！"); }
QString LandService::badLandTypeMessage() { return QStringLiteral("土地类型只能是自营地、租出地或租入地！"); }
QString LandService::noRowMessage() { return QStringLiteral("已经没有记录了！"); }
QString LandService::deletedMessage() { return QStringLiteral("已经删除了这个编号的土地/单株及其租金记录！"); }
QString LandService::bookQuestion() { return QStringLiteral("你现在就想将租金列账吗？"); }
QString LandService::bookQuestionTitle() { return QStringLiteral("确认！"); }

ListQuery LandService::listQuery()
{
    ListQuery q;
    q.from = kTable;
    const auto text = [](const QString& c) { return ListField{c, c, {}, ListFieldKind::Text, true}; };
    const auto number = [](const QString& c) { return ListField{c, c, {}, ListFieldKind::Number, true}; };
    q.fields = {text(QStringLiteral("土地编号")), number(QStringLiteral("面积")), text(QStringLiteral("土壤性质")),
                text(QStringLiteral("土地类型")), number(QStringLiteral("每生产周期租金")),
                text(QStringLiteral("所属单位")), text(QStringLiteral("备注")),
                {QStringLiteral("rid"), QStringLiteral("rid"), {}, ListFieldKind::Number, false}};
    // rid, the last field, is the key of each listed row.
    q.keyField = QStringLiteral("rid");
    return q;
}

QStringList LandService::units() const
{
    requireRight(m_session, Right::ProductionData);
    return staff::unitNames(*m_session.db);
}

LandService::Checked LandService::checkNew(const LandInput& in) const
{
    Db& db = *m_session.db;
    const QString number = in.number.trimmed();
    const QString unit = in.unit.trimmed();
    // The duplicate test compares the trimmed number and unit, and it runs before the completeness
    // checks.
    const QVariant found = db.scalar(QStringLiteral("SELECT count(*) FROM td WHERE 土地编号 = ? AND 所属单位 = ?"),
                                     {number, unit});
    if (found.toLongLong() > 0) throw Refused(existsMessage());
    Checked c;
    // A single plant needs only a number and a unit; its area, type and rent are neither checked
    // nor returned.
    if (in.singlePlant) {
        if (number.isEmpty() || unit.isEmpty()) throw Refused(plantIncompleteMessage());
    } else {
        if (in.area.trimmed().isEmpty() || number.isEmpty() || unit.isEmpty()) throw Refused(plotIncompleteMessage());
        c.area = checkedArea(in.area, true);
        if (!landTypes().contains(in.landType.trimmed())) throw Refused(badLandTypeMessage());
        // An own plot's typed rent is dropped; only the rented types get a rent checked.
        if (isRented(in.landType.trimmed())) c.rent = checkedRent(in.rent);
    }
    // Lengths and characters of every column, before anything is written.
    db.convert(kTable, {{QStringLiteral("土地编号"), number},
                        {QStringLiteral("土壤性质"), in.remark},
                        {QStringLiteral("所属单位"), unit}});
    return c;
}

bool LandService::checkAdd(const LandInput& input) const
{
    requireRight(m_session, Right::ProductionData);
    checkNew(input);
    // No lock is taken here; add repeats every check under the lock before it writes.
    return !input.singlePlant && isRented(input.landType.trimmed());
}

LandAddOutcome LandService::add(const LandInput& in, bool bookRent)
{
    requireRight(m_session, Right::ProductionData);
    Db& db = *m_session.db;
    LandAddOutcome out;
    db.transaction([&] {
        // Two clients adding the same unit and number must not both pass the check.
        db.lock(Lock::BaseData, LockOn::table(kLockDetail));
        const Checked c = checkNew(in);
        // A single plant is stored as 自营地 with area 0 and the 单株编号 marker; a plot gets the 土地编号
        // marker.
        const QString type = in.singlePlant ? ownLand() : in.landType.trimmed();
        out.key = db.insert(kTable, {{QStringLiteral("土地编号"), in.number},
                                     {QStringLiteral("面积"), in.singlePlant ? 0.0 : c.area},
                                     {QStringLiteral("土壤性质"), in.remark},
                                     {QStringLiteral("土地类型"), type},
                                     {QStringLiteral("每生产周期租金"), rentValue(c.rent)},
                                     {QStringLiteral("所属单位"), in.unit},
                                     {QStringLiteral("备注"), in.singlePlant ? plantMarker() : plotMarker()}});
        // Returns with no booking for single plants, for own plots and when the user declined.
        if (in.singlePlant || !isRented(type) || !bookRent) return;
        out.rentedIn = type == rentedIn();
        // With no stored rent the entry carries empty amount text, and the funds checks decide
        // what becomes of it.
        const FundsEntry entry{c.rent ? moneyText(*c.rent) : QString(), rentType(),
                               rentRemark(in.unit, in.number, out.rentedIn)};
        // The funds screen's own checks decide; a refused booking keeps the row.
        FundsService funds(m_session);
        // 租入地 books an expense and 租出地 an income, both under the production data right.
        out.booking = out.rentedIn ? funds.bookExpenseOnBehalf(entry, Right::ProductionData)
                                   : funds.bookIncomeOnBehalf(entry, Right::ProductionData);
    });
    return out;
}

QList<qint64> LandService::rentEntries(const QString& remark, Fen signedFen) const
{
    // For any day in year Y the search spans 1 January of Y to 1 January of Y + 1.
    const int year = m_session.today().year();
    return FundsLedger(*m_session.db).entriesWith(remark, signedFen, QDate(year, 1, 1), QDate(year + 1, 1, 1));
}

LandModifyOutcome LandService::modify(qint64 key, const LandInput& in)
{
    requireRight(m_session, Right::ProductionData);
    LandModifyOutcome out;
    // Leaves before any lock or read, with done still false.
    if (in.area.trimmed().isEmpty()) return out;  // an empty area does nothing
    Db& db = *m_session.db;
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::table(kLockDetail));
        const RowSet row = db.select(
            QStringLiteral("SELECT 所属单位, 土地编号, 每生产周期租金 FROM td WHERE rid = ?"), {key});
        // A row that another client deleted in the meantime is refused.
        if (row.isEmpty()) throw Refused(rowGoneMessage());
        const QString oldUnit = row.value(0, 0).toString().trimmed();
        const QString oldNumber = row.value(0, 1).toString().trimmed();
        const QVariant oldRent = row.value(0, 2);

        // Modifying checks neither duplicates nor a zero area; a number must stay
        // addressable, so it keeps a number and a unit.
        if (in.number.trimmed().isEmpty() || in.unit.trimmed().isEmpty()) throw Refused(plotIncompleteMessage());
        const double area = checkedArea(in.area, false);
        const QString type = in.landType.trimmed();
        if (!landTypes().contains(type)) throw Refused(badLandTypeMessage());
        ColumnValues values = {{QStringLiteral("面积"), area},
                               {QStringLiteral("土壤性质"), in.remark},
                               {QStringLiteral("土地编号"), in.number},
                               {QStringLiteral("土地类型"), type},
                               {QStringLiteral("所属单位"), in.unit}};
        // An own plot keeps its stored rent and its entries.
        std::optional<Fen> rent;
        if (isRented(type)) {
            rent = checkedRent(in.rent);
            values.append({QStringLiteral("每生产周期租金"), rentValue(rent)});
        }
        db.updateRow(kTable, key, values);
        out.done = true;
        // Entries change only when the new rent is not blank and a rent was stored before;
        // otherwise the row update alone is done.
        if (!rent || oldRent.isNull()) return;
        const bool expense = type == rentedIn();
        // 租入地 entries are stored negative and 租出地 entries positive, so the search uses the signed
        // old amount.
        const Fen sign = expense ? -1 : 1;
        const Fen oldFen = storedFen(oldRent.toDouble());
        if (oldFen == *rent) return;
        FundsLedger ledger(m_session);
        // Example: a 租入地 plot whose stored rent of 500 元 (50000 fen) becomes 600: entries remarked
        // with the old unit and number and amounting to -50000 fen become -60000 fen, and
        // entriesChanged counts each one.
        for (qint64 id : rentEntries(rentRemark(oldUnit, oldNumber, expense), sign * oldFen)) {
            ledger.changeAmount(id, Money::fromFen(sign * *rent));
            ++out.entriesChanged;
        }
    });
    return out;
}

int LandService::remove(qint64 key)
{
    requireRight(m_session, Right::ProductionData);
    // -1 means no loaded row and is refused before the transaction starts.
    if (key < 0) throw Refused(noRowMessage());
    Db& db = *m_session.db;
    int removed = 0;
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::table(kLockDetail));
        const RowSet row = db.select(
            QStringLiteral("SELECT 所属单位, 土地编号, 土地类型, 每生产周期租金 FROM td WHERE rid = ?"), {key});
        if (row.isEmpty()) throw Refused(rowGoneMessage());
        const QString unit = row.value(0, 0).toString().trimmed();
        const QString number = row.value(0, 1).toString().trimmed();
        const QString type = row.value(0, 2).toString().trimmed();
        const QVariant rent = row.value(0, 3);
        if (number.isEmpty()) throw Refused(noRowMessage());
        // Ledger entries go only for a rented type with a stored rent, using the stored unit,
        // number and type to rebuild the remark and the sign, and they go before the row itself.
        if (!rent.isNull() && isRented(type)) {
            const bool expense = type == rentedIn();
            const Fen fen = storedFen(rent.toDouble());
            FundsLedger ledger(m_session);
            for (qint64 id : rentEntries(rentRemark(unit, number, expense), expense ? -fen : fen)) {
                ledger.deleteEntry(id);
                ++removed;
            }
        }
        db.deleteRow(kTable, key);
    });
    return removed;
}

std::shared_ptr<PagedList> LandService::lands() const
{
    requireRight(m_session, Right::ProductionData);
    return std::make_shared<PagedList>(*m_session.db, listQuery());
}

}  // namespace arv
