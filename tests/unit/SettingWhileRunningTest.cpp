#include "kit/platform/SettingWhileRunning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One copy's step: it starts (finding the setting there or not) or it ends; what it did.
struct Step {
    enum Kind { Start, End } kind;
    bool found = false; // for a start
};
constexpr Step Starts(bool found) {
    return {Step::Start, found};
}
constexpr Step kEnds{Step::End};

// The setting as the registry would hold it after each step: "write", "remove" or "-".
std::vector<std::string> Play(const std::vector<Step>& steps) {
    kit::SettingWhileRunning shared;
    std::vector<std::string> done;
    for (const Step& step : steps) {
        if (step.kind == Step::Start) {
            done.push_back(kit::SettingStarts(shared, step.found) ? "write" : "-");
        } else {
            done.push_back(kit::SettingEnds(shared) ? "remove" : "-");
        }
    }
    return done;
}

} // namespace

TEST(SettingWhileRunning, WrittenByTheFirstCopyAndTakenBackByTheLast) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> done;
    } cases[] = {
        {"one copy", {Starts(false), kEnds}, {"write", "remove"}},
        {"a publisher's value", {Starts(true), kEnds}, {"-", "-"}},
        // Copies are alike here: whichever of two ends first leaves the setting to the other.
        {"two copies", {Starts(false), Starts(true), kEnds, kEnds}, {"write", "-", "-", "remove"}},
        {"beside a publisher's value",
         {Starts(true), Starts(true), kEnds, kEnds},
         {"-", "-", "-", "-"}},
        {"taken away while two run",
         {Starts(false), Starts(true), Starts(false), kEnds, kEnds, kEnds},
         {"write", "-", "write", "-", "-", "remove"}},
        {"a publisher's value taken away while one runs",
         {Starts(true), Starts(false), kEnds, kEnds},
         {"-", "write", "-", "remove"}},
        {"one run after another",
         {Starts(false), kEnds, Starts(true), kEnds, Starts(false), kEnds},
         {"write", "remove", "-", "-", "write", "remove"}},
        {"an end without a start", {kEnds, Starts(false), kEnds}, {"-", "write", "remove"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Play(c.steps), c.done) << c.what;
    }
}

TEST(SettingWhileRunning, ACountLeftBehindByACrashedCopyIsNotTrustedWhenNoneRuns) {
    // Shared state outlives no copy: a state that says none run starts afresh.
    kit::SettingWhileRunning shared{0, 1};
    EXPECT_FALSE(kit::SettingStarts(shared, true)) << "there before this copy: not ours";
    EXPECT_FALSE(kit::SettingEnds(shared));
}
