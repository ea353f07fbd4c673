/*
 * Moves production material in and out of stock. takeFromStock issues from one sprk line and
 * writes an spck row, and receiveIntoStock writes a new sprk line. Both need the caller's open
 * transaction, and both take the stock lock before they touch sprk. The link functions keep, in
 * the state store, which spck row a planting or work record made, so that deleting the record
 * deletes only that row. Bad quantities, dates and amounts are refused with Refused and a message
 * that names the field.
 */
#include "stock/material_stock.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

#include "data/db.h"
#include "data/errors.h"
#include "data/money.h"
#include "data/state_store.h"
#include "data/values.h"
#include "data/voucher.h"

namespace arv {

namespace {

QVariant textOrNull(const QString& text)
{
    // Blank or whitespace-only text becomes a null QVariant, so the column is stored as NULL
    // rather than an empty string.
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// A single-precision step: the float widened to double exactly, as stored
// figures keep it (10.3f - 0.1f gives 10.1999998092651 after rounding to 15 digits).
double widenSingle(float value) { return static_cast<double>(value); }

}  // namespace

QString quantityNotANumberMessage(const QString& field) { return field + QStringLiteral("不是有效的数字！"); }
QString quantityNotPositiveMessage(const QString& field) { return field + QStringLiteral("必须大于0！"); }
QString quantityTooLargeMessage(const QString& field)
{
    return field + QStringLiteral("不能超过%1！").arg(formatGeneral(kMaxStockQuantity));
}

void checkStockQuantity(double quantity, const QString& field)
{
    // The finiteness check has to come first: a NaN fails both `<= 0` and `> kMaxStockQuantity`,
    // so without it a NaN would pass.
    if (!std::isfinite(quantity)) throw Refused(quantityNotANumberMessage(field));
    if (quantity <= 0) throw Refused(quantityNotPositiveMessage(field));
    if (quantity > kMaxStockQuantity) throw Refused(quantityTooLargeMessage(field));
}

QDate parseTypedDate(const QString& text, const QString& field)
{
    // The \2 backreference makes both separators the same: "2024-5-20" and "2024/5/20" match, but
    // "2024-5/20" does not.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})([-/])(\\d{1,2})\\2(\\d{1,2})$"));
    const auto m = re.match(text.trimmed());
    QDate d;
    // A text that does not match leaves d as a default QDate, and an impossible day such as
    // QDate(2024, 2, 30) is invalid too; both then go to the same dateInRange check.
    if (m.hasMatch()) d = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!dateInRange(d)) throw Refused(field + QStringLiteral("不是有效的日期（如2024-05-20）！"));
    return d;
}

double stockRemainder(double stock, double quantity, StockPrecision precision)
{
    // In single precision the double difference is narrowed to float and widened back. In double
    // precision each figure is rounded to 15 digits before subtracting, so 0.3 - 0.1 comes out as
    // 0.2, not 0.19999999999999998.
    if (precision == StockPrecision::Single) return roundGeneral(widenSingle(static_cast<float>(stock - quantity)));
    return roundGeneral(roundGeneral(stock) - roundGeneral(quantity));
}

double readSingle(double stored) { return widenSingle(static_cast<float>(stored)); }

bool remainderIsZero(double remainder, double stock, StockPrecision precision)
{
    // Single precision cannot tell apart what lies within float epsilon at the stock.
    if (precision == StockPrecision::Single)
        return std::fabs(remainder) <= double(std::numeric_limits<float>::epsilon()) * std::fabs(stock);
    // Double precision tolerates nothing. In single precision, a stock of 10 accepts any remainder
    // within about 1.19e-6 of zero.
    return remainder == 0;
}

StockTake takeFromStock(Db& db, qint64 lineRid, const MaterialIssueRow& issue, StockPrecision precision,
                        const QString& tooMuchMessage)
{
    // The guard runs before anything is drawn or written, so every change here belongs to the
    // caller's transaction.
    if (!db.inTransaction()) throw DbError(QStringLiteral("stock changes need a transaction"));
    checkStockQuantity(issue.quantity, QStringLiteral("数量"));
    const QDate issued = parseTypedDate(issue.issuedAt, QStringLiteral("出库日期"));
    StockTake take;
    take.voucher = issue.voucher.trimmed();
    // The voucher is drawn before the lock. Its date part is issue.today when valid and otherwise
    // the issue date.
    if (take.voucher.isEmpty())
        take.voucher = nextVoucherNumber(db, QStringLiteral("spck"), QStringLiteral("出库单号"), QStringLiteral("SPCK"),
                                         issue.today.isValid() ? issue.today : issued);
    db.lock(Lock::Stock);
    // The line is re-read after the stock lock, so the stock that is compared is the figure that
    // gets lowered or deleted.
    const RowSet line = db.select(QStringLiteral("SELECT 商品数量, 商品单价, 金额 FROM sprk WHERE rid = ?"), {lineRid});
    if (line.isEmpty()) throw Refused(rowGoneMessage());
    const double stock = line.value(0, 0).toDouble();
    take.unitPrice = line.value(0, 1).toDouble();
    take.lineAmount = line.value(0, 2).toDouble();
    take.remainder = stockRemainder(stock, issue.quantity, precision);
    take.lineDeleted = remainderIsZero(take.remainder, stock, precision);
    // A slightly negative remainder that counts as zero is let through and deletes the line; only
    // a remainder below that tolerance is refused.
    if (take.remainder < 0 && !take.lineDeleted) throw Refused(tooMuchMessage);

    // The spck row keeps the quantity as requested, not the rounded difference, and it is written
    // before the sprk line changes.
    take.issueRid = db.insert(QStringLiteral("spck"), {{QStringLiteral("出库单号"), take.voucher},
                                                      {QStringLiteral("商品类型"), textOrNull(issue.type)},
                                                      {QStringLiteral("商品名称"), textOrNull(issue.name)},
                                                      {QStringLiteral("数量"), issue.quantity},
                                                      {QStringLiteral("单位"), textOrNull(issue.unit)},
                                                      {QStringLiteral("经办人"), textOrNull(issue.handler)},
                                                      {QStringLiteral("出库时间"), issued},
                                                      {QStringLiteral("备注"), textOrNull(issue.remark)}});
    if (take.lineDeleted) {
        // The remainder is forced to 0 so that a tolerance-sized residue is never reported to the
        // caller as stock left.
        take.remainder = 0;
        db.deleteRow(QStringLiteral("sprk"), lineRid);
    } else {
        db.updateRow(QStringLiteral("sprk"), lineRid,
                     {{QStringLiteral("商品数量"), take.remainder},
                      {QStringLiteral("金额"), toYuan(storedFen(take.remainder * take.unitPrice))}});
    }
    return take;
}

qint64 receiveIntoStock(Db& db, const MaterialReceiptLine& line, const QDate& today, ReceiptNumber number)
{
    if (!db.inTransaction()) throw DbError(QStringLiteral("stock changes need a transaction"));
    checkStockQuantity(line.quantity, QStringLiteral("数量"));
    // A price or amount of zero is accepted. A negative or non-finite one is refused with the 金额
    // message.
    if (!std::isfinite(line.unitPrice) || !std::isfinite(line.amount) || line.unitPrice < 0 || line.amount < 0)
        throw Refused(quantityNotANumberMessage(QStringLiteral("金额")));
    QVariant receivedAt;
    // Blank dates stay null QVariants and are stored as NULL. Non-blank ones must parse, or the
    // whole receipt is refused.
    if (!line.receivedAt.trimmed().isEmpty()) receivedAt = parseTypedDate(line.receivedAt, QStringLiteral("入库日期"));
    QVariant expiry;
    if (!line.expiry.trimmed().isEmpty()) expiry = parseTypedDate(line.expiry, QStringLiteral("保质期至"));
    // The general number is always drawn, even for TodaysDate, because its tail supplies the
    // sequence.
    QString voucher = nextVoucherNumber(db, QStringLiteral("sprk"), QStringLiteral("入库单号"), QStringLiteral("SPRK"), today);
    if (number == ReceiptNumber::TodaysDate) {
        // The general rule's sequence with today's date in front.
        voucher = QStringLiteral("SPRK") + today.toString(QStringLiteral("yyyyMMdd")) + voucher.mid(12);
        keepVoucherMark(db, QStringLiteral("SPRK"), voucher);
    }
    db.lock(Lock::Stock);
    return db.insert(QStringLiteral("sprk"), {{QStringLiteral("入库单号"), voucher},
                                             {QStringLiteral("供应商名称"), textOrNull(line.supplier)},
                                             {QStringLiteral("商品类型"), textOrNull(line.type)},
                                             {QStringLiteral("商品名称"), textOrNull(line.name)},
                                             {QStringLiteral("商品规格"), textOrNull(line.spec)},
                                             {QStringLiteral("商品数量"), line.quantity},
                                             {QStringLiteral("商品单位"), textOrNull(line.unit)},
                                             {QStringLiteral("商品单价"), line.unitPrice},
                                             {QStringLiteral("金额"), line.amount},
                                             {QStringLiteral("入库时间"), receivedAt},
                                             {QStringLiteral("经办人"), textOrNull(line.handler)},
                                             {QStringLiteral("保质期至"), expiry},
                                             {QStringLiteral("备注"), textOrNull(line.remark)}});
}

namespace {

QString issueLinkKey(const QString& recordTable, qint64 recordKey)
{
    // For example, table "cpzz" and key 42 give "issue.cpzz.42". The same key with ".no" appended
    // holds the voucher digits.
    return QStringLiteral("issue.%1.%2").arg(recordTable).arg(recordKey);
}

// The digits after the 4-character prefix of a voucher number (never handed
// out twice), kept beside the row key: SQLite may give a deleted row's key to
// a new row.
std::optional<qint64> voucherDigits(const QString& voucher)
{
    bool ok = false;
    // The first 4 characters are skipped; a voucher whose rest is not an integer gives nullopt.
    const qint64 v = voucher.trimmed().mid(4).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

}  // namespace

void linkIssue(Db& db, const QString& recordTable, qint64 recordKey, qint64 issueKey, const QString& voucher)
{
    const QString key = issueLinkKey(recordTable, recordKey);
    StateStore state(db);
    state.set(key, issueKey);
    const auto digits = voucherDigits(voucher);
    // When there are no digits, an older ".no" entry is removed so it cannot be compared against
    // the new row.
    if (digits)
        state.set(key + QStringLiteral(".no"), *digits);
    else
        state.remove(key + QStringLiteral(".no"));
}

void unlinkIssue(Db& db, const QString& recordTable, qint64 recordKey)
{
    const QString key = issueLinkKey(recordTable, recordKey);
    db.exec(QStringLiteral("DELETE FROM arv_state WHERE 键 IN (?, ?)"), QVariantList{QVariant(key), QVariant(key + QStringLiteral(".no"))});
}

qint64 putBackLinkedIssue(Db& db, const QString& recordTable, qint64 recordKey, const QString& match,
                          const QVariantList& params)
{
    const QString key = issueLinkKey(recordTable, recordKey);
    // link[0] holds the linked spck row key and link[1] the voucher digits, each absent when not
    // stored.
    const auto link = StateStore(db).get(QStringList{key, key + QStringLiteral(".no")});
    qint64 issue = -1;
    if (link[0]) {
        const RowSet rs = db.select(
            QStringLiteral("SELECT rid, 出库单号 FROM spck WHERE rid = ? AND (%1)").arg(match), QVariantList{*link[0]} + params);
        // The linked row deleted and its key given to another row: nothing to put back.
        if (!rs.isEmpty() && (!link[1] || voucherDigits(rs.value(0, 1).toString()) == link[1])) issue = *link[0];
        // The link is dropped whether or not a row was deleted, so a second call falls back to the
        // newest matching row.
        unlinkIssue(db, recordTable, recordKey);
    } else {
        // Without a link, max(rid) picks the newest matching row; it is NULL when none match, and
        // then nothing is deleted.
        const QVariant newest = db.scalar(QStringLiteral("SELECT max(rid) FROM spck WHERE %1").arg(match), params);
        if (!newest.isNull()) issue = newest.toLongLong();
    }
    if (issue >= 0) db.deleteRow(QStringLiteral("spck"), issue);
    return issue;
}

}  // namespace arv
