#include "test_main.h"

#include "data/password.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace arv::test {

namespace {
std::map<std::string, TestClassRun>& registry()
{
    static std::map<std::string, TestClassRun> classes;
    return classes;
}

std::string baseName(const char* file)
{
    std::string name(file);
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}
}  // namespace

bool registerTestClass(const char* file, TestClassRun run)
{
    registry()[baseName(file)] = run;
    return true;
}

}  // namespace arv::test

int main(int argc, char* argv[])
{
    // Hashes made by the tests need not resist an attacker: the cheapest cost.
    arv::setPasswordHashCost(arv::PasswordHashCost::TestsOnlyMinimum);
    const auto& classes = arv::test::registry();
    const auto found = argc > 1 ? classes.find(argv[1]) : classes.end();
    // An executable of one class runs it without its name.
    if (found == classes.end() && classes.size() == 1) return classes.begin()->second(argc, argv);
    if (found == classes.end()) {
        std::fprintf(stderr, "usage: %s TEST [QtTest options]\ntests:\n", argc > 0 ? argv[0] : "tests");
        for (const auto& entry : classes) std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    // QtTest sees the program name and the options after the test's name.
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    return found->second(int(args.size()) - 1, args.data());
}
