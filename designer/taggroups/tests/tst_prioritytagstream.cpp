/*
 * Pins down the stream form of PriorityTagSettingDatas and how reading copes with damaged data.
 * filledSettings() builds a setting through its setters, and filledSettingsBody() spells out by
 * hand the bytes it must give, so a mistake made alike in writing and reading still shows. Bodies
 * are compared without the version head, while data handed to readInto() carries it in front. The
 * failure tests read into a filled setting and expect a failing status together with the bytes of
 * a new setting, so old or half-read values left behind would be noticed.
 */
#include "kdatastream.h"
#include "prioritytagsettingdatas.h"
#include "ptgtagproject.h"
#include "streamtesting.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Settings = PriorityTagSettingDatas;
using P = PtgTagProject;
using namespace StreamTesting;

// A command as the project stream holds it.
void writeCommand(QDataStream &stream, const CommunicatorCommand &command)
{
    // The casts fix each number at four bytes whatever type the field has; the order of the fields
    // is part of the format.
    stream << qint32(command.scanTime) << qint32(command.dataType) << qint32(command.length) << command.address
           << command.extraText << command.chained;
}

// A setting with something in every field: the global and the shared
// package with commands, screen 5 on a package of its own, screen 2
// switched back to the shared one, assignments on screens 3 and 5 and
// globally.
Settings filledSettings()
{
    Settings settings;
    settings.setGlobalG1Interval(300);
    settings.addGlobalCommands(Settings::GlobalG1, {wordCommand("HR10")});
    // Scan time 0 differs from the 1 that wordCommand() gives by default, so a lost scan time
    // shows. The screen number does not make these commands screen 1's own: they land in the
    // shared package.
    settings.addScreenCommands(1, Settings::ScreenGlobalG2, {wordCommand("HR11", 0), wordCommand("DO5")});
    settings.setScreenUsedGlobalPTGPackage(5, false);
    settings.setScreenG2Interval(5, 4000);
    settings.addScreenCommands(5, Settings::ScreenG1, {wordCommand("HR12")});
    // Screen 2 ends up where a screen without a switch already is, but the explicit call leaves an
    // entry in the switch map, and the stream has to hold it. Screens 1 and 3 have no such entry.
    settings.setScreenUsedGlobalPTGPackage(2, true);
    settings.setScreenTagPTG(5, P::Speed, Settings::ScreenG1);
    settings.setScreenTagPTG(3, P::Pressure, Settings::ScreenGlobalG2);
    settings.setScreenTagPTG(3, P::Level, Settings::ScreenGlobalG1);
    settings.setGlobalTagPTG(P::Running, Settings::GlobalG2);
    settings.setGlobalTagPTG(P::SpeedAlias, Settings::GlobalG1);
    return settings;
}

QByteArray filledSettingsBody()
{
    // Has to change together with filledSettings(): each value set there has its place here, and
    // untouched intervals appear with their defaults, 200 for G1 and 1000 for G2.
    return qtFormOf([](QDataStream &s) {
        // The global package: G1 at 300 with one command, G2 at 1000 without.
        s << qint32(300) << qint32(1);
        writeCommand(s, wordCommand("HR10"));
        s << qint32(1000) << qint32(0);
        // The shared package.
        s << qint32(200) << qint32(0) << qint32(1000) << qint32(2);
        writeCommand(s, wordCommand("HR11", 0));
        writeCommand(s, wordCommand("DO5"));
        // The screens' own packages.
        s << qint32(1) << qint32(5) << qint32(200) << qint32(1);
        writeCommand(s, wordCommand("HR12"));
        s << qint32(4000) << qint32(0);
        // The switches, highest screen first: maps go last key first.
        s << qint32(2) << qint32(5) << false << qint32(2) << true;
        // The screens' assignments, then the global ones.
        s << qint32(2) << qint32(5) << qint32(1) << qint32(P::Speed) << qint32(1) << qint32(3) << qint32(2)
          << qint32(P::Pressure) << qint32(20) << qint32(P::Level) << qint32(10);
        // Two entries of tag and group. The groups are written as numbers: GlobalG2 is 200 and
        // GlobalG1 is 100, as ScreenG1, ScreenGlobalG1 and ScreenGlobalG2 are 1, 10 and 20 above.
        s << qint32(2) << qint32(P::Running) << qint32(200) << qint32(P::SpeedAlias) << qint32(100);
    });
}

