/*
 * Implements the base-data import: a fixed list of nine items, the checks on a choice, and the
 * copy. importItems adds the session checks (the right and the current set as target) and then
 * calls importBaseData. importBaseData repeats the session-free checks, so arvctl callers get them
 * as well. The copy opens the source and takes the target through changeAlone. Then, in one
 * transaction holding the base-data lock, it empties and refills each chosen table in items()
 * order.
 */
#include "maintenance/import_service.h"

#include "data/account_set_store.h"
#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/schema.h"
#include "data/session.h"

namespace arv {

const QList<ImportItem>& ImportService::items()
{
    static const QList<ImportItem> list{
        {QStringLiteral("部门及权限设置"), QStringLiteral("bm")},  {QStringLiteral("职工类型"), QStringLiteral("rylx")},
        {QStringLiteral("职工信息"), QStringLiteral("zgxx")},      {QStringLiteral("职工工资信息"), QStringLiteral("gzxx")},
        {QStringLiteral("零工信息"), QStringLiteral("lg")},        {QStringLiteral("工作种类"), QStringLiteral("lggz")},
        {QStringLiteral("土地信息"), QStringLiteral("td")},        {QStringLiteral("供应商信息"), QStringLiteral("gys")},
        {QStringLiteral("客户信息"), QStringLiteral("kh")},
    };
    return list;
}

void ImportService::checkChoice(const QString& source, const QString& target, const QStringList& tables)
{
    // This is checked first, so choosing the same set is refused even when the items are empty or
    // unknown.
    if (source == target) throw Refused(QStringLiteral("请选择不同的帐套！"));
    for (const QString& t : tables) {
        bool known = false;
        // A name must equal an item's table exactly: "BM" is refused even though "bm" is listed.
        for (const ImportItem& item : items()) known = known || item.table == t;
        if (!known) throw Refused(QStringLiteral("“%1”不是可以导入的项目！").arg(t));
    }
    // An empty choice is refused last, so the messages about the same set or an unknown name come
    // before it.
    if (tables.isEmpty()) throw Refused(QStringLiteral("请选择要导入的项目！"));
}

void ImportService::check(const QString& source, const QString& target, const QStringList& tables) const
{
    requireRight(m_session, Right::ProductionData);
    checkChoice(source, target, tables);
    // Every open screen shows the current set's rows by their keys, which the import replaces.
    if (target == m_session.accountSet) throw Refused(currentSetMessage());
}

QString ImportService::importItems(const QString& source, const QString& target, const QStringList& tables,
                                   const CopyProgress& progress)
{
    // importItems repeats check, so calling it without calling check first still refuses.
    check(source, target, tables);
    return importBaseData(m_store, source, target, tables, progress);
}

QString importBaseData(AccountSetStore& store, const QString& source, const QString& target, const QStringList& tables,
                       const CopyProgress& progress)
{
    ImportService::checkChoice(source, target, tables);
    QList<const TableDef*> chosen;
    // Walking items() rather than tables fixes the copy order and drops duplicates. For example,
    // {"kh","bm","kh"} copies bm and then kh once.
    for (const ImportItem& item : ImportService::items())
        if (tables.contains(item.table)) chosen << findTable(item.table);
    const std::unique_ptr<Db> from = store.open(source);
    // Rows are counted beforehand only when a progress callback is given. Otherwise total stays 0
    // and no counting is done.
    const qint64 total = progress ? countRows(*from, chosen) : 0;
    qint64 done = 0;
    // Another client's screens would show the old rows under keys that now name others.
    store.changeAlone(target, [&](Db& to) {
        // The zero report is sent once changeAlone holds the target and before the transaction
        // starts.
        if (progress) progress(0, total);
        to.transaction([&] {
            to.lock(Lock::BaseData);
            for (const TableDef* t : chosen) {
                // Emptying the table first makes the target's table contain exactly the source's
                // rows, keys included.
                to.exec(QStringLiteral("DELETE FROM ") + t->name);
                // n is the number of rows just copied. done keeps adding across tables, so two
                // tables of 40 and 60 rows report 40 and then 100, out of 100.
                copyTableRows(*from, to, *t, [&](qint64 n) {
                    done += n;
                    if (progress) progress(done, total);
                });
                // This runs per table inside the transaction, after the table's rows are in, so a
                // rollback also undoes it.
                continueNumbering(to, *t);
            }
        });
    }, AccountSetStore::inUseForImportMessage());
    return ImportService::doneMessage();
}

}  // namespace arv
