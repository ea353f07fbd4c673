#pragma once
#include <memory>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/money.h"
#include "data/paged_list.h"
#include "data/session.h"
#include "finance/funds_service.h"

namespace arv {

// The inputs of the land number screen, as typed.
struct LandInput {
    QString unit;              // 所属单位
    QString number;            // 编号
    bool singlePlant = false;  // 这是单株编号
    QString area;              // 土地面积 (亩)
    QString landType;          // 土地类型
    QString rent;              // 每生产周期租金 (元)
    QString remark;            // 其它说明 (stored as 土壤性质)
};

// What 新增 did: the new row and, when the user chose to book the rent,
// the funds booking's outcome (the row is kept either way).
struct LandAddOutcome {
    qint64 key = -1;
    std::optional<EntryOutcome> booking;
    bool rentedIn = false;  // the booking was an expense
};

// What 修改 did.
struct LandModifyOutcome {
    bool done = false;        // false: the area was empty, nothing happened
    int entriesChanged = 0;   // this year's rent entries given the new rent
};

// The land and single-plant numbers (table td) and the rent they book in the
// funds ledger. A number is identified by its unit and number. Every action
// needs the basic production data permission; land actions are serialised
// across clients, so a number's rent entries always follow its row.
//
// Rent entries are found by the exact remark written when the rent was
// booked (unit + number + "号土地租入租金" / "号土地租出租金"), by the amount
// of the row's stored rent and by this calendar year: plot 1's entries are
// never plot 12's.
class LandService {
public:
    explicit LandService(Session& session) : m_session(session) {}

    static QString ownLand();     // "自营地"
    static QString rentedOut();   // "租出地"
    static QString rentedIn();    // "租入地"
    static QStringList landTypes();
    static QString plotMarker();   // "土地编号"
    static QString plantMarker();  // "单株编号"
    static QString rentType();     // "土地租金", the funds 来源/用途
    // The remark of a rent booking: 一分场 + 12 + "号土地租入租金".
    static QString rentRemark(const QString& unit, const QString& number, bool rentedIn);

    static QString existsMessage();         // "此编号已存在！\r请重新输入！"
    static QString plantIncompleteMessage();
    static QString plotIncompleteMessage();
    static QString badAreaMessage();        // "土地面积不合理！"
    static QString areaNotANumberMessage();
    static QString badLandTypeMessage();
    static QString noRowMessage();          // "已经没有记录了！"
    static QString deletedMessage();
    static QString bookQuestion();          // "你现在就想将租金列账吗？"
    static QString bookQuestionTitle();     // "确认！"

    // The list: every row of td in table order, with its key rid.
    static ListQuery listQuery();
    // The land list (production data right).
    std::shared_ptr<PagedList> lands() const;
    // The distinct unit names of bm in table order.
    QStringList units() const;

    // The checks of 新增 without writing (refused as add() would be);
    // true when 新增 then asks whether to book the rent (a rented plot).
    bool checkAdd(const LandInput& input) const;
    // 新增: stores the row; books the rent of a rented plot when bookRent
    // (the user's answer), through the funds screen's checks. The row is
    // kept when the booking is refused; its outcome says why.
    LandAddOutcome add(const LandInput& input, bool bookRent);
    // 修改 the row with this key from the inputs; the rent entries of this
    // year that the row's stored unit, number and rent booked get the new rent.
    LandModifyOutcome modify(qint64 key, const LandInput& input);
    // 删除 the row with this key and this year's rent entries of its stored
    // unit, number, type and rent; returns how many entries went.
    int remove(qint64 key);

private:
    struct Checked {
        double area = 0;
        std::optional<Fen> rent;  // empty: no rent stored
    };
    Checked checkNew(const LandInput& input) const;
    // This year's entries with this exact remark and signed amount.
    QList<qint64> rentEntries(const QString& remark, Fen signedFen) const;

    Session& m_session;
};

}  // namespace arv
