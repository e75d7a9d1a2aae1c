// The byte stream of a recipe group cut at the pauses its marker recipes
// ask for.
#include "kovrinstream.h"

#include <gtest/gtest.h>

using KovrinStream::Burst;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Writes each burst as its bytes in brackets with the pause after it in milliseconds, and joins
// the bursts with spaces, so one string comparison checks the cuts, the bytes and the pauses
// together.
QString described(const QList<Burst> &bursts)
{
    QStringList parts;
    for (const Burst &burst : bursts)
        parts << QStringLiteral("[%1]%2").arg(QString::fromLatin1(burst.bytes.toHex())).arg(burst.pauseAfterMs);
    return parts.join(' ');
}

} // namespace

TEST(KovrinStream, MarkerRecipesCutTheStreamAheadOfThemselves)
{
    // The fourth byte counts steps of 300 ms: ababab02 gives 600, and abababff gives 255 * 300 =
    // 76500. The pause belongs to the burst ahead of the marker, whose own bytes open the next
    // one, so a leading marker leaves an empty burst that only carries the wait. A count of 0
    // makes no cut.
    const struct
    {
        const char *name;
        QList<QByteArray> recipes;
        const char *bursts;
    } cases[] = {
        {"no recipes", {}, "[]0"},
        {"two plain recipes", {hex("01020304"), hex("05060708")}, "[0102030405060708]0"},
        {"a second recipe pausing 600 ms",
         {hex("01020304"), hex("ababab02"), hex("05060708")},
         "[01020304]600 [ababab0205060708]0"},
        {"a first recipe pausing 300 ms", {hex("ababab01"), hex("01020304")}, "[]300 [ababab0101020304]0"},
        {"a marker of count 0", {hex("01020304"), hex("ababab00"), hex("05")}, "[01020304ababab0005]0"},
        {"two markers in a row", {hex("ababab01"), hex("ababab03")}, "[]300 [ababab01]900 [ababab03]0"},
        {"the longest pause", {hex("11"), hex("abababff")}, "[11]76500 [abababff]0"},
        {"a short recipe is no marker", {hex("01"), hex("ababab"), hex("abab")}, "[01ababababab]0"},
        {"one field differs", {hex("01"), hex("abab0a05"), hex("0aabab05")}, "[01abab0a050aabab05]0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(described(KovrinStream::bursts(c.recipes)).toStdString(), std::string(c.bursts)) << c.name;
}

// Bytes behind the fourth leave the pause unchanged, and a recipe too short to hold a count gives
// 0.
TEST(KovrinStream, OnlyTheFirstThreeFieldsMarkAndTheFourthCounts)
{
    EXPECT_EQ(KovrinStream::pauseBeforeMs(hex("ababab02")), 600);
    EXPECT_EQ(KovrinStream::pauseBeforeMs(hex("ababab02ffff")), 600);
    EXPECT_EQ(KovrinStream::pauseBeforeMs(hex("ababab")), 0);
    EXPECT_EQ(KovrinStream::pauseBeforeMs(hex("")), 0);
    EXPECT_EQ(KovrinStream::pauseBeforeMs(hex("abacab02")), 0);
}
