#pragma once
// Test classes of one area share an executable; the first argument names
// the file of the class to run (a CTest entry per class), the rest goes to
// QtTest. Use ARV_TEST_MAIN / ARV_TEST_GUILESS_MAIN / ARV_TEST_APPLESS_MAIN
// as QTEST_MAIN and its kin: the same application object and setup.
#include <QtTest>

namespace arv::test {
using TestClassRun = int (*)(int argc, char* argv[]);
// Registers the class of `file` (its base name without extension); true.
bool registerTestClass(const char* file, TestClassRun run);
}  // namespace arv::test

#define ARV_TEST_WRAPPER_(TestObject, ...)                                        \
    namespace {                                                                 \
    int arvRunTestClass(int argc, char* argv[])                                 \
    {                                                                           \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();      \
        __VA_ARGS__                                                             \
        TestObject tc;                                                          \
        return QTest::qExec(&tc, argc, argv);                                   \
    }                                                                           \
    const bool arvTestClassRegistered = arv::test::registerTestClass(__FILE__, arvRunTestClass); \
    }

#define ARV_TEST_MAIN(TestObject) ARV_TEST_WRAPPER_(TestObject, QTEST_MAIN_SETUP())
#define ARV_TEST_GUILESS_MAIN(TestObject) ARV_TEST_WRAPPER_(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define ARV_TEST_APPLESS_MAIN(TestObject) ARV_TEST_WRAPPER_(TestObject)
