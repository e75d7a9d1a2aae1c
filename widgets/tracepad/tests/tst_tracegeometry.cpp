// The band, sample, fill and glue arithmetic of the trace pad's working area.
#include "tracegeometry.h"

#include <gtest/gtest.h>

using namespace TraceGeometry;

namespace {

QList<int> bounds(int height, int size = 20)
{
    return bandBounds(height, size);
}

} // namespace

TEST(TraceBands, BandsOfEqualHeightAndAShortLastOne)
{
    // 300 rows divide evenly into 15 bands, and the last bound is the height itself. 305 leaves a
    // rest of 5 rows, whose band ends on the last row, 304.
    const QList<int> tall = bounds(300);
    ASSERT_EQ(tall.size(), 15);
    EXPECT_EQ(tall.first(), 20);
    EXPECT_EQ(tall.last(), 300);
    const QList<int> odd = bounds(305);
    ASSERT_EQ(odd.size(), 16);
    EXPECT_EQ(odd.last(), 304);
    EXPECT_EQ(bounds(100, 30), QList<int>({30, 60, 90, 99}));
    EXPECT_EQ(bounds(10, 30), QList<int>({9})) << "an area lower than a band is one band";
    EXPECT_EQ(middleRow(tall, 0), 10);
    // Band 3 lies between the bounds 60 and 80, so its middle row is 70.
    EXPECT_EQ(middleRow(tall, 3), 70);
}

struct SampleCase
{
    const char *what;
    QList<QPoint> stroke;
    // One value per band, -1 where no point fell into the band.
    QList<int> values;
};

class TraceSampling : public ::testing::TestWithParam<SampleCase>
{
};

TEST_P(TraceSampling, EachBandTakesTheMeanOfItsPoints)
{
    const SampleCase c = GetParam();
    // Six bands: 20, 40, 60, 80, 100 and the short one to the bottom row 104.
    EXPECT_EQ(sampleBands(c.stroke, bounds(105), QSize(200, 105)), c.values) << c.what;
}

// In "mean, cut" the mean of 10 and 13 is 11.5, cut to 11. The doubled case expects the same 11:
// counting (10, 5) three times would give 43 / 4, cut to 10. A point on row 20 goes to the band
// that starts there, not the one that ends there. In the short band rows 101 and 103 count, giving
// 35, but points on the bottom row 104 are left out.
INSTANTIATE_TEST_SUITE_P(
    Table, TraceSampling,
    ::testing::Values(
        SampleCase{"empty", {}, {-1, -1, -1, -1, -1, -1}},
        SampleCase{"mean, cut", {{10, 5}, {13, 6}, {40, 45}}, {11, -1, 40, -1, -1, -1}},
        SampleCase{"unsorted and doubled", {{40, 45}, {13, 6}, {10, 5}, {10, 5}, {10, 5}}, {11, -1, 40, -1, -1, -1}},
        SampleCase{"a point on a boundary belongs below it", {{10, 5}, {30, 20}}, {10, 30, -1, -1, -1, -1}},
        SampleCase{"outside points are dropped", {{-1, 5}, {200, 5}, {20, 105}, {7, 95}}, {-1, -1, -1, -1, 7, -1}},
        SampleCase{"the short band", {{30, 101}, {40, 103}}, {-1, -1, -1, -1, -1, 35}},
        SampleCase{"a jump that ends on a boundary counts above it", {{10, 5}, {30, 60}}, {10, -1, 30, -1, -1, -1}},
        SampleCase{"the bottom row is past the last band", {{10, 5}, {30, 101}, {50, 104}, {60, 104}},
                   {10, -1, -1, -1, -1, 30}}));

struct FillCase
{
    const char *what;
    QList<int> values;
    QList<int> filledValues;
    // 0 marks a band whose value was filled in, -1 one that was measured.
    QList<int> marks;
};

class TraceFilling : public ::testing::TestWithParam<FillCase>
{
};

