#pragma once
#include <QString>
#include <QtTest>
#include <functional>

#include "data/errors.h"

namespace arv::test {

// The text an action was refused with: empty when it went through; any other
// failure comes back marked, so a comparison with the expected text shows it.
inline QString refusal(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Refused& r) {
        return r.message();
    } catch (const DbError& e) {
        return QStringLiteral("<DbError> ") + e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("<exception> ") + QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace arv::test

// The statement is refused with exactly this message.
#define ARV_COMPARE_REFUSED(statement, message) \
    QCOMPARE(arv::test::refusal([&] { statement; }), QString(message))
