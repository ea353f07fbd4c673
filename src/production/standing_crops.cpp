/*
 * Exposes the standing-crop rows of the planting table cpzz to other areas: a list query filtered
 * on the actual-info marker in 备注, a read of one row by key, and a harvest that deletes the row.
 * standingCrop and harvestCrop work as a pair. The quantity read by the first is the guard the
 * second's delete checks, so a change by another client between the two calls makes the harvest
 * refuse.
 */
#include "production/standing_crops.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/list_fields.h"
#include "production/planting_rules.h"
#include "stock/material_stock.h"

namespace arv::production {

namespace {
const QString kCrops = QStringLiteral("cpzz");
}

ListQuery standingCropListQuery()
{
    ListQuery q;
    q.from = kCrops;
    q.where = QStringLiteral("备注 = ?");
    q.params = {planting::actualMarker()};
    q.fields = {textField(QStringLiteral("土地编号")), textField(QStringLiteral("所属单位")),
                numberField(QStringLiteral("土地面积")), textField(QStringLiteral("类型")),
                textField(QStringLiteral("名称")), textField(QStringLiteral("规格")),
                numberField(QStringLiteral("数量")), textField(QStringLiteral("单位")),
                numberField(QStringLiteral("金额")), dateField(QStringLiteral("种植时间")),
                {QStringLiteral("预计采收时间"), QStringLiteral("采收时间"), {}, ListFieldKind::Date, true},
                dateField(QStringLiteral("调查时间")), textField(QStringLiteral("备注")), rowKeyField()};
    q.keyField = QStringLiteral("rid");
    return q;
}

std::optional<StandingCrop> standingCrop(Db& db, qint64 key)
{
    // The column indexes used below follow this select list; index 8 is 备注.
    const RowSet rs = db.select(QStringLiteral("SELECT 所属单位, 土地编号, 类型, 名称, 规格, 单位, 数量, 种植时间, 备注 "
                                               "FROM cpzz WHERE rid = ?"),
                                {key});
    // The marker is compared trimmed. A row whose 备注 no longer holds the marker counts as no
    // standing crop, even though the row still exists.
    if (rs.isEmpty() || rs.value(0, 8).toString().trimmed() != planting::actualMarker()) return std::nullopt;
    StandingCrop c;
    c.key = key;
    c.unit = rs.value(0, 0).toString();
    c.plot = rs.value(0, 1).toString();
    c.type = rs.value(0, 2).toString();
    c.name = rs.value(0, 3).toString();
    c.spec = rs.value(0, 4).toString();
    c.quantityUnit = rs.value(0, 5).toString();
    c.quantity = rs.value(0, 6);
    c.plantedAt = rs.value(0, 7);
    return c;
}

bool harvestCrop(Db& db, const StandingCrop& crop)
{
    // Matching on 数量 as well as rid makes this a compare-and-delete. Any count other than one
    // means the row was removed or its quantity changed since it was read.
    if (db.exec(QStringLiteral("DELETE FROM cpzz WHERE rid = ? AND 数量 = ?"), {crop.key, crop.quantity}) != 1)
        throw Refused(rowGoneMessage());
    // Only the crop's issue link is dropped; no stock is put back.
    unlinkIssue(db, kCrops, crop.key);
    // The count runs after the delete, so it sees only the plot's remaining rows. The plot is
    // trimmed here because stored texts are not.
    return db.scalar(QStringLiteral("SELECT count(*) FROM cpzz WHERE 土地编号 = ?"), {crop.plot.trimmed()})
               .toLongLong() > 0;
}

}  // namespace arv::production
