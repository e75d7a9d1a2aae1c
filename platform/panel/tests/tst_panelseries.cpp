/*
 * Runs one table of panels through both sorting functions of PanelSeries, so that a change to
 * either rule shows for the panels listed.
 */
#include "panelseries.h"

#include <gtest/gtest.h>

namespace {

// One panel and the two answers expected for it; a panel may be neither fast nor second, but no
// row is both.
struct SeriesCase
{
    bool x86Panel;
    int resolutionClass;
    const char *model;
    bool fast;
    bool second;
};

class PanelSeriesTest : public ::testing::TestWithParam<SeriesCase>
{
};

TEST_P(PanelSeriesTest, SortsThePanel)
{
    const SeriesCase &c = GetParam();
    EXPECT_EQ(PanelSeries::isFast(c.x86Panel, c.resolutionClass, QString::fromLatin1(c.model)), c.fast);
    EXPECT_EQ(PanelSeries::isSecond(c.x86Panel, c.resolutionClass, QString::fromLatin1(c.model)), c.second);
}

// The model "T70" shows the weight of the other inputs: it is fast on an x86 panel or in class 1,
// but second in class 2. In the class 0 rows off x86 the model decides: "M10" and "M150C" are fast
// and "TJ43" is second, while "TK70", "AT70", "Mx" and the empty model are neither.
INSTANTIATE_TEST_SUITE_P(Panels, PanelSeriesTest,
                         ::testing::Values(SeriesCase{true, 0, "T70", true, false},
                                           SeriesCase{false, 1, "T70", true, false},
                                           SeriesCase{false, 4, "", true, false},
                                           SeriesCase{false, 5, "K7-Pro", true, false},
                                           SeriesCase{false, 0, "M10", true, false},
                                           SeriesCase{false, 0, "M150C", true, false},
                                           SeriesCase{false, 2, "T70", false, true},
                                           SeriesCase{false, 0, "TJ43", false, true},
                                           SeriesCase{false, 0, "TK70", false, false},
                                           SeriesCase{false, 0, "AT70", false, false},
                                           SeriesCase{false, 0, "Mx", false, false},
                                           SeriesCase{false, 0, "", false, false}));

} // namespace
