#pragma once
#include <memory>
#include <QString>

#include "data/paged_list.h"
#include "data/session.h"

namespace arv {

// 土地分配: names the responsible employee (责任人) of a land or
// single-plant number in tdfp. A number (its unit and number) has at most one
// responsible person; the check and the new row are one locked step, so two
// clients can never give one number two responsible persons.
class AllocationService {
public:
    explicit AllocationService(Session& session) : m_session(session) {}

    static QString allocatedMessage();  // "此土地已经分配！\n请不要重复分配！"
    static QString noRowMessage();      // "已经没有记录了！"
    static QString chooseLandMessage();
    static QString chooseEmployeeMessage();

    // Every row of td in table order (所属单位, 土地编号, 面积, 土壤性质, rid).
    static ListQuery landQuery();
    // The employees with a name, in table order ("ID", 姓名, 所属部门, 所属单位).
    static ListQuery employeeQuery();
    // Every row of tdfp in table order (所属单位, 土地编号, 面积, 职工编号, 姓名, rid).
    static ListQuery allocationQuery();
    // The three lists of the screen (production data right).
    std::shared_ptr<PagedList> lands() const;
    std::shared_ptr<PagedList> employees() const;
    std::shared_ptr<PagedList> allocations() const;

    // 确定分配: the employee with this ID becomes responsible for the land
    // row with this key; returns the new tdfp row's key.
    qint64 assign(qint64 landKey, qint64 employeeId);
    // 删除 the allocation row with this key (no question asked).
    void remove(qint64 allocationKey);

private:
    Session& m_session;
};

}  // namespace arv
