#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "data/paged_list.h"

namespace arv {

// 计件工资 (jjgz: quantity × unit price) or 计时工资 (jsgz: hours × unit price).
enum class WageKind { Piece, Time };
// 日工资 or 月工资.
enum class WagePeriod { Day, Month };

QString wageTable(WageKind kind);
// "数量" or "小时": the column multiplied by the unit price.
QString wageAmountColumn(WageKind kind);
// Every column of the table in table order (the hidden row key left out).
QStringList wageColumns(WageKind kind);

// The first day of the period holding `day` and the first day after it.
QDate periodStart(const QDate& day, WagePeriod period);
QDate periodEnd(const QDate& day, WagePeriod period);

// Which rows a wage list shows.
struct WageFilter {
    enum class Rows { All, Worker, Paid, Unpaid, UnpaidInPeriod };
    Rows rows = Rows::All;
    qint64 worker = -1;  // Worker
    QDate day;           // UnpaidInPeriod
    WagePeriod period = WagePeriod::Day;

    static WageFilter all() { return {}; }
    static WageFilter ofWorker(qint64 number) { return {Rows::Worker, number, {}, WagePeriod::Day}; }
    static WageFilter paid() { return {Rows::Paid, -1, {}, WagePeriod::Day}; }
    static WageFilter unpaid() { return {Rows::Unpaid, -1, {}, WagePeriod::Day}; }
    static WageFilter unpaidIn(const QDate& day, WagePeriod period) { return {Rows::UnpaidInPeriod, -1, day, period}; }
};

// The condition (without WHERE; empty for all rows) and its parameters.
struct WageWhere {
    QString sql;
    QVariantList params;
};
WageWhere wageWhere(const WageFilter& filter);

// A wage list, read page by page in table order (row key rid).
ListQuery wageListQuery(WageKind kind, const WageFilter& filter);

}  // namespace arv
