/*
 * Checks, stores and searches the fixed assets of table capital, each action needing the funds
 * right. The static lists pair each register input with its column (fields) and give the columns
 * read back with rid last (columns), plus the query selector's items and operators. add and modify
 * pass the fourteen texts through checked before a transaction writes them, while list and search
 * read columns() plus rid ordered by rid. Text fields are searched in SQL with LIKE; dates and
 * numbers are stored as text, so search reads every row and compares them here.
 */
#include "finance/fixed_asset_service.h"

#include <QRegularExpression>

#include "data/db.h"
#include "data/errors.h"
#include "data/money.h"
#include "data/rights.h"
#include "data/values.h"

namespace arv {

namespace {

const QString kTable = QStringLiteral("capital");
const QString kManager = QStringLiteral("管理员");
const QString kPurchaseDate = QStringLiteral("购买时间");
const QString kPrice = QStringLiteral("单价");

// Turns a column into its register label for messages; a column that no field fills, such as
// 固定资产编号, comes back as its own name.
QString labelOf(const QString& column)
{
    for (const AssetField& f : FixedAssetService::fields())
        if (f.column == column) return f.label;
    return column;
}

// A number a search or a stored value compares by: 单价 by the money rule,
// the counts as numbers not below zero.
void checkNumber(const QString& column, const QString& text)
{
    const QString label = labelOf(column);
    if (column == kPrice) {
        parseFen(text, QStringLiteral("“%1”").arg(label));
        return;
    }
    // Quantity and the two year counts must be read by parseNumber and be at least 0.
    const auto v = parseNumber(text);
    if (!v) throw Refused(QStringLiteral("“%1”不是有效的数字！").arg(label));
    if (*v < 0) throw Refused(QStringLiteral("“%1”不能是负数！").arg(label));
}

// These are the columns whose stored text checked requires to be a number; 数量 is among them
// although the query window does not search it by number.
bool numericColumn(const QString& column)
{
    return column == kPrice || column == QStringLiteral("数量") || column == QStringLiteral("已使用年限") ||
           column == QStringLiteral("报销年限");
}

// Only the six operators() reach here, so the final branch serves "<>" alone.
bool compare(double a, const QString& op, double b)
{
    if (op == u"=") return a == b;
    if (op == u"<") return a < b;
    if (op == u">") return a > b;
    if (op == u"<=") return a <= b;
    if (op == u">=") return a >= b;
    return a != b;  // "<>"
}

}  // namespace

void AssetNavigator::first()
{
    firstOn = previousOn = false;
    nextOn = lastOn = true;
    if (count <= 0) return;
    row = 0;
}

void AssetNavigator::last()
{
    lastOn = nextOn = false;
    firstOn = previousOn = true;
    if (count <= 0) return;
    row = count - 1;
}

// Steps back one row. first/previous go off only when a press finds row already at 0, so from row
// 1 one press reaches 0 and the next turns them off. The min pulls a row past the end back: with
// count 3 and row 7 the result is 2.
void AssetNavigator::previous()
{
    if (count <= 0) return;
    nextOn = lastOn = true;
    if (row <= 0) {
        row = 0;
        previousOn = firstOn = false;
    } else {
        row = std::min(row, count) - 1;
    }
}

// Steps forward one row, and from -1 (none) it lands on 0. next/last go off only when a press
// finds row already at count - 1, which also pulls a row past the end back to the last one.
void AssetNavigator::next()
{
    if (count <= 0) return;
    if (row >= count - 1) {
        row = count - 1;
        nextOn = lastOn = false;
    } else {
        row = std::max(row, -1) + 1;
        firstOn = previousOn = true;
    }
}

QString AssetNavigator::positionText() const
{
    if (count <= 0 || row < 0) return QStringLiteral("无记录");
    return QStringLiteral("%1/%2").arg(row + 1).arg(count);
}

// Index i here matches index i of the value lists that add, modify and checked take, and columns()
// lists the same columns in the same order before 固定资产编号.
const QList<AssetField>& FixedAssetService::fields()
{
    static const QList<AssetField> f = {
        {QStringLiteral("资产名称"), QStringLiteral("固定资产名称")},
        {QStringLiteral("资产型号"), QStringLiteral("固定资产型号")},
        {QStringLiteral("制造商"), QStringLiteral("制造商")},
        {QStringLiteral("国别"), QStringLiteral("国家或地区")},
        {QStringLiteral("购买日期"), kPurchaseDate},
        {QStringLiteral("单价(元)"), kPrice},
        {QStringLiteral("数量(件/套/台)"), QStringLiteral("数量")},
        {QStringLiteral("使用单位"), QStringLiteral("使用单位")},
        {QStringLiteral("使用人"), QStringLiteral("使用人")},
        {kManager, kManager},
        {QStringLiteral("放置地点"), QStringLiteral("放置地点")},
        {QStringLiteral("已使用年限"), QStringLiteral("已使用年限")},
        {QStringLiteral("资产来源"), QStringLiteral("来源")},
        {QStringLiteral("报废年限"), QStringLiteral("报销年限")},
    };
    return f;
}

const QStringList& FixedAssetService::columns()
{
    static const QStringList c = {QStringLiteral("固定资产名称"), QStringLiteral("固定资产型号"), QStringLiteral("制造商"),
                                  QStringLiteral("国家或地区"), kPurchaseDate, kPrice, QStringLiteral("数量"),
                                  QStringLiteral("使用单位"), QStringLiteral("使用人"), kManager,
                                  QStringLiteral("放置地点"), QStringLiteral("已使用年限"), QStringLiteral("来源"),
                                  QStringLiteral("报销年限"), QStringLiteral("固定资产编号")};
    return c;
}

// Each item is also in columns(), which search relies on when it looks the field up in the result.
const QStringList& FixedAssetService::searchFields()
{
    static const QStringList s = {QStringLiteral("固定资产名称"), QStringLiteral("制造商"), QStringLiteral("固定资产型号"),
                                  QStringLiteral("固定资产编号"), kPrice, kPurchaseDate, QStringLiteral("已使用年限"),
                                  QStringLiteral("报销年限")};
    return s;
}

const QStringList& FixedAssetService::operators()
{
    static const QStringList o = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
                                  QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
    return o;
}

bool FixedAssetService::isNumericSearch(const QString& field)
{
    return field == kPrice || field == QStringLiteral("已使用年限") || field == QStringLiteral("报销年限");
}

QString FixedAssetService::incompleteMessage() { return QStringLiteral("请输入完整的信息"); }
QString FixedAssetService::addedMessage() { return QStringLiteral("资料添加成功!"); }
QString FixedAssetService::modifiedMessage() { return QStringLiteral("你已经修改成功!"); }
QString FixedAssetService::deletedMessage() { return QStringLiteral("已删除这项固定资产！"); }
QString FixedAssetService::noConditionMessage() { return QStringLiteral("请输入条件！"); }
QString FixedAssetService::deleteQuestion() { return QStringLiteral("你确定要删除这项固定资产吗？"); }
QString FixedAssetService::deleteTitle() { return QStringLiteral("是否删除？"); }

// Takes a two- or four-digit year, then month and day, with -, / or . between them in any mix. A
// two-digit year is put in today's century and then moved into today's year - 50 to + 49: with
// today in 2060, "05" gives 2005, which is at or below 2009 and becomes 2105, while "10" stays
// 2010. An impossible day such as 2-30 yields nullopt.
std::optional<QDate> FixedAssetService::readDate(const QString& text, const QDate& today)
{
    static const QRegularExpression re(QStringLiteral(R"(^(\d{2}|\d{4})[-/.](\d{1,2})[-/.](\d{1,2})$)"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    int year = m.captured(1).toInt();
    if (m.captured(1).size() == 2) {
        // The hundred years from 50 before to 49 after today.
        year += (today.year() / 100) * 100;
        if (year > today.year() + 49) year -= 100;
        if (year <= today.year() - 51) year += 100;
    }
    const QDate d(year, m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

RowSet FixedAssetService::list() const
{
    requireRight(m_session, Right::Funds);
    return m_session.db->select(
        QStringLiteral("SELECT %1, rid FROM capital ORDER BY rid").arg(columns().join(QStringLiteral(", "))));
}

// Returns the trimmed texts in field order or throws Refused. Three passes order the messages:
// completeness first (wrong count, or an empty value other than 管理员), then each value's characters
// and length, then date and number formats.
QStringList FixedAssetService::checked(const QStringList& values) const
{
    const QList<AssetField>& f = fields();
    if (values.size() != f.size()) throw Refused(incompleteMessage());
    QStringList out;
    for (int i = 0; i < f.size(); ++i) {
        const QString v = values.at(i).trimmed();
        if (v.isEmpty() && f[i].column != kManager) throw Refused(incompleteMessage());
        out << v;
    }
    for (int i = 0; i < f.size(); ++i) {
        const QString& v = out.at(i);
        for (QChar ch : v) {
            const char16_t u = ch.unicode();
            // Refuses the C0 controls, DEL and the C1 range U+0080 to U+009F.
            if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
                throw Refused(QStringLiteral("“%1”中含有不允许的控制字符（如换行、制表符或空字符）！").arg(f[i].label));
        }
        if (v.size() > kMaxLength)
            throw Refused(QStringLiteral("“%1”的内容太长，最多 %2 个字符！").arg(f[i].label).arg(kMaxLength));
    }
    for (int i = 0; i < f.size(); ++i) {
        const QString& v = out.at(i);
        // Only an empty 管理员 can reach here, and it is left unchecked.
        if (v.isEmpty()) continue;
        if (f[i].column == kPurchaseDate) {
            const auto d = readDate(v, m_session.today());
            if (!d) throw Refused(QStringLiteral("“%1”不是有效的日期（格式如:2000-1-1）！").arg(f[i].label));
            checkDateParameter(*d, f[i].label);
        } else if (numericColumn(f[i].column)) {
            checkNumber(f[i].column, v);
        }
    }
    return out;
}

qint64 FixedAssetService::add(const QStringList& values)
{
    requireRight(m_session, Right::Funds);
    const QStringList v = checked(values);
    ColumnValues row;
    for (int i = 0; i < fields().size(); ++i) row.append({fields()[i].column, v.at(i)});
    Db& db = *m_session.db;
    qint64 key = -1;
    db.transaction([&] { key = db.insert(kTable, row); });
    return key;
}

void FixedAssetService::modify(qint64 key, const QStringList& values)
{
    requireRight(m_session, Right::Funds);
    const QStringList v = checked(values);
    ColumnValues row;
    for (int i = 0; i < fields().size(); ++i) row.append({fields()[i].column, v.at(i)});
    Db& db = *m_session.db;
    db.transaction([&] { db.updateRow(kTable, key, row); });
}

void FixedAssetService::remove(qint64 key)
{
    requireRight(m_session, Right::Funds);
    Db& db = *m_session.db;
    db.transaction([&] { db.deleteRow(kTable, key); });
}

std::optional<RowSet> FixedAssetService::search(const AssetSearch& s) const
{
    requireRight(m_session, Right::Funds);
    const QString value = s.value.trimmed();
    if (value.isEmpty()) throw Refused(noConditionMessage());
    const QString field = s.field.trimmed();
    // Only an unknown field gives nullopt; an empty value was already refused above.
    if (!searchFields().contains(field)) return std::nullopt;
    // The column name comes from the fixed list above, never from the input.
    const QString columnList = columns().join(QStringLiteral(", "));
    Db& db = *m_session.db;

    if (!isNumericSearch(field) && field != kPurchaseDate) {
        // 固定资产编号 is matched through a cast to varchar(20); every other text field is named
        // directly.
        const QString subject = field == QStringLiteral("固定资产编号")
                                    ? QStringLiteral("CAST(固定资产编号 AS varchar(20))")
                                    : field;
        // Latin letters match in any case on both engines.
        return db.select(QStringLiteral("SELECT %1, rid FROM capital WHERE lower(%2) LIKE lower(?) ESCAPE '\\' "
                                        "ORDER BY rid")
                             .arg(columnList, subject),
                         {Db::likeContains(value)});
    }

    // Dates and numbers are stored as text: read each and compare in C++.
    std::optional<QDate> wantedDate;
    double wantedNumber = 0;
    // The date search ignores s.op and finds equal dates only.
    QString op = QStringLiteral("=");
    if (field == kPurchaseDate) {
        wantedDate = readDate(value, m_session.today());
        if (!wantedDate) throw Refused(QStringLiteral("“%1”不是有效的日期（格式如:2000-1-1）！").arg(value));
    } else {
        op = s.op.trimmed();
        if (!operators().contains(op)) throw Refused(QStringLiteral("请选择比较符号！"));
        const auto n = parseNumber(value);
        if (!n) throw Refused(QStringLiteral("“%1”不是有效的数字！").arg(value));
        wantedNumber = *n;
    }
    // Every row is read in rid order and filtered here, one full scan of capital per search.
    const RowSet all = db.select(QStringLiteral("SELECT %1, rid FROM capital ORDER BY rid").arg(columnList));
    RowSet found;
    found.columns = all.columns;
    const int c = all.columnIndex(field);
    for (const QVariantList& r : all.rows) {
        const QString stored = r.at(c).toString().trimmed();
        if (wantedDate) {
            // Stored text that is not a date reads as nullopt, never equals the wanted date, and
            // is left out without an error.
            if (readDate(stored, m_session.today()) == wantedDate) found.rows << r;
            continue;
        }
        if (stored.isEmpty()) continue;  // nothing stored compares with nothing
        const auto n = parseNumber(stored);
        // Unlike the date case, a stored number that does not parse stops the whole search, naming
        // the asset by its first column, 固定资产名称.
        if (!n)
            throw Refused(QStringLiteral("资产“%1”的%2“%3”不是数字，无法比较！")
                              .arg(r.at(0).toString().trimmed(), labelOf(field), stored));
        // The stored value is the left operand: with "<" and 10 typed, a row holding 8 is found.
        if (compare(*n, op, wantedNumber)) found.rows << r;
    }
    return found;
}

}  // namespace arv
