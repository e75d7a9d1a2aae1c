// The parameter table: exactly the inverter's parameters, each with its
// read and write code and the page of the link parameter extension.
#include "fra700parameters.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The inverter's parameters as its manual lists them.
const char parameterList[] =
    "0 to 23, 28 to 37, 41 to 52, 54 to 76, 78 to 84, 89 to 96, 100 to 145, 148 to 167, 170 to 174, "
    "178 to 196, 240 to 247, 250 to 253, 255 to 268, 270 to 276, 278 to 288, 291 to 294, 299 to 324, 329, "
    "331 to 343, 345 to 349, 374, 380 to 392, 414 to 417, 447, 448, 450, 451, 453 to 463, 495 to 498, "
    "500 to 519, 539, 541 to 544, 547 to 551, 555 to 557, 563, 564, 569 to 571, 573 to 577, 592 to 597, 611, "
    "665, 684, 800, 803 to 822, 824 to 828, 830 to 832, 834 to 837, 849, 850, 853, 854, 858 to 860, "
    "862 to 869, 872, 874, 875, 877 to 886, 888, 889, 891 to 905, 917 to 920, 930 to 933, 989 to 991";

QSet<int> listedParameters()
{
    QSet<int> numbers;
    for (const QString &item : QString::fromLatin1(parameterList).split(QStringLiteral(", "))) {
        const QStringList bounds = item.split(QStringLiteral(" to "));
        for (int n = bounds.first().toInt(); n <= bounds.last().toInt(); ++n)
            numbers.insert(n);
    }
    return numbers;
}

} // namespace

TEST(FrA700Parameters, TheTableHoldsExactlyTheListedParametersInOrder)
{
    const QSet<int> listed = listedParameters();
    ASSERT_EQ(listed.size(), 445);
    ASSERT_EQ(g_PrInstructionCodes.size(), 445u);
    for (size_t i = 1; i < g_PrInstructionCodes.size(); ++i)
        EXPECT_LT(g_PrInstructionCodes[i - 1].number, g_PrInstructionCodes[i].number) << i;
    for (int n = 0; n <= 0xFFFF; ++n) {
        const int index = FindPrInstructionCode(static_cast<unsigned short>(n));
        if (!listed.contains(n)) {
            EXPECT_EQ(index, -1) << n;
            continue;
        }
        ASSERT_GE(index, 0) << n;
        EXPECT_EQ(g_PrInstructionCodes[size_t(index)].number, n);
    }
}

TEST(FrA700Parameters, CodesAreTheLastTwoDigitsOnTheHundredsPageSaveTheExceptions)
{
    const struct
    {
        int number;
        int readCode;
        int page;
    } cases[] = {
        {0, 0x00, 0},    {1, 0x01, 0},    {23, 0x17, 0},   {96, 0x60, 0},   {100, 0x00, 1},  {145, 0x2D, 1},
        {159, 0x3B, 1},  {160, 0x00, 2},  {167, 0x07, 2},  {178, 0x12, 2},  {196, 0x24, 2},  {240, 0x30, 2},
        {253, 0x3D, 2},  {288, 0x60, 2},  {299, 0x6B, 2},  {300, 0x00, 3},  {302, 0x02, 3},  {324, 0x18, 3},
        {374, 0x4A, 3},  {519, 0x13, 5},  {573, 0x49, 5},  {574, 0x4A, 5},  {575, 0x4B, 6},  {577, 0x4D, 6},
        {592, 0x5C, 6},  {597, 0x61, 6},  {611, 0x0B, 6},  {684, 0x54, 6},  {800, 0x00, 8},  {899, 0x63, 8},
        {900, 0x5C, 1},  {905, 0x61, 1},  {917, 0x11, 9},  {918, 0x12, 9},  {930, 0x1E, 9},  {931, 0x1F, 9},
        {991, 0x5B, 9},
    };
    for (const auto &c : cases) {
        const int index = FindPrInstructionCode(static_cast<unsigned short>(c.number));
        ASSERT_GE(index, 0) << c.number;
        const PrInstructionCode &entry = g_PrInstructionCodes[size_t(index)];
        EXPECT_EQ(entry.readCode, c.readCode) << c.number;
        EXPECT_EQ(entry.writeCode, c.readCode + 0x80) << c.number;
        EXPECT_EQ(entry.page, c.page) << c.number;
    }
}

TEST(FrA700Parameters, NoTwoParametersShareAPageAndCode)
{
    QSet<int> seen;
    for (const PrInstructionCode &entry : g_PrInstructionCodes) {
        EXPECT_LT(entry.readCode, 0x80) << entry.number;
        EXPECT_EQ(entry.writeCode, entry.readCode + 0x80) << entry.number;
        const int key = entry.page << 8 | entry.readCode;
        EXPECT_FALSE(seen.contains(key)) << entry.number;
        seen.insert(key);
    }
}
