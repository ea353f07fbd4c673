#pragma once
#include <memory>
#include <QString>
#include <optional>

#include "data/paged_list.h"
#include "data/rights.h"

namespace arv {

class Db;
struct Session;

// One temporary worker (lg).
struct TempWorker {
    qint64 number = -1;  // 编号, given by the engine
    QString name;
    QString sex;
    int age = 0;
    QString idCard;
};

// The four inputs of 新增, as typed.
struct TempWorkerInput {
    QString name;
    QString sex;
    QString age;
    QString idCard;
};

enum class AddWorkerResult {
    Ignored,    // 姓名 or 性别 empty: nothing happens, nothing is shown
    Added,
    Duplicate,  // a worker of that name exists; the list shows that name's rows
};

// The worker with this number; none for a number that is not a whole number
// or that no worker has. Reads only; the callers check their own right.
std::optional<TempWorker> findTempWorker(const Db& db, const QString& numberText);

// The temporary worker register (lg): listing, search, add and delete. The
// screen opens from a menu entry gated by 人员管理权限 and a toolbar button
// gated by 资金管理权限, so either right admits.
class TempWorkerService {
public:
    explicit TempWorkerService(Session& session);

    static QString duplicateMessage() { return QStringLiteral("系统中有同名临工！"); }
    static QString noRowMessage() { return QStringLiteral("请先在列表中选择要删除的临工！"); }
    static QString numberNotWholeMessage() { return QStringLiteral("编号必须是整数！"); }
    static QString ageMessage() { return QStringLiteral("年龄必须是0到99之间的整数！"); }
    static QString idCardMessage() { return QStringLiteral("身份证只能包含数字和X！"); }
    static QString noPermissionMessage() { return rightRefusal(Right::Personnel); }
    static QString deleteTitle() { return QStringLiteral("你确定？"); }
    static QString deleteQuestion() { return QStringLiteral("确定删除吗？"); }

    // Every worker, by 编号.
    ListQuery all() const;
    // 查询: by name, number, both or neither (all). A number that is not a
    // whole number is refused.
    ListQuery search(const QString& name, const QString& numberText) const;
    // The same lists, read from the account set.
    std::shared_ptr<PagedList> allPages() const;
    std::shared_ptr<PagedList> searchPages(const QString& name, const QString& numberText) const;

    // 新增. The name is compared trimmed (" 张三" is 张三); an empty age is 0.
    AddWorkerResult add(const TempWorkerInput& input);
    // 删除 after the question: exactly this worker; his wage rows stay.
    void remove(qint64 number);

private:
    void requireAccess() const;
    ListQuery query(const QString& where, const QVariantList& params) const;

    Session& m_session;
};

}  // namespace arv
