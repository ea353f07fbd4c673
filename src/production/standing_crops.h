#pragma once
#include <QString>
#include <QVariant>
#include <optional>

#include "data/paged_list.h"

namespace arv {

class Db;

// What other areas may do with production's standing crops (the planting
// table's 实际信息 rows): list them, read one and harvest it. No right is
// checked here: the calling action has checked its own.
namespace production {

// The standing crops, for a choice list (key: rid).
ListQuery standingCropListQuery();

// One standing crop as stored (texts not trimmed).
struct StandingCrop {
    qint64 key = -1;
    QString unit, plot, type, name, spec, quantityUnit;
    QVariant quantity;   // NULL when none was recorded
    QVariant plantedAt;  // the stored 种植时间
};
// The crop with this key; nullopt when it is gone or no longer a standing crop.
std::optional<StandingCrop> standingCrop(Db& db, qint64 key);

// Removes a harvested crop inside the caller's transaction, only while it
// still holds `quantity` (another client changed or removed it meanwhile:
// Refused with rowGoneMessage()). The material it used stays issued.
// Returns whether the plot still has planting rows.
bool harvestCrop(Db& db, const StandingCrop& crop);

}  // namespace production
}  // namespace arv
