/*
 * Serves the growth survey screen from the cpzz table: it lists land numbers and their products,
 * builds the paged list of actual rows, records and deletes surveys, and reads stored photos back.
 * Every instance method checks the production management right first; listQuery and readPhoto are
 * static and check nothing. record checks all inputs and reads the photo file before it opens a
 * transaction. Inside the transaction it takes the same base-data lock as remove, so surveys and
 * deletions on a number run one after another.
 */
#include "production/growth_service.h"

#include <QFile>
#include <cmath>

#include "data/db.h"
#include "data/errors.h"
#include "data/rights.h"
#include "data/values.h"
#include "production/planting_rules.h"

namespace arv {

namespace {

// Checks only the leading bytes: more than three bytes, starting with the three bytes that open a
// JPEG stream. The rest of the file is not checked.
bool isJpeg(const QByteArray& d) { return d.size() > 3 && uchar(d[0]) == 0xFF && uchar(d[1]) == 0xD8 && uchar(d[2]) == 0xFF; }
// Compares the start with the fixed eight-byte PNG signature. An array shorter than eight bytes
// never matches.
bool isPng(const QByteArray& d) { return d.startsWith(QByteArray::fromHex("89504e470d0a1a0a")); }

}  // namespace

QString GrowthService::actualMarker() { return planting::actualMarker(); }
QString GrowthService::incompleteMessage() { return QStringLiteral("请输入全部相关信息！"); }
QString GrowthService::noRowMessage() { return QStringLiteral("已经没有可删除的信息了！"); }
QString GrowthService::notAnImageMessage() { return QStringLiteral("所选文件不是JPEG或PNG格式的照片，请重新选择！"); }
QString GrowthService::plantRowsMessage()
{
    return QStringLiteral("此单株编号已有多条实际信息或种植信息，不能记录！请先删除多余的信息。");
}
QString GrowthService::badQuantityMessage() { return QStringLiteral("“数量”不是有效的数字！"); }

// Groups by number and orders by each group's smallest rid, so each number appears once, at the
// position of its first row in the table.
QStringList GrowthService::landNumbers() const
{
    requireRight(m_session, Right::ProductionManagement);
    const RowSet rs = m_session.db->select(
        QStringLiteral("SELECT 土地编号, min(rid) AS first FROM cpzz GROUP BY 土地编号 ORDER BY first"));
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, 0).toString().trimmed();
    return out;
}

// Uses the same first-rid ordering as landNumbers, limited to one number's rows.
QStringList GrowthService::products(const QString& number) const
{
    requireRight(m_session, Right::ProductionManagement);
    const RowSet rs = m_session.db->select(
        QStringLiteral("SELECT 名称, min(rid) AS first FROM cpzz WHERE 土地编号 = ? GROUP BY 名称 ORDER BY first"),
        {number});
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.value(r, 0).toString().trimmed();
    return out;
}

// One td row of the number carrying the plant marker is enough to make it a single plant.
bool GrowthService::isSinglePlant(const QString& number) const
{
    requireRight(m_session, Right::ProductionManagement);
    return m_session.db->scalar(QStringLiteral("SELECT count(*) FROM td WHERE 土地编号 = ? AND 备注 = ?"),
                                {number, planting::plantMarker()})
               .toLongLong() > 0;
}

