#include "data/voucher.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/state_store.h"

namespace arv {

namespace {
qint64 sequenceOf(const QString& number)
{
    QString seq = number.mid(12);
    seq.remove(QLatin1Char(' '));
    bool ok = false;
    const qint64 v = seq.toLongLong(&ok);
    return ok ? v : 0;
}
}  // namespace

QString nextVoucherNumber(const QStringList& stored, const QString& prefix, const QDate& today)
{
    QString best;
    qint64 bestSeq = -1;
    for (const QString& raw : stored) {
        const QString n = raw.trimmed();
        if (n.isEmpty()) continue;
        const qint64 seq = sequenceOf(n);
        const int cmp = bestSeq < 0 ? 1 : QString::compare(n.left(12), best.left(12));
        if (cmp > 0 || (cmp == 0 && seq > bestSeq)) {
            best = n;
            bestSeq = seq;
        }
    }
    if (bestSeq < 0) return prefix + today.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('1');
    return best.left(12) + QString::number(bestSeq + 1);
}

void keepVoucherMark(Db& db, const QString& prefix, const QString& number)
{
    // Kept for numbers of the usual form: a 4-character prefix, eight digits, the sequence.
    const QString datePart = number.mid(prefix.size(), 8);
    bool ok = prefix.size() == 4 && number.startsWith(prefix) && datePart.size() == 8;
    for (QChar c : datePart) ok = ok && c.isDigit() && c.unicode() < 128;
    if (!ok) return;
    StateStore state(db);
    state.set(QStringLiteral("voucher.") + prefix, sequenceOf(number));
    state.set(QStringLiteral("voucher.") + prefix + QStringLiteral(".date"), datePart.toLongLong());
}

QString nextVoucherNumber(Db& db, const QString& table, const QString& column, const QString& prefix,
                          const QDate& today)
{
    if (!db.inTransaction()) throw DbError(QStringLiteral("voucher numbers need a transaction"));
    db.lock(Lock::Voucher, LockOn::table(table));
    // The last number handed out is kept per prefix and taken as the
    // greatest stored one, so a voucher whose lines were all used up or
    // deleted never gives its number again, and drawing a number does not
    // read the table. Without a mark (an account set from before marks were
    // kept) the stored numbers decide: only those under the greatest
    // 12-character head can be the greatest, the longest sequences first.
    StateStore state(db);
    const QString seqKey = QStringLiteral("voucher.") + prefix;
    const QString dateKey = seqKey + QStringLiteral(".date");
    const auto mark = state.get(QStringList{seqKey, dateKey});
    QStringList stored;
    if (mark[0] && mark[1]) {
        stored << prefix + QStringLiteral("%1").arg(*mark[1], 8, 10, QLatin1Char('0')) + QString::number(*mark[0]);
    } else {
        const QVariant head = db.scalar(
            QStringLiteral("SELECT max(substr(%1, 1, 12)) FROM %2 WHERE %1 IS NOT NULL").arg(column, table));
        if (head.isValid() && !head.isNull()) {
            const RowSet rs = db.select(QStringLiteral("SELECT %1 FROM %2 WHERE substr(%1, 1, 12) = ? "
                                                       "ORDER BY length(%1) DESC, %1 DESC LIMIT 50")
                                            .arg(column, table),
                                        {head.toString()});
            for (const QVariantList& row : rs.rows) stored << row.at(0).toString();
        }
    }
    const QString next = nextVoucherNumber(stored, prefix, today);
    keepVoucherMark(db, prefix, next);
    return next;
}

}  // namespace arv
