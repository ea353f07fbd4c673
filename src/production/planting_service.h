#pragma once
#include <memory>
#include <QDate>
#include <QString>

#include "data/paged_list.h"
#include "data/session.h"

namespace arv {

// The inputs of 添加种植记录: the chosen land row, the chosen receipt line
// (sprk row key, -1 for none) and the typed quantity and harvest date.
struct PlantingInput {
    qint64 landKey = -1;
    qint64 lineKey = -1;
    QString quantity;  // 种植数量
    QDate harvest;     // 预计采收日期
};

// What 添加种植记录 did.
struct PlantingOutcome {
    qint64 key = -1;        // the planting record
    qint64 issueKey = -1;   // the spck row
    QString voucher;        // its 出库单号
    double remainder = 0;   // what the line holds now
    bool lineDeleted = false;
    QString landNumber;     // for the presets of the wage and work-record screens
};

// 产品种植: planting records (cpzz rows marked 原始种植信息) made from seed or
// seedling lots of material stock. Planting writes the record, the material
// issue and the stock decrease in one transaction; the deletes put back
// exactly one issue row. Needs the production management right.
class PlantingService {
public:
    explicit PlantingService(Session& session) : m_session(session) {}

    static QString noQuantityMessage();     // "请输入种植数量！"
    static QString alreadyPlantedMessage(); // "此土地已经种植，不能再种植了！"
    static QString singlePlantMessage();    // "当前选择的是单株编号，种植数量只能为1."
    static QString actualRowMessage();      // "在此不能删除实际信息！"
    static QString hasActualMessage();      // "目前此地块还有实际信息，不能删除！"
    static QString hasActualRestartMessage();
    static QString noRowMessage();          // "已经没有记录了！"
    static QString noLotMessage();          // 合并 without a chosen lot
    static QString zeroQuantityMessage();   // a planting of quantity 0 cannot give a unit price
    static QString notSeedMessage();        // the chosen line is no seed or seedling lot
    static QString receiveQuestion();
    static QString mergeQuestion();
    static QString deleteQuestionTitle();   // "你确定要删除此种植记录？"
    static QString followUpQuestion();
    static QString followUpTitle();
    static QString note();                  // the note on 工作情况 and 临工工资
    static QString reReceivedRemark();      // "误种植并重新入库商品"

    // The land rows that can be planted (not rented out), table order.
    static ListQuery landQuery();
    // Seed and seedling lots, the largest stock first.
    static ListQuery materialQuery();
    // Planting records; byNumberDesc: by 土地编号 descending, else table order.
    static ListQuery plantingQuery(bool byNumberDesc);
    // The three lists of the screen (production management right).
    std::shared_ptr<PagedList> lands() const;
    std::shared_ptr<PagedList> materials() const;
    std::shared_ptr<PagedList> plantings(bool byNumberDesc) const;

    PlantingOutcome add(const PlantingInput& input);
    // The refusals of removeAndReceive / removeAndMerge, given before the user
    // is asked whether to delete.
    void checkRemoveAndReceive(qint64 plantingKey) const;
    void checkRemoveAndMerge(qint64 plantingKey, qint64 lineKey) const;
    // 删除种植记录并重新入库: a new receipt line of the planted material.
    qint64 removeAndReceive(qint64 plantingKey);
    // 删除种植记录并合并到所选生产资料中: the planted material back into the chosen lot.
    void removeAndMerge(qint64 plantingKey, qint64 lineKey);
    // 彻底删除种植记录: the record alone.
    void removeCompletely(qint64 plantingKey);
    // 原种植记录不变新生产周期开始: a new planting time.
    void restartCycle(qint64 plantingKey);
    // The in-place edits of 种植时间, 采收时间 and 备注 of a planting record.
    void editPlanting(qint64 plantingKey, const QString& plantedAt, const QString& harvestAt, const QString& remark);

private:
    struct Planting {
        qint64 key = -1;
        QString unit, number, type, name, spec, unitName;
        double quantity = 0, amount = 0;
    };
    // Re-reads a planting record under the planting lock and applies the
    // checks shared by the deletes (actual row, actual information).
    Planting checkedForDelete(qint64 key, const QString& hasActual) const;
    // Deletes the one issue row this planting created.
    void putBackIssue(const Planting& p);

    Session& m_session;
};

}  // namespace arv
