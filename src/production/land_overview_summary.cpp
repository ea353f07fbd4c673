/*
 * Turns one number's PlotFacts into the text the land overview shows, one item per line joined
 * with newlines: the land and its responsible person, the original planting, each survey, a
 * survival block, each reminder and each material. Every section heading always appears, even when
 * its list is empty; only the survival block depends on the numbers.
 */
#include "production/land_overview_summary.h"

#include <QStringList>

#include "data/values.h"

namespace arv {

QString plotSummary(const PlotFacts& f)
{
    QStringList out;
    // Without a land row an empty Land is used, so each label still prints, with an empty value;
    // the planting block below does the same.
    const PlotFacts::Land land = f.land.value_or(PlotFacts::Land{});
    out << QStringLiteral("土地信息") << overviewRule() << u"编号：" + land.number << u"面积：" + land.area
        << u"说明：" + land.soil << u"类型：" + land.type << u"每生产周期租金：" + land.rent
        << u"负责人：" + f.responsible;

    const PlotFacts::Planting p = f.planting.value_or(PlotFacts::Planting{});
    out << QString() << QStringLiteral("原始种植信息") << overviewRule() << u"类型：" + p.type
        << u"产品：" + p.name << u"规格：" + p.spec << u"数量：" + p.quantity + p.unit
        << u"种植时间：" + p.plantedAt;

    out << QString() << QStringLiteral("实际产量信息") << QString() << overviewRule();
    double surveyed = 0;
    for (const PlotFacts::Survey& s : f.surveys) {
        out << u"产品：" + s.name << u"规格：" + s.spec << u"数量：" + s.quantity + s.unit
            << u"调查时间：" + s.surveyedAt << QString();
        surveyed += s.amount;
    }

    // Survival only while fewer plants were counted than planted.
    // Compared at 15 significant digits: 0.1 + 0.2 counted of 0.3 planted is all of them.
    const double planted = roundGeneral(f.planting ? p.amount : 0);
    surveyed = roundGeneral(surveyed);
    // Example: planted 10 with surveys of 3 and 4 gives surveyed 7, so 死亡 is 3 and the rate 7 *
    // 100 / 10 = 70 goes through formatFixed2; once surveyed reaches 10 the block is left out.
    if (planted > surveyed) {
        // With no surveys the survived amount shows as empty text rather than 0.
        const QString s = f.surveys.isEmpty() ? QString() : formatGeneral(surveyed);
        out << QString() << QStringLiteral("产品成活率") << QString() << overviewRule()
            << u"成活：" + s + p.unit << u"死亡：" + formatGeneral(planted - surveyed) + p.unit
            << u"成活率：" + formatFixed2(surveyed * 100 / planted) + u"%";
    }

    out << QString() << QStringLiteral("日常维护提醒") << overviewRule();
    for (const PlotFacts::Reminder& r : f.reminders) {
        // A reminder with a year shows as a date; one without shows its hour and minute instead.
        out << (!r.year.isEmpty() ? QString(r.year + u"年" + r.month + u"月" + r.day + u"日：")
                                  : QString(r.hour + u"时" + r.minute + u"分："))
            << u"维护类型：" + r.care << u"内容：" + r.content << u"提醒类型：" + r.kind
            << u"提醒方式：" + r.rule << QString();
    }

    out << QString() << QStringLiteral("使用物资情况") << overviewRule();
    for (const PlotFacts::Material& m : f.materials) out << m.name + m.quantity + m.unit;
    return out.join(u'\n');
}

}  // namespace arv