// Only actual rows are listed. The product filter applies only together with a number. For
// example, ("A1", "") gives "备注 = ? AND 土地编号 = ?" with params {marker, "A1"}, and ("", "稻") lists
// every actual row. 照片 is not among the fields, so list pages never load photo data.
ListQuery GrowthService::listQuery(const QString& number, const QString& product)
{
    ListQuery q;
    q.from = QStringLiteral("cpzz");
    q.where = QStringLiteral("备注 = ?");
    q.params = {actualMarker()};
    if (!number.trimmed().isEmpty()) {
        q.where += QStringLiteral(" AND 土地编号 = ?");
        q.params << number;
        if (!product.trimmed().isEmpty()) {
            q.where += QStringLiteral(" AND 名称 = ?");
            q.params << product;
        }
    }
    const auto f = [](const char* name, ListFieldKind kind = ListFieldKind::Text) {
        const QString n = QString::fromUtf8(name);
        return ListField{n, n, {}, kind, true};
    };
    q.fields = {f("土地编号"), f("土地面积", ListFieldKind::Number), f("所属单位"), f("类型"), f("名称"), f("规格"),
                f("数量", ListFieldKind::Number), f("单位"), f("调查时间", ListFieldKind::Date),
                f("种植时间", ListFieldKind::Date), f("采收时间", ListFieldKind::Date), f("备注"),
                {QStringLiteral("rid"), QStringLiteral("rid"), {}, ListFieldKind::Number, false}};
    q.keyField = QStringLiteral("rid");
    q.order = {{QStringLiteral("调查时间"), true}, {QStringLiteral("名称"), false}};
    return q;
}

