// The curve of the function generator FG.
#include "macrofunctiongenerator.h"

#include <gtest/gtest.h>

namespace {

using MacroFunctionGenerator::Result;

// The points are a flat list of x and y in turn: {0, 0, 10, 100} is (0, 0) and (10, 100).
struct CurveCase
{
    const char *name;
    QList<double> points;
    double x;
    Result result;
    double y;
};

class FunctionGeneratorCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(FunctionGeneratorCurve, GivesYAtX)
{
    // Starting from -1 shows that the failing cases set y to 0 rather than leave it alone.
    double y = -1;
    EXPECT_EQ(MacroFunctionGenerator::valueAt(GetParam().points, GetParam().x, y), GetParam().result);
    EXPECT_DOUBLE_EQ(y, GetParam().y);
}

// Outside the points the nearest segment is extended: at 20 the slope of 10 gives 100 + 10 * 10 =
// 200. A decreasing x fails even when the x asked for lies in a sound segment. Equal x values fail
// only where that segment would have to be extended; on the point itself the first y is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionGeneratorCurve,
    ::testing::Values(CurveCase{"Between", {0, 0, 10, 100}, 5, Result::Value, 50},
                      CurveCase{"BelowFirst", {0, 0, 10, 100}, -5, Result::Value, -50},
                      CurveCase{"AboveLast", {0, 0, 10, 100}, 20, Result::Value, 200},
                      CurveCase{"OnAPoint", {0, 0, 10, 100}, 10, Result::Value, 100},
                      CurveCase{"SecondSegment", {0, 0, 10, 100, 20, 0}, 15, Result::Value, 50},
                      CurveCase{"FirstOfEqualPoints", {0, 0, 10, 100, 10, 300, 20, 0}, 10, Result::Value, 100},
                      CurveCase{"Decreasing", {0, 0, 10, 100, 5, 50}, 5, Result::Decreasing, 0},
                      CurveCase{"OnePoint", {0, 0}, 5, Result::TooFewPoints, 0},
                      CurveCase{"EqualXBelow", {3, 0, 3, 100}, 1, Result::EqualX, 0},
                      CurveCase{"EqualXAbove", {0, 0, 10, 5, 10, 9}, 11, Result::EqualX, 0},
                      CurveCase{"EqualXOnThePoint", {3, 0, 3, 100}, 3, Result::Value, 0}),
    [](const ::testing::TestParamInfo<CurveCase> &info) { return std::string(info.param.name); });

} // namespace
