#pragma once
#include <memory>
#include <QString>
#include <QStringList>

#include "data/paged_list.h"
#include "data/session.h"

namespace arv {

// The inputs of 记录工作, as typed and chosen.
struct WorkInput {
    QString land;          // a land number or "（与土地无关）"
    QString work;          // 工作
    QString participants;  // 参加人数 (empty: 0)
    QString responsible;   // 责任人 (may be empty)
    QString status;        // "未完成" or "已完成"
    QString remark;        // 备注
    QString quantity;      // used quantity; empty or zero: no material
    qint64 lineKey = -1;   // the chosen receipt line (sprk row key), -1 for none
};

// What 记录工作 did.
struct WorkOutcome {
    qint64 key = -1;       // the gzjd row
    bool material = false; // material was issued
    qint64 issueKey = -1;
    QString voucher;
    double remainder = 0;
    bool lineDeleted = false;
};

// What 删除工作记录 did.
struct WorkRemoval {
    qint64 receiptKey = -1;  // the new receipt line, -1 when the record used no material
};

// 工作情况记录: the field diary (table gzjd). Material used by a work is
// issued from stock with the record in one transaction; deleting the record
// books it back as a new receipt line. Needs the production management right.
class WorkRecordService {
public:
    explicit WorkRecordService(Session& session) : m_session(session) {}

    static QString noLand();             // "（与土地无关）"
    static QString notFinished();        // "未完成"
    static QString finished();           // "已完成"
    static QString duplicateMessage();   // "请不要重复记录！"
    static QString noRowMessage();       // "已经没有记录了！"
    static QString zeroQuantityMessage();
    static QString badStatusMessage();
    static QString noMaterialQuestion();      // "你确定没有使用生产资料？"
    static QString noMaterialTitle();         // "你确定？"
    static QString wageQuestion();
    static QString wageTitle();
    static QString deleteQuestion();
    static QString deleteTitle();
    static QString deleteWageQuestion();
    static QString deleteWageTitle();
    static QString reReceivedRemark();   // "误出库并重新入库商品"

    // Receipt lines that are not seed or seedlings (and those without type), largest stock first.
    static ListQuery materialQuery();
    // Work rows: all in table order, or those of one land by land and time.
    static ListQuery workQuery(const QString& land = {});
    // Every planting and actual row, for reference.
    static ListQuery plantingQuery();
    // The three lists of the screen (production management right).
    std::shared_ptr<PagedList> plantings() const;
    std::shared_ptr<PagedList> works(const QString& land) const;
    std::shared_ptr<PagedList> materials() const;

    // "（与土地无关）" followed by the land numbers, table order.
    QStringList landChoices() const;
    // The work types, table order.
    QStringList workChoices() const;
    // The people responsible for a land (none for "（与土地无关）").
    QStringList responsibleChoices(const QString& land) const;

    // Whether the inputs name no material (empty or numerically zero quantity);
    // refuses a quantity that is not a number.
    static bool usesNoMaterial(const QString& quantity);
    // Whether the inputs count participants (a number other than 0).
    static bool hasParticipants(const QString& participants);

    WorkOutcome record(const WorkInput& input);
    WorkRemoval remove(qint64 key);

private:
    Session& m_session;
};

}  // namespace arv