// The path is trimmed before opening. An open failure and a read error both refuse with the path
// and Qt's error text. An empty or non-image file gets notAnImageMessage. The whole file is held
// in memory.
QByteArray GrowthService::readPhoto(const QString& path)
{
    QFile file(path.trimmed());
    if (!file.open(QIODevice::ReadOnly))
        throw Refused(QStringLiteral("无法读取照片文件“%1”：%2").arg(path.trimmed(), file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Refused(QStringLiteral("无法读取照片文件“%1”：%2").arg(path.trimmed(), file.errorString()));
    if (!isJpeg(data) && !isPng(data)) throw Refused(notAnImageMessage());
    return data;
}

SurveyOutcome GrowthService::record(const SurveyInput& in)
{
    requireRight(m_session, Right::ProductionManagement);
    const QString number = in.number.trimmed();
    const QString product = in.product.trimmed();
    if (number.isEmpty() || product.isEmpty() || in.spec.trimmed().isEmpty() || in.quantity.trimmed().isEmpty() ||
        in.unit.trimmed().isEmpty())
        throw Refused(incompleteMessage());
    // The quantity must parse, be finite and lie between 0 and planting::kMaxQuantity. For
    // example, "-1", "inf" and text that does not parse are all refused before anything else
    // happens.
    const auto quantity = parseNumber(in.quantity);
    if (!quantity || !std::isfinite(*quantity) || *quantity < 0 || *quantity > planting::kMaxQuantity)
        throw Refused(badQuantityMessage());
    // The file is read before anything is written: the photo stored is the
    // file at the chosen path, never a picture shown for another row.
    const bool withPhoto = !in.photoPath.trimmed().isEmpty();
    const QByteArray photo = withPhoto ? readPhoto(in.photoPath) : QByteArray();

    Db& db = *m_session.db;
    SurveyOutcome out;
    // The time stamp is taken once, so an insert and an overwrite carry the same 调查时间.
    const QString now = dateTimeText(m_session.now());
    db.transaction([&] {
        // Planting and surveys of all clients change a number's rows one at a time.
        db.lock(Lock::BaseData, LockOn::table(planting::lockDetail()));
        // Planting data is copied from the lowest-rid row of this number and product, whichever
        // kind of row that is.
        const RowSet src = db.select(
            QStringLiteral("SELECT 种植时间, 采收时间, 类型, 土地面积, 所属单位 FROM cpzz "
                           "WHERE 土地编号 = ? AND 名称 = ? ORDER BY rid LIMIT 1"),
            {number, product});
        // Nothing matches when another client has removed the number's rows since the lists were
        // loaded.
        if (src.isEmpty()) throw Refused(rowGoneMessage());
        const QVariant area = src.value(0, 3);
        // Only an area that is present and exactly 0 selects the single-plant path. A null area
        // or, for example, 12.5 goes straight to an insert.
        const bool singlePlant = !area.isNull() && area.toDouble() == 0.0;
        ColumnValues values = {{QStringLiteral("土地编号"), number},     {QStringLiteral("名称"), product},
                               {QStringLiteral("数量"), roundGeneral(*quantity)},
                               {QStringLiteral("规格"), in.spec},        {QStringLiteral("单位"), in.unit},
                               {QStringLiteral("调查时间"), now},
                               {QStringLiteral("种植时间"), src.value(0, 0)},
                               {QStringLiteral("采收时间"), src.value(0, 1)},
                               {QStringLiteral("类型"), src.value(0, 2)},  {QStringLiteral("土地面积"), area},
                               {QStringLiteral("所属单位"), src.value(0, 4)},
                               {QStringLiteral("备注"), actualMarker()}};
        if (withPhoto) values.append({QStringLiteral("照片"), photo});
        if (!singlePlant) {
            out.key = db.insert(QStringLiteral("cpzz"), values);
            return;
        }
        // Counts every zero-area row of the number, whatever its product or marker. A count of 1
        // means only the planting row exists, so the first survey is inserted. A count of 2 means
        // planting plus one actual row, which is overwritten. Any other count is refused.
        const qint64 count =
            db.scalar(QStringLiteral("SELECT count(*) FROM cpzz WHERE 土地面积 = 0 AND 土地编号 = ?"), {number})
                .toLongLong();
        if (count == 1) {
            out.key = db.insert(QStringLiteral("cpzz"), values);
            return;
        }
        if (count != 2) throw Refused(plantRowsMessage());
        // A single plant keeps one actual row: overwrite it, quantity unchanged.
        const QVariant key = db.scalar(QStringLiteral("SELECT max(rid) FROM cpzz WHERE 土地面积 = 0 AND 土地编号 = ? "
                                                      "AND 备注 = ?"),
                                       {number, actualMarker()});
        if (key.isNull()) throw Refused(plantRowsMessage());
        // 数量 is validated above but left out here. 照片 is replaced only when a new file was chosen;
        // otherwise the stored photo stays.
        ColumnValues change = {{QStringLiteral("规格"), in.spec},
                               {QStringLiteral("调查时间"), now},
                               {QStringLiteral("单位"), in.unit}};
        if (withPhoto) change.append({QStringLiteral("照片"), photo});
        out.key = key.toLongLong();
        out.updated = true;
        db.updateRow(QStringLiteral("cpzz"), out.key, change);
    });
    return out;
}

// A negative key, such as SurveyOutcome's default of -1, means no row is selected.
void GrowthService::remove(qint64 key)
{
    requireRight(m_session, Right::ProductionManagement);
    if (key < 0) throw Refused(noRowMessage());
    Db& db = *m_session.db;
    db.transaction([&] {
        db.lock(Lock::BaseData, LockOn::table(planting::lockDetail()));
        // Only actual rows are listed here; a planting record is never deleted by this screen.
        if (db.exec(QStringLiteral("DELETE FROM cpzz WHERE rid = ? AND 备注 = ?"), {key, actualMarker()}) != 1)
            throw Refused(rowGoneMessage());
    });
}

// A missing rid gives an empty SurveyPhoto. A row with a null 照片 gives empty data but still
// carries its time.
SurveyPhoto GrowthService::photo(qint64 key) const
{
    requireRight(m_session, Right::ProductionManagement);
    const RowSet rs = m_session.db->select(QStringLiteral("SELECT 照片, 调查时间 FROM cpzz WHERE rid = ?"), {key});
    if (rs.isEmpty()) return {};
    return {rs.value(0, 0).toByteArray(), rs.value(0, 1).toString()};
}

// Each call makes a new PagedList over the session database. The right is checked only when the
// list is created.
std::shared_ptr<PagedList> GrowthService::surveys(const QString& number, const QString& product) const
{
    requireRight(m_session, Right::ProductionManagement);
    return std::make_shared<PagedList>(*m_session.db, listQuery(number, product));
}

}  // namespace arv
