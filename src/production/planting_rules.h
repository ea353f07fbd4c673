#pragma once
#include <QString>
#include <cmath>
#include <optional>

#include "data/errors.h"
#include "data/values.h"

namespace arv::planting {

// Markers of cpzz rows and land rows.
inline QString originalMarker() { return QStringLiteral("原始种植信息"); }
inline QString actualMarker() { return QStringLiteral("实际信息"); }
inline QString plantMarker() { return QStringLiteral("单株编号"); }
// Land types of a number.
inline QString rentedInType() { return QStringLiteral("租入地"); }
inline QString rentedOutType() { return QStringLiteral("租出地"); }
inline QString seedType() { return QStringLiteral("种子"); }
inline QString seedlingType() { return QStringLiteral("苗木"); }
// Planting, surveys and work records of all clients take this lock before
// they read a number's rows, so checks and writes see one state.
inline QString lockDetail() { return QStringLiteral("cpzz"); }
// Quantities above this are refused as absurd.
inline constexpr double kMaxQuantity = 1e12;

inline QString stockShortMessage() { return QStringLiteral("库存商品数量不足！"); }
inline QString issuedMessage() { return QStringLiteral("此生产资料已自动出库！"); }

// The issue remark that ties a material issue to a land: "用于地：" + unit + number.
inline QString usedForLand(const QString& unitAndNumber) { return QStringLiteral("用于地：") + unitAndNumber.trimmed(); }

// A typed quantity: nullopt when empty or numerically zero ("0", "0.0", "00");
// refused with a message naming the field when it is not a finite number
// between 0 and the ceiling.
inline std::optional<double> typedQuantity(const QString& text, const QString& field)
{
    if (text.trimmed().isEmpty()) return std::nullopt;
    const auto value = parseNumber(text);
    if (!value || !std::isfinite(*value)) throw Refused(QStringLiteral("“%1”不是有效的数字！").arg(field));
    if (*value < 0 || *value > kMaxQuantity) throw Refused(QStringLiteral("“%1”不合理！").arg(field));
    if (*value == 0) return std::nullopt;
    return roundGeneral(*value);
}

}  // namespace arv::planting
