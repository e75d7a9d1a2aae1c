/*
 * Holds CostVerdict to a table of figures, references, bounds and targets, with the outcome
 * expected for each. One parameterised test body runs once per row and compares the measured flag,
 * the met flag and the printed text. A new case therefore needs only a new row.
 */
#include "costverdict.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

struct VerdictCase
{
    // Becomes the test's name suffix through the lambda below, so it must be unique and hold only
    // letters, digits or underscores.
    const char *name;
    double figure;
    double reference;
    CostVerdict::Bound bound;
    double target;
    bool measured;
    bool met;
    const char *text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// VerdictCase.
void PrintTo(const VerdictCase &c, std::ostream *out)
{
    *out << c.name;
}

class CostVerdictTest : public ::testing::TestWithParam<VerdictCase>
{
};

} // namespace

TEST_P(CostVerdictTest, HoldsTheRatioAgainstItsTarget)
{
    const VerdictCase &c = GetParam();
    const CostVerdict verdict(c.figure, c.reference, c.bound, c.target);
    EXPECT_EQ(verdict.isMeasured(), c.measured);
    EXPECT_EQ(verdict.isMet(), c.met);
    EXPECT_EQ(verdict.text().toStdString(), c.text);
}

// NaN compares false with every number, so a check such as figure <= 0 alone would let it through.
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinite = std::numeric_limits<double>::infinity();

// In the first row 3e-6 over 2e-6 gives 1.50, within the 2 allowed. The infinite figure is paired
// with AtLeast, where its ratio would otherwise pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, CostVerdictTest,
    ::testing::Values(
        VerdictCase{"AtMostMet", 3e-6, 2e-6, CostVerdict::Bound::AtMost, 2, true, true, "1.50 (target <= 2) met"},
        VerdictCase{"AtMostMissed", 5e-6, 1e-6, CostVerdict::Bound::AtMost, 2, true, false, "5.00 (target <= 2) MISSED"},
        VerdictCase{"AtLeastMet", 12e-6, 2e-6, CostVerdict::Bound::AtLeast, 5, true, true, "6.00 (target >= 5) met"},
        VerdictCase{"AtLeastMissed", 4e-6, 2e-6, CostVerdict::Bound::AtLeast, 5, true, false,
                    "2.00 (target >= 5) MISSED"},
        // A host whose clock read no time would otherwise be 0 x the raw loop...
        VerdictCase{"ZeroFigure", 0, 1e-6, CostVerdict::Bound::AtMost, 2, false, false,
                    "CPU time not measured (target <= 2) MISSED"},
        // ... and infinitely cheaper than the Node poller.
        VerdictCase{"ZeroReference", 10e-6, 0, CostVerdict::Bound::AtLeast, 5, false, false,
                    "CPU time not measured (target >= 5) MISSED"},
        VerdictCase{"UnreadClock", -1, 1e-6, CostVerdict::Bound::AtMost, 2, false, false,
                    "CPU time not measured (target <= 2) MISSED"},
        VerdictCase{"NotANumber", NotANumber, 1e-6, CostVerdict::Bound::AtMost, 2, false, false,
                    "CPU time not measured (target <= 2) MISSED"},
        VerdictCase{"Infinite", Infinite, 1e-6, CostVerdict::Bound::AtLeast, 5, false, false,
                    "CPU time not measured (target >= 5) MISSED"}),
    [](const ::testing::TestParamInfo<VerdictCase> &info) { return std::string(info.param.name); });
