#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace arv {

// Everything the land overview shows about one number, values as their
// display texts (dates yyyy-MM-dd, numbers in their shortest form, empty for
// nothing stored).
struct PlotFacts {
    struct Land {
        QString number, area, soil, type, rent;
    };
    struct Planting {
        QString type, name, spec, quantity, unit, plantedAt;
        double amount = 0;  // 数量 as a number (0 when empty)
    };
    struct Survey {
        QString name, spec, quantity, unit, surveyedAt;
        double amount = 0;
    };
    struct Reminder {
        QString year, month, day, hour, minute, care, content, kind, rule;
    };
    struct Material {
        QString name, quantity, unit;
    };
    std::optional<Land> land;         // the number's first td row
    QString responsible;              // 姓名 of its first tdfp row
    std::optional<Planting> planting; // its "原始种植信息" row
    QList<Survey> surveys;            // its "实际信息" rows, table order
    QList<Reminder> reminders;        // its txsz rows, table order
    QList<Material> materials;        // gzjd since planting, per material and unit
};

inline QString overviewRule() { return QStringLiteral("-----------------------"); }

// The summary text of one number, one item a line.
QString plotSummary(const PlotFacts& facts);

}  // namespace arv
