// The print jobs that command files make: placeholders filled in, other
// bytes copied, and every placeholder the driver refuses with its text.
#include "labelvalues.h"

#include <gtest/gtest.h>

namespace {

// The entries sit at both ends of each range, 0 and 127 for numbers, 0 and 15 for strings, so the
// refused indexes 128 and 16 are just one past an entry that fills.
LabelValues sampleValues()
{
    LabelValues values;
    values.numbers[0] = 9;
    values.numbers[3] = 25;
    values.numbers[4] = -7;
    values.numbers[127] = -32768;
    values.strings[0] = "ABC";
    // The length is passed because the literal holds a zero byte; without it the string would end
    // after "z".
    values.strings[15] = QByteArray("z\0y", 3);
    return values;
}

} // namespace

TEST(LabelJob, PlaceholdersAreFilledAndEveryOtherByteIsCopied)
{
    const struct
    {
        QByteArray file;
        QByteArray job;
    } cases[] = {
        {"A(#V3)B(#S0)(#V4)C", "A25BABC-7C"},
        {"(#X1)(abc)", "(#X1)(abc)"},
        {"((#V3))", "(25)"},
        {"(#V127)|(#S15)", QByteArray("-32768|z\0y", 10)},
        // An index that is no number names the first entry.
        {"(#Vab)(#V)", "99"},
        {"(#V0003)", "25"},
        {"(#S)", "ABC"},
        {"(#", "(#"},
        {"(", "("},
        {QByteArray("\x1b" "A\0(#V3)\r\n", 10), QByteArray("\x1b" "A\0" "25\r\n", 7)},
        {"", ""},
    };
    const LabelValues values = sampleValues();
    for (const auto &c : cases) {
        const LabelJob job = LabelJob::fill(c.file, values);
        EXPECT_TRUE(job.isValid()) << c.file.constData() << ": " << qPrintable(job.error);
        // The comparison covers zero bytes too, and the message is in hex since bytes such as 0x1b
        // would not show as text.
        EXPECT_EQ(job.bytes, c.job) << c.file.toHex().constData();
    }
}

// The length is judged before the closing parenthesis: "(#V12345" has none, yet gets the length
// error. The text quotes at most four characters after "(#V" and three after "(#S", so "(#S1234)"
// is named "(#S123)".
TEST(LabelJob, ARefusedPlaceholderMakesNoJobAndSaysWhy)
{
    const struct
    {
        QByteArray file;
        const char *error;
    } cases[] = {
        {"x(#V20000)", "(#V2000) has invalid length"},
        {"(#V12345", "(#V1234) has invalid length"},
        {"(#V128)", "(#V128) exceed the range of V tags"},
        {"(#V-1)", "(#V-1) exceed the range of V tags"},
        {"(#S16)", "(#S16) exceed the range of S tags"},
        {"(#S-1)", "(#S-1) exceed the range of S tags"},
        {"(#S1234)", "(#S123) has invalid length"},
        {"ok (#V3", "V tag parentheses incomplete in command file, unable to print"},
        {"(#V3)(#S1", "S tag parentheses incomplete in command file, unable to print"},
        // The first fault ends the scan.
        {"(#V999)(#S99)", "(#V999) exceed the range of V tags"},
    };
    const LabelValues values = sampleValues();
    for (const auto &c : cases) {
        const LabelJob job = LabelJob::fill(c.file, values);
        EXPECT_FALSE(job.isValid()) << c.file.constData();
        EXPECT_EQ(job.error, QLatin1String(c.error)) << c.file.constData();
        // What was filled before the fault is dropped as well: "(#V3)(#S1" leaves no "25" behind.
        EXPECT_TRUE(job.bytes.isEmpty()) << c.file.constData();
    }
}
