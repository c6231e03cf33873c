#pragma once
// The test programs of one folder are linked into one executable. Each test source registers its
// test class here instead of defining main(); the executable's first argument names the test to
// run (its source file's name, e.g. "tst_cashbook") and the rest are Qt Test's own options.
#include <QtTest>

namespace norvane::test {

using TestEntry = int (*)(int argc, char *argv[]);

// Registers the test of `sourceFile` (a path; its base name is the key); returns true.
bool registerTestEntry(const char *sourceFile, TestEntry entry);

// Runs the test named by argv[1] with the other arguments; lists the tests when none matches.
int runRegisteredTest(int argc, char *argv[]);

} // namespace norvane::test

#define NV_TEST_CONCAT_(a, b) a##b
#define NV_TEST_CONCAT(a, b) NV_TEST_CONCAT_(a, b)

// What Qt Test's own main() does for the class, with the application object `setup` creates.
#define NV_TEST_ENTRY(TestObject, setup)                                                          \
    [[maybe_unused]] static const bool NV_TEST_CONCAT(nvTestRegistered, __COUNTER__) =            \
        ::norvane::test::registerTestEntry(__FILE__, [](int argc, char *argv[]) -> int {          \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                    \
            setup TestObject tc;                                                                  \
            QTEST_SET_MAIN_SOURCE_PATH                                                            \
            return QTest::qExec(&tc, argc, argv);                                                 \
        });

// As QTEST_MAIN: the application type follows the Qt modules the program links.
#define NV_TEST_MAIN(TestObject) NV_TEST_ENTRY(TestObject, QTEST_MAIN_SETUP())
// As QTEST_GUILESS_MAIN: a QCoreApplication.
#define NV_TEST_GUILESS_MAIN(TestObject)                                                          \
    NV_TEST_ENTRY(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
