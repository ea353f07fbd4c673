#pragma once
#include <QDate>
#include <QStringList>

namespace arv {

class Db;

// Next voucher number after the stored ones: the first 12 characters of the
// greatest number followed by one more than its sequence (character 13 to
// the end, read as a number). "Greatest" compares the first 12 characters as
// text, then the sequence as a number. Without numbers: prefix, today, "1".
QString nextVoucherNumber(const QStringList& stored, const QString& prefix, const QDate& today);

// Same, read from table.column inside the caller's transaction, under a lock
// per table so two clients never draw the same number. The last number drawn
// per prefix is kept in arv_state (key "voucher.<prefix>" and ".date") and
// stands for the stored numbers, so a number is never handed out twice, even
// after its voucher's rows were used up or deleted; the table is read only
// while no mark is kept.
QString nextVoucherNumber(Db& db, const QString& table, const QString& column, const QString& prefix,
                          const QDate& today);

// Makes `number` the last one drawn for its prefix (a caller that changes the
// date part of a drawn number), inside the caller's transaction and voucher lock.
void keepVoucherMark(Db& db, const QString& prefix, const QString& number);

}  // namespace arv
