#include "tests/support/TestMain.h"

#include <cstdio>
#include <map>
#include <string>

namespace norvane::test {

namespace {

// Filled by static initialisers of the test sources, before main().
std::map<std::string, TestEntry> &entries()
{
    static std::map<std::string, TestEntry> map;
    return map;
}

std::string baseName(const char *path)
{
    std::string name(path);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool registerTestEntry(const char *sourceFile, TestEntry entry)
{
    entries()[baseName(sourceFile)] = entry;
    return true;
}

int runRegisteredTest(int argc, char *argv[])
{
    const auto found = argc > 1 ? entries().find(argv[1]) : entries().end();
    if (found == entries().end()) {
        std::fprintf(stderr, "usage: %s <test> [Qt Test options]\ntests:", argv[0]);
        for (const auto &[name, entry] : entries())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // Qt Test reads the program's name from argv[0]; the test's name is dropped.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}

} // namespace norvane::test

int main(int argc, char *argv[])
{
    return norvane::test::runRegisteredTest(argc, argv);
}
