// The values and texts both OPTEX drivers share.
#include "optexvalues.h"

#include <gtest/gtest.h>

// 1.0 is 0x3FF0000000000000 and goes out lowest byte first. A ninth byte is ignored, and missing
// bytes count as zeros at the high end, so empty data is 0.0.
TEST(OptexValues, DoublesTravelAsEightBytesLowFirstAndShortDataFillsTheLowBytes)
{
    EXPECT_EQ(Optex::doubleBytes(1.0).toHex(), "000000000000f03f");
    EXPECT_EQ(Optex::doubleOf(QByteArray::fromHex("000000000000f03f")), 1.0);
    EXPECT_EQ(Optex::doubleOf(QByteArray::fromHex("000000000000f03fff")), 1.0);
    EXPECT_EQ(Optex::doubleOf(QByteArray::fromHex("01")), Optex::doubleOf(QByteArray::fromHex("0100000000000000")));
    EXPECT_EQ(Optex::doubleOf(QByteArray()), 0.0);
    EXPECT_EQ(Optex::nameText("read ", "MODE", ": packet loss"), QStringLiteral("read MODE: packet loss"));
}
