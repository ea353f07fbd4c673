#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

namespace arv {

class Db;

// The precision a stock remainder is computed in: double on the issue
// screen, single (float32) where planting and work records take material.
enum class StockPrecision { Double, Single };

// One issue row of spck.
struct MaterialIssueRow {
    QString voucher;  // empty: draw a new SPCK number
    QString type, name, unit, handler, issuedAt, remark;
    double quantity = 0;
    QDate today;  // the date part of a new voucher number (invalid: the issue day)
};

// What one issue did to its receipt line.
struct StockTake {
    qint64 issueRid = 0;
    QString voucher;
    double remainder = 0;
    bool lineDeleted = false;
    double unitPrice = 0;
    double lineAmount = 0;  // the line's 金额 before the issue
};

// Takes material out of one receipt line (sprk, addressed by its row key),
// inside the caller's transaction: draws the voucher number when none is
// given, takes the stock lock, re-reads the line (gone: Refused with
// rowGoneMessage()), refuses a quantity that is not a positive finite number
// and one larger than the remaining stock (Refused with tooMuchMessage),
// writes the spck row, then lowers the line to the remainder (金额 =
// remainder × 单价) or deletes it when the remainder counts as 0.
StockTake takeFromStock(Db& db, qint64 lineRid, const MaterialIssueRow& issue, StockPrecision precision,
                        const QString& tooMuchMessage);

// The issue row a record (a planting in cpzz, a work record in gzjd) made is
// kept with the record's key in the system state, so that deleting the record
// puts back that row and never an equal one of another record. The voucher
// number is kept too: a deleted row's key may be given to a new row.
void linkIssue(Db& db, const QString& recordTable, qint64 recordKey, qint64 issueKey, const QString& voucher);
// Forgets a record's issue (a record without material, or one removed).
void unlinkIssue(Db& db, const QString& recordTable, qint64 recordKey);
// Deletes the issue row the record made and forgets the link, inside the
// caller's transaction. `match` (an SQL condition on spck with `params`)
// describes the row: a linked row that no longer matches it or its voucher
// number is left alone (it was deleted and its key reused). A record without a link (made before links
// were kept) puts back the newest matching row. Returns the deleted row's key
// or -1.
qint64 putBackLinkedIssue(Db& db, const QString& recordTable, qint64 recordKey, const QString& match,
                          const QVariantList& params);

// One receipt line of sprk as written (empty texts are stored as NULL).
struct MaterialReceiptLine {
    QString supplier, type, name, spec, unit, receivedAt, handler, expiry, remark;
    double quantity = 0, unitPrice = 0, amount = 0;
};

// How a re-receipt's SPRK number is drawn: by the general voucher rule (the
// date part stays that of the table's numbers), or with today's date in front.
enum class ReceiptNumber { General, TodaysDate };

// Puts material (back) into stock as a new sprk line under a new SPRK number
// inside the caller's transaction; returns the line's key.
qint64 receiveIntoStock(Db& db, const MaterialReceiptLine& line, const QDate& today, ReceiptNumber number);

// The remainder of `stock` after taking `quantity`, at the given precision:
// a double-precision remainder is the difference of the two figures as
// written (15 digits), rounded to 15 digits; a single-precision remainder is
// the float widened exactly, rounded to 15 digits.
double stockRemainder(double stock, double quantity, StockPrecision precision);
// A stored figure read in single precision (the float widened exactly).
double readSingle(double stored);
// Whether a remainder counts as 0: a double-precision remainder only when it
// is 0; a single-precision one within float epsilon × |stock| (about 1.2e-7
// relative). Any other remainder stays, and a negative one is refused.
bool remainderIsZero(double remainder, double stock, StockPrecision precision);

// Refusals of a quantity (the field leads the message).
QString quantityNotANumberMessage(const QString& field);  // X不是有效的数字！
QString quantityNotPositiveMessage(const QString& field);  // X必须大于0！
QString quantityTooLargeMessage(const QString& field);
// The largest quantity accepted.
inline constexpr double kMaxStockQuantity = 1e9;
// Refuses a quantity that is not a finite number in (0, kMaxStockQuantity].
void checkStockQuantity(double quantity, const QString& field);
// A typed date: yyyy-MM-dd, yyyy-M-d or yyyy/M/d (blanks around allowed);
// anything else is refused with "<field>不是有效的日期（如2024-05-20）！".
QDate parseTypedDate(const QString& text, const QString& field);

}  // namespace arv
