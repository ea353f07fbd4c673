#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace arv {

class AccountSetStore;
class Db;
struct RowSet;

// One tab of the account-set summary: its rows and its totals line (empty
// where the tab has none).
struct SummaryTab {
    QString title;
    QStringList columns;
    QList<QVariantList> rows;
    QString totals;
};

// Merges per-account-set results: rows equal in the columns `groupBy` become
// one row whose columns `sumOf` are added (NULL only when every part is
// NULL). Equal rows of different account sets all count (nothing is dropped).
// Groups keep the order in which they first appear.
QList<QVariantList> mergeGroups(const QList<RowSet>& parts, const QList<int>& groupBy, const QList<int>& sumOf);
// Every distinct row once, in the order first seen.
QList<QVariantList> mergeDistinct(const QList<RowSet>& parts);

// The account-set summary: the data of any chosen account sets summed, one
// connection per set in turn, merged here; nothing is written.
class SummaryService {
public:
    explicit SummaryService(AccountSetStore& store) : m_store(store) {}

    static QString noChoiceMessage() { return QStringLiteral("请选择要汇总的帐套！"); }
    // The eleven tabs in their order.
    static QStringList tabTitles();

    // What is read from each account set: one statement per tab, then the
    // income and expense totals of the funds.
    static QStringList readQueries();

    // `names` in list order; `progress` after each account set read (done, total).
    QList<SummaryTab> summarize(const QStringList& names, const std::function<void(int, int)>& progress = {});

private:
    AccountSetStore& m_store;
};

}  // namespace arv
