#include "kit/window/ScreenFit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* what;
    kit::SIZE window;
    kit::SIZE workArea; // in the units at ratio
    double ratio;
    double expected;
};

class ScreenFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(ScreenFitTest, LowersTheScaleOnlyAsFarAsTheWindowNeeds) {
    const FitCase& c = GetParam();
    EXPECT_DOUBLE_EQ(kit::FittingPixelRatio(c.window, c.workArea, c.ratio), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenFitTest,
    testing::Values(FitCase{"fits at 150 %", {997, 595}, {1920, 1080}, 1.5, 1.5},
                    FitCase{"fits at 100 %", {997, 595}, {1920, 1080}, 1.0, 1.0},
                    FitCase{"exactly the work area", {960, 540}, {960, 540}, 2.0, 2.0},
                    FitCase{"200 % on a 1920x1080 screen", {997, 595}, {960, 540}, 2.0, 1.75},
                    FitCase{"150 % on a 1366x768 laptop", {997, 595}, {910, 512}, 1.5, 1.25},
                    FitCase{"a ratio off the steps", {997, 595}, {970, 580}, 1.3, 1.25},
                    FitCase{"never under 100 %", {997, 595}, {400, 300}, 3.0, 1.0},
                    FitCase{"too large at 100 % stays", {997, 595}, {800, 600}, 1.0, 1.0},
                    FitCase{"a fractional ratio below 1 stays", {997, 595}, {800, 600}, 0.8, 0.8},
                    FitCase{"no window size", {0, 0}, {960, 540}, 2.0, 2.0},
                    FitCase{"no work area", {997, 595}, {0, 0}, 2.0, 2.0}),
    [](const testing::TestParamInfo<FitCase>& param) {
        return "Case" + std::to_string(param.index);
    });

} // namespace