TEST_P(TraceFilling, GapsAreFilledFromTheirNeighbours)
{
    const FillCase c = GetParam();
    QList<int> values = c.values;
    // fillGaps changes the list in place and returns the marks; 150 is the value used when no band
    // was measured.
    EXPECT_EQ(fillGaps(values, 150), c.marks) << c.what;
    EXPECT_EQ(values, c.filledValues) << c.what;
}

// Gaps at either end copy the nearest measured value. Between two measured bands the values go in
// equal steps: from 10 to 21 the step is 11 / 5 = 2.2, which gives 12, 14 and 16 after cutting. In
// the falling case it is -10 / 3, and 26.67 is cut to 26.
INSTANTIATE_TEST_SUITE_P(
    Table, TraceFilling,
    ::testing::Values(
        FillCase{"none missing", {1, 2, 3}, {1, 2, 3}, {-1, -1, -1}},
        FillCase{"a gap at the start", {-1, -1, 7, 9}, {7, 7, 7, 9}, {0, 0, -1, -1}},
        FillCase{"a gap after band 0 keeps band 0", {5, -1, -1, 20}, {5, 5, 5, 20}, {-1, 0, 0, -1}},
        FillCase{"steps of 2.2, each cut", {1, 1, 1, 10, -1, -1, -1, 21}, {1, 1, 1, 10, 12, 14, 16, 21},
                 {-1, -1, -1, -1, 0, 0, 0, -1}},
        FillCase{"a falling gap", {1, 30, -1, 20}, {1, 30, 26, 20}, {-1, -1, 0, -1}},
        FillCase{"a gap at the end", {3, 4, -1, -1}, {3, 4, 4, 4}, {-1, -1, 0, 0}},
        FillCase{"only band 5", {-1, -1, -1, -1, -1, 60, -1}, {60, 60, 60, 60, 60, 60, 60}, {0, 0, 0, 0, 0, -1, 0}},
        FillCase{"nothing measured", {-1, -1, -1}, {150, 150, 150}, {0, 0, 0}}));

struct GlueCase
{
    const char *what;
    QList<int> values;
    int indent;
    bool rightHalf;
    QList<QPoint> glue;
};

class TraceGlue : public ::testing::TestWithParam<GlueCase>
{
};

TEST_P(TraceGlue, OnePointPerBoundaryInsideTheEdge)
{
    const GlueCase c = GetParam();
    // The bounds are 20, 40 and 60, but the number of points follows the values: two values give
    // one point, three give two.
    EXPECT_EQ(gluePoints(c.values, bounds(60), c.indent, 150, c.rightHalf), c.glue) << c.what;
}

// A right edge moves left by the indent and a left edge moves right, so 250 becomes 247 and 50
// becomes 53. The slanted edge is shifted at right angles to its slope, which changes the row too.
// Near the split line the point is held back: 152 - 5 would be 147 but stays at 150, and 148 + 5
// would be 153 but stays at 149.
INSTANTIATE_TEST_SUITE_P(
    Table, TraceGlue,
    ::testing::Values(
        GlueCase{"a straight right edge", {250, 250, 250}, 3, true, {{247, 20}, {247, 40}}},
        GlueCase{"a straight left edge", {50, 50, 50}, 3, false, {{53, 20}, {53, 40}}},
        GlueCase{"a slanted right edge", {200, 220}, 3, true, {{207, 23}}},
        GlueCase{"never across the split line, right", {152, 152}, 5, true, {{150, 20}}},
        GlueCase{"never across the split line, left", {148, 148}, 5, false, {{149, 20}}},
        GlueCase{"no indent, no glue", {250, 250}, 0, true, {}}));

TEST(TraceGlue, DistanceIsEuclidean)
{
    EXPECT_DOUBLE_EQ(point2Distance({0, 0}, {3, 4}), 5.0);
    EXPECT_NEAR(point2Distance({1, 1}, {2, 2}), 1.41421, 1e-5);
}
