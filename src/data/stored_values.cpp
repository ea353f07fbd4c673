/*
 * Checks one stored value against its column's input rules and returns a refusal naming the field,
 * or an empty string when the value may stay. storedValueProblem first handles the zgxx password,
 * then NULL, then dispatches on the column type. Text goes to textInputProblem. Numbers are
 * checked for type, finiteness and, for the columns mustNotBeNegative lists, sign. Dates are
 * parsed with parseDateParts and then range-checked.
 */
#include "data/stored_values.h"

#include <QDateTime>
#include <cmath>

#include "data/db.h"
#include "data/password.h"
#include "data/schema.h"
#include "data/values.h"

namespace arv {

namespace {

// Figures input takes as "not negative": every pay figure (the net pay, the
// difference of two of them, aside) and the figures of temporary work.
bool mustNotBeNegative(const QString& table, const QString& column)
{
    // In gzxx every column except 实发工资 must be non-negative; tables not named here allow
    // negatives, and the test only matters for Float columns.
    if (table == QStringLiteral("gzxx")) return column != QStringLiteral("实发工资");
    if (table == QStringLiteral("jsgz") || table == QStringLiteral("jjgz"))
        return column == QStringLiteral("小时") || column == QStringLiteral("数量") || column == QStringLiteral("单价") ||
               column == QStringLiteral("补贴") || column == QStringLiteral("扣款") || column == QStringLiteral("工资");
    return false;
}

// Int and LongLong both count, so a whole number of either width passes the integer check and also
// counts as a number for Float columns.
bool isInteger(const QVariant& v) { return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int; }

}  // namespace

QString storedValueProblem(const TableDef& table, const ColumnDef& c, const QVariant& v)
{
    // Made only for a refusal: most values pass, and a backup check reads millions.
    const auto fieldName = [&] { return QStringLiteral("“%1”").arg(c.name); };
    if (table.name == QStringLiteral("zgxx") && c.name == QStringLiteral("密码")) {
        // An empty stored password would let anyone log in without one.
        if (v.isNull() || v.typeId() != QMetaType::QString || !isPasswordHash(v.toString()))
            return fieldName() + QStringLiteral("为空或不是有效的密码（须为加密后的密码）");
        return {};
    }
    // NULL is refused only for NOT NULL columns; the password branch above runs first, so a NULL
    // password is refused whatever the column says.
    if (v.isNull()) return c.notNull ? fieldName() + QStringLiteral("为空") : QString();
    switch (c.type) {
    case ColumnType::Char:
    case ColumnType::Varchar:
    case ColumnType::NVarchar:
        if (v.typeId() != QMetaType::QString) return fieldName() + QStringLiteral("不是文字");
        return textInputProblem(c, v.toString());
    case ColumnType::Float: {
        if (!isInteger(v) && v.typeId() != QMetaType::Double) return fieldName() + QStringLiteral("不是有效的数字");
        const double d = v.toDouble();
        if (!std::isfinite(d)) return fieldName() + QStringLiteral("不是有效的数字");
        if (d < 0 && mustNotBeNegative(table.name, c.name)) return fieldName() + QStringLiteral("是负数");
        return {};
    }
    case ColumnType::Int:
    case ColumnType::BigInt:
    case ColumnType::RowKey:
        return isInteger(v) ? QString() : fieldName() + QStringLiteral("不是有效的整数");
    case ColumnType::DateTime: {
        if (v.typeId() != QMetaType::QString) return fieldName() + QStringLiteral("不是有效的日期");
        const QString s = v.toString();
        QDate date;
        QTime time;
        // A text outside the yyyy-M-d form gets a second try as ISO 8601 with milliseconds (date
        // and T time). If both fail, date stays invalid and dateInRange refuses it.
        if (!parseDateParts(s, &date, &time)) {
            const QDateTime iso = QDateTime::fromString(s, Qt::ISODateWithMs);
            if (iso.isValid()) date = iso.date();
        }
        if (!dateInRange(date)) return fieldName() + QStringLiteral("不是有效的日期");
        return {};
    }
    case ColumnType::Image:
        return {};
    }
    return {};
}

}  // namespace arv