// Adds the scan time because stringKey() does not reflect it: HR11 with scan time 0 gives
// "HR11_2_1@0", and with 1 only the part after the @ would differ.
QStringList keysOf(const QList<CommunicatorCommand> &commands)
{
    QStringList keys;
    for (const CommunicatorCommand &command : commands)
        keys << command.stringKey() + QStringLiteral("@%1").arg(command.scanTime);
    return keys;
}

class PriorityTagStream : public testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a project that
    // failed to load.
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    PtgTagProject project;
};

TEST_F(PriorityTagStream, WritesEveryMapLastKeyFirst)
{
    // Comparing as hex makes a mismatch readable in the test output.
    EXPECT_EQ(streamBody(filledSettings()).toHex(), filledSettingsBody().toHex());
}

TEST_F(PriorityTagStream, ANewSettingWritesTwoDefaultPackagesAndFourEmptyMaps)
{
    // Twelve numbers of four bytes, 48 bytes in all. The offsets in the oversized count tests rest
    // on this layout.
    const QByteArray body = qtForm(qint32(200), qint32(0), qint32(1000), qint32(0), qint32(200), qint32(0),
                                   qint32(1000), qint32(0), qint32(0), qint32(0), qint32(0), qint32(0));
    EXPECT_EQ(streamBody(Settings()).toHex(), body.toHex());
}

TEST_F(PriorityTagStream, ReadsBackWhatWasWritten)
{
    const Settings written = filledSettings();
    // Starts as an error, so the Ok asserted below must come from the read itself.
    QDataStream::Status status = QDataStream::ReadCorruptData;
    const Settings read = readBack<Settings>(streamBody(written), &status);
    ASSERT_EQ(status, QDataStream::Ok);

    // Covers the kinds of screen: 1 and 3 without a switch, 2 switched on explicitly, 5 with its
    // own package.
    for (const int screen : {1, 2, 3, 5}) {
        EXPECT_EQ(read.isScreenUsedGlobalPTGPackage(screen), written.isScreenUsedGlobalPTGPackage(screen)) << screen;
        EXPECT_EQ(read.getCurrentInterval(screen), written.getCurrentInterval(screen)) << screen;
        EXPECT_EQ(keysOf(read.screenPTGPackage(screen).g1().commandList()),
                  keysOf(written.screenPTGPackage(screen).g1().commandList()));
        EXPECT_EQ(keysOf(read.screenPTGPackage(screen).g2().commandList()),
                  keysOf(written.screenPTGPackage(screen).g2().commandList()));
        EXPECT_EQ(read.screenTagsHadPTG(screen), written.screenTagsHadPTG(screen)) << screen;
        for (const int tag : written.screenTagsHadPTG(screen))
            EXPECT_EQ(read.tagScreenPTG(screen, tag), written.tagScreenPTG(screen, tag));
    }
    // From here on the expected values are fixed, since comparing the two settings alone would
    // miss something both lack.
    EXPECT_EQ(keysOf(read.globalPTGPackage().g1().commandList()), QStringList{"HR10_2_1@1"});
    EXPECT_EQ(keysOf(read.screenPTGPackage(1).g2().commandList()), (QStringList{"HR11_2_1@0", "DO5_2_1@1"}));
    // The screens come back in ascending order although the stream holds 5 before 3.
    EXPECT_EQ(read.allScreensHadPTGSetting(), (QList<int>{3, 5}));
    EXPECT_EQ(read.globalPTGTags(Settings::GlobalG1), QList<int>{P::SpeedAlias});
    EXPECT_EQ(read.globalPTGTags(Settings::GlobalG2), QList<int>{P::Running});
    // SpeedAlias is assigned to GlobalG1, yet the package's own tag ids stay empty: the assignment
    // is kept in the map, not in the package.
    EXPECT_EQ(read.globalPTGPackage().g1().tagIds(), QSet<int>{});
    EXPECT_EQ(streamBody(read).toHex(), filledSettingsBody().toHex());
}

