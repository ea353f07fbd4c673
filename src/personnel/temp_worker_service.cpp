/*
 * Turns the 临工 register, table lg, into ListQuery descriptions that PagedList reads, and carries
 * out inserts and deletes inside transactions. Every TempWorkerService entry calls requireAccess
 * first and reports bad input by throwing Refused; add reports Ignored or Duplicate through its
 * result instead. findTempWorker is a read-only lookup with no right check.
 */
#include "personnel/temp_worker_service.h"

#include <limits>

#include "data/db.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/values.h"

namespace arv {

namespace {

// 编号 is a 32-bit integer column: a larger whole number names no worker
// (and must not reach the engine, which would refuse it as out of range).
bool fitsNumberColumn(qint64 n)
{
    // For example 2147483647 fits, while 3000000000 does not and so matches no worker.
    return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
}

}  // namespace

std::optional<TempWorker> findTempWorker(const Db& db, const QString& numberText)
{
    const std::optional<qint64> n = parseInteger(numberText);
    // Text like "abc" or "3000000000" returns none without querying.
    if (!n || !fitsNumberColumn(*n)) return std::nullopt;
    const RowSet rs = db.select(QStringLiteral("SELECT 编号, 姓名, 性别, 年龄, 身份证 FROM lg WHERE 编号 = ?"), {*n});
    if (rs.isEmpty()) return std::nullopt;
    return TempWorker{rs.value(0, 0).toLongLong(), rs.value(0, 1).toString(), rs.value(0, 2).toString(),
                      rs.value(0, 3).toInt(), rs.value(0, 4).toString()};
}

TempWorkerService::TempWorkerService(Session& session) : m_session(session) {}

void TempWorkerService::requireAccess() const
{
    // Either right admits; with neither, the message names only the personnel right.
    if (!hasRight(m_session, Right::Personnel) && !hasRight(m_session, Right::Funds))
        throw Refused(noPermissionMessage());
}

ListQuery TempWorkerService::query(const QString& where, const QVariantList& params) const
{
    requireAccess();
    ListQuery q;
    q.from = QStringLiteral("lg");
    q.where = where;
    q.params = params;
    // These field names are the ones the screen's columns use; 编号 is also the key field, so a
    // grid's current key is a worker number.
    q.fields = {{QStringLiteral("编号"), QStringLiteral("lg.编号"), {}, ListFieldKind::Number, false},
                {QStringLiteral("姓名"), QStringLiteral("lg.姓名"), {}, ListFieldKind::Text, true},
                {QStringLiteral("性别"), QStringLiteral("lg.性别"), {}, ListFieldKind::Text, true},
                {QStringLiteral("年龄"), QStringLiteral("lg.年龄"), {}, ListFieldKind::Number, true},
                {QStringLiteral("身份证"), QStringLiteral("lg.身份证"), {}, ListFieldKind::Text, true}};
    q.keyField = QStringLiteral("编号");
    q.order = {{QStringLiteral("编号"), true}};
    return q;
}

ListQuery TempWorkerService::all() const { return query({}, {}); }

ListQuery TempWorkerService::search(const QString& name, const QString& numberText) const
{
    requireAccess();
    // Both inputs are trimmed: " 张三" with an empty number filters on 姓名 = 张三, "12a" is refused,
    // and "3000000000" gives the always-empty condition 1 = 0 rather than a refusal.
    const QString n = name.trimmed();
    const QString t = numberText.trimmed();
    std::optional<qint64> number;
    if (!t.isEmpty()) {
        number = parseInteger(t);
        if (!number) throw Refused(numberNotWholeMessage());
    }
    if (number && !fitsNumberColumn(*number)) return query(QStringLiteral("1 = 0"), {});
    if (!n.isEmpty() && number) return query(QStringLiteral("lg.姓名 = ? AND lg.编号 = ?"), {n, *number});
    if (!n.isEmpty()) return query(QStringLiteral("lg.姓名 = ?"), {n});
    if (number) return query(QStringLiteral("lg.编号 = ?"), {*number});
    return all();
}

AddWorkerResult TempWorkerService::add(const TempWorkerInput& in)
{
    requireAccess();
    const QString name = in.name.trimmed();
    const QString sex = in.sex.trimmed();
    // This check comes before the age and 身份证 checks, so a missing name or sex hides any other
    // input error.
    if (name.isEmpty() || sex.isEmpty()) return AddWorkerResult::Ignored;

    qint64 age = 0;  // an empty age is stored as 0
    // Examples: "" stores 0, "35" stores 35, and "100" or "-1" is refused with ageMessage.
    if (!in.age.trimmed().isEmpty()) {
        const std::optional<qint64> a = parseInteger(in.age);
        if (!a || *a < 0 || *a > 99) throw Refused(ageMessage());
        age = *a;
    }
    const QString idCard = in.idCard.trimmed();
    // An empty 身份证 passes and is stored empty; any letter other than X or x is refused.
    for (QChar c : idCard)
        if (!c.isDigit() && c != QLatin1Char('X') && c != QLatin1Char('x')) throw Refused(idCardMessage());

    Db& db = *m_session.db;
    AddWorkerResult result = AddWorkerResult::Added;
    // If the name exists the lambda returns without inserting, so result stays Duplicate and
    // nothing is written.
    db.transaction([&] {
        // The name check and the insert are one step for all clients.
        db.lock(Lock::BaseData, LockOn::table(QStringLiteral("lg")));
        // Names are stored trimmed by this method, so the trimmed input is compared with stored
        // names exactly.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM lg WHERE 姓名 = ?"), {name}).toLongLong() > 0) {
            result = AddWorkerResult::Duplicate;
            return;
        }
        db.insert(QStringLiteral("lg"), {{QStringLiteral("姓名"), name},
                                         {QStringLiteral("性别"), sex},
                                         {QStringLiteral("年龄"), age},
                                         {QStringLiteral("身份证"), idCard}});
    });
    return result;
}

// Deletes by 编号 with no existence check of its own.
void TempWorkerService::remove(qint64 number)
{
    requireAccess();
    Db& db = *m_session.db;
    db.transaction([&] { db.deleteRow(QStringLiteral("lg"), number); });
}

std::shared_ptr<PagedList> TempWorkerService::allPages() const
{
    return std::make_shared<PagedList>(*m_session.db, all());
}

std::shared_ptr<PagedList> TempWorkerService::searchPages(const QString& name, const QString& numberText) const
{
    return std::make_shared<PagedList>(*m_session.db, search(name, numberText));
}

}  // namespace arv
