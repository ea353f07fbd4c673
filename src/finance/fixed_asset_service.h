#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/row_set.h"
#include "data/session.h"

namespace arv {

// One input of the register window and the capital column it fills.
struct AssetField {
    QString label;   // shown beside the input
    QString column;  // capital column
};

// A search of the query window: a field of the selector, an operator
// (numeric fields only) and the typed value.
struct AssetSearch {
    QString field;
    QString op = QStringLiteral("=");
    QString value;
};

// Moving through the assets in the register window: where it stands and
// which of 最前 / 前一个 / 后一个 / 最后 are enabled.
struct AssetNavigator {
    int count = 0;
    int row = -1;  // -1: none
    bool firstOn = true, previousOn = true, nextOn = true, lastOn = true;

    void first();
    void last();
    void previous();
    void next();
    // "position/count", or "无记录" without a row.
    QString positionText() const;
};

// The fixed-asset register (table capital): every value is a text of at
// most 10 characters. A purchase date must be a date, and price, quantity and
// the two year counts numbers, since searches compare them as such. Every
// action needs the funds right; changes address one asset by its row key.
class FixedAssetService {
public:
    explicit FixedAssetService(Session& session) : m_session(session) {}

    // The fourteen inputs in screen order (管理员 is the one that may stay empty).
    static const QList<AssetField>& fields();
    // The columns of capital in table order, as listed (the row key rid comes last).
    static const QStringList& columns();
    // The query window's selector items, and its operators.
    static const QStringList& searchFields();
    static const QStringList& operators();
    // Whether the field is searched by number with an operator.
    static bool isNumericSearch(const QString& field);
    static constexpr int kMaxLength = 10;

    static QString incompleteMessage();  // 请输入完整的信息
    static QString addedMessage();       // 资料添加成功!
    static QString modifiedMessage();    // 你已经修改成功!
    static QString deletedMessage();
    static QString noConditionMessage(); // 请输入条件！
    static QString deleteQuestion();
    static QString deleteTitle();

    // A purchase date as stored: yyyy-M-d, or yy-M-d with the year taken in
    // the hundred years around `today` ('-', '/' or '.' between the parts).
    static std::optional<QDate> readDate(const QString& text, const QDate& today);

    // Every asset in table order.
    RowSet list() const;
    // Registers an asset from the fourteen texts in field order; returns its key.
    qint64 add(const QStringList& values);
    // Writes the fourteen texts into the asset with this key.
    void modify(qint64 key, const QStringList& values);
    void remove(qint64 key);
    // The assets a search finds; nullopt when the field is not one of the selector's.
    std::optional<RowSet> search(const AssetSearch& search) const;

private:
    QStringList checked(const QStringList& values) const;

    Session& m_session;
};

}  // namespace arv