TEST_F(PriorityTagStream, ReadingReplacesEveryField)
{
    Settings settings = filledSettings();
    // Screen 8 occurs neither in the data read nor elsewhere in the filled setting, so a read that
    // merged into the old maps would leave it behind.
    settings.setScreenTagPTG(8, P::Level, Settings::ScreenG1);
    ASSERT_EQ(readInto(written(Settings()), settings), QDataStream::Ok);
    EXPECT_EQ(streamBody(settings).toHex(), streamBody(Settings()).toHex());
}

// Every cut of a whole setting ends its data early somewhere: in a count,
// inside a command's text, between two fields.
TEST_F(PriorityTagStream, ASettingThatEndsEarlyIsReadAsANewOne)
{
    const QByteArray whole = written(filledSettings());
    const QByteArray empty = streamBody(Settings());
    // The first cut leaves the version head and no body, the last one lacks a single byte. The
    // setting is filled anew each turn, otherwise a read that left old values alone would go
    // unnoticed after the first.
    for (int length = versionHead().size(); length < whole.size(); ++length) {
        Settings settings = filledSettings();
        EXPECT_NE(readInto(whole.left(length), settings), QDataStream::Ok) << length;
        ASSERT_EQ(streamBody(settings).toHex(), empty.toHex()) << "cut at " << length;
    }
}

struct CountCase
{
    const char *name;
    int at;   // where the count stands in the body of a new setting
};

class OversizedCount : public testing::TestWithParam<CountCase>
{
};

TEST_P(OversizedCount, LeavesANewSettingWithoutReservingIt)
{
    // This fixture does not derive from PriorityTagStream, so the test loads its own project.
    PtgTagProject project;
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    QByteArray body = streamBody(Settings());
    // The largest count, a negative one and 268435456, which is positive but far beyond the 48
    // bytes at hand. A reader that trusted the number could try to reserve memory for it, and one
    // that looped up to -1 would take the list for empty and report no error.
    for (const qint32 count : {std::numeric_limits<qint32>::max(), qint32(-1), qint32(0x10000000)}) {
        // Overwrites four bytes in place, so the body keeps its length and each count replaces the
        // one from the turn before.
        body.replace(GetParam().at, 4, qtForm(count));
        Settings settings = filledSettings();
        EXPECT_NE(readInto(versionHead() + body, settings), QDataStream::Ok) << GetParam().name << count;
        EXPECT_EQ(streamBody(settings).toHex(), streamBody(Settings()).toHex()) << GetParam().name << count;
    }
}

// A new setting's body: 200, n, 1000, n, 200, n, 1000, n, then the four map counts.
INSTANTIATE_TEST_SUITE_P(PriorityTagStream, OversizedCount,
                         testing::Values(CountCase{"global G1 commands", 4}, CountCase{"shared G2 commands", 28},
                                         CountCase{"own packages", 32}, CountCase{"switches", 36},
                                         CountCase{"screen assignments", 40}, CountCase{"global assignments", 44}),
                         [](const testing::TestParamInfo<CountCase> &info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names: "own packages" becomes "own_packages".
                             return QString::fromLatin1(info.param.name).replace(' ', '_').toStdString();
                         });

TEST_F(PriorityTagStream, AScreenMapWithAnOversizedCountLeavesANewSetting)
{
    QByteArray body = streamBody(Settings());
    // One screen whose map claims more entries than the data holds.
    body.replace(40, 4, qtForm(qint32(1), qint32(3), qint32(0x7fffffff), qint32(P::Speed), qint32(1)));
    Settings settings = filledSettings();
    EXPECT_NE(readInto(versionHead() + body, settings), QDataStream::Ok);
    // Screen 3 also had assignments before the read, so this covers both the old ones and the
    // entry that was read before the data ran out.
    EXPECT_FALSE(settings.isScreenHadAnyPTGData(3));
    EXPECT_EQ(streamBody(settings).toHex(), streamBody(Settings()).toHex());
}

} // namespace
