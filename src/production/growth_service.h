#pragma once
#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "data/paged_list.h"
#include "data/session.h"

namespace arv {

// The inputs of one survey, as typed.
struct SurveyInput {
    QString number;     // 土地/单株编号
    QString product;    // 产品 (a 名称 planted on the number)
    QString spec;       // 规格
    QString quantity;   // 数量
    QString unit;       // 单位
    QString photoPath;  // 选择照片: empty for no photo
};

// What 记录 did.
struct SurveyOutcome {
    qint64 key = -1;       // the actual row written or overwritten
    bool updated = false;  // a single plant's actual row was overwritten
};

// A stored photo and its survey time.
struct SurveyPhoto {
    QByteArray data;  // empty: the row has no photo
    QString takenAt;  // 调查时间
};

// 规格和产量变化记录: survey results of growing crops, kept as actual-information
// rows of cpzz. A plot keeps every survey; a single plant keeps one actual
// row that later surveys overwrite. Needs the production management right.
class GrowthService {
public:
    explicit GrowthService(Session& session) : m_session(session) {}

    static QString actualMarker();            // "实际信息"
    static QString incompleteMessage();       // "请输入全部相关信息！"
    static QString noRowMessage();            // "已经没有可删除的信息了！"
    static QString notAnImageMessage();
    static QString plantRowsMessage();        // a single plant whose rows do not allow a survey
    static QString badQuantityMessage();

    // Numbers having a planting or actual row, in table order.
    QStringList landNumbers() const;
    // The products planted or surveyed on a number, in table order.
    QStringList products(const QString& number) const;
    // Whether the number's land row is marked as a single plant.
    bool isSinglePlant(const QString& number) const;
    // The actual rows (all, of a number, or of a number and product), by
    // survey time ascending and then product descending; without the photo.
    static ListQuery listQuery(const QString& number = {}, const QString& product = {});
    // The survey list (production management right).
    std::shared_ptr<PagedList> surveys(const QString& number, const QString& product) const;

    // 记录: refused surveys write nothing (the screen keeps its inputs).
    SurveyOutcome record(const SurveyInput& input);
    // 删除记录: the actual row with this key.
    void remove(qint64 key);
    SurveyPhoto photo(qint64 key) const;

    // The file at the path, when it is a JPEG or PNG picture (Refused otherwise).
    static QByteArray readPhoto(const QString& path);

private:
    Session& m_session;
};

}  // namespace arv
