// bios.ini and the version, OEM and model files of the BIOS folder.
#include "biosini.h"
#include "biosroot.h"
#include "versionfiles.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using Settings = QMap<QString, QString>;

// Stores the text as the bios.ini of the given root, then reads it through BiosFolder::file, so
// the root must still be alive when this is called. The map starts empty, so what comes back was
// put there by the text alone.
Settings readText(const BiosRoot &root, const QByteArray &text)
{
    root.write("bios.ini", text);
    Settings settings;
    BiosIni::read(BiosFolder::file("bios.ini"), settings);
    return settings;
}

// A row fails on a surplus key as well as on a missing one, because whole maps are compared. In
// "a=b=c" the split is at the first =, so the key is "a" and the value keeps the second = as
// "b=c".
TEST(BiosIni, LinesReadByTheRulesOfTheFile)
{
    const struct
    {
        const char *name;
        QByteArray text;
        // Runs of white space shrink to one blank and the ends of the line are cut, so "vertical
        // left \t" becomes "vertical left". A single blank beside the = survives this, which is
        // why "app.mouse = 1" gives the key "app.mouse " and the value " 1".
        Settings expected;
    } cases[] = {
        {"comments, leading = and lines without = are skipped",
         "# note\n   # indented note\n=orphan\n[section]\napp.buzzer=1\n",
         {{"app.buzzer", "1"}}},
        {"the first = splits key from value", "a=b=c\n", {{"a", "b=c"}}},
        {"blanks around = stay in key and value", "app.mouse = 1\n", {{"app.mouse ", " 1"}}},
        {"white space is simplified", "  app.orientation=vertical   left \t\n",
         {{"app.orientation", "vertical left"}}},
        {"a later empty value cancels the key", "app.mouse=1\napp.buzzer=1\napp.mouse=\n", {{"app.buzzer", "1"}}},
        {"the last line of a key wins", "bios.brightness=0.5\nbios.brightness=0.8\n", {{"bios.brightness", "0.8"}}},
        {"blank lines are skipped", "\n\n   \nbios.debug=1", {{"bios.debug", "1"}}},
    };
    for (const auto &c : cases) {
        // A new root for each row keeps the bios.ini of one row out of the next.
        BiosRoot root;
        EXPECT_EQ(readText(root, c.text), c.expected) << c.name;
    }
}

TEST(BiosIni, ReadingAddsToTheSettingsAndAMissingFileChangesNothing)
{
    // No bios.ini is written yet, so the first read meets a missing file and must leave both
    // entries alone.
    BiosRoot root;
    Settings settings{{"kept", "yes"}, {"app.mouse", "1"}};
    BiosIni::read(BiosFolder::file("bios.ini"), settings);
    EXPECT_EQ(settings, Settings({{"kept", "yes"}, {"app.mouse", "1"}}));

    // The empty value removes app.mouse although that key came from the caller's map and not from
    // this file; "kept" is not named in the file and stays.
    root.write("bios.ini", "app.mouse=\nbios.debug=2\n");
    BiosIni::read(BiosFolder::file("bios.ini"), settings);
    EXPECT_EQ(settings, Settings({{"kept", "yes"}, {"bios.debug", "2"}}));
}

TEST(BiosIni, WritingPutsTheKeysInOrderAndDropsWhatWasNotASetting)
{
    BiosRoot root;
    // The keys are given out of order on purpose. The comment and the section line never enter the
    // map, so writing the map back cannot bring them back.
    const Settings settings = readText(root, "# comment\n[section]\nethernet.eth1.mask=255.255.255.0\nethernet.eth1=dhcp\n"
                                             "bios.brightness=0.5\napp.screensaving=10\nunknown.key=kept\n"
                                             "ethernet.eth0.mask=255.255.255.0\napp.orientation=vertical\n"
                                             "ethernet.eth0=127.0.0.10\napp.mouse = 1\napp.buzzer=1\n");
    ASSERT_TRUE(BiosIni::write(BiosFolder::file("bios.ini"), settings));
    // The order is that of the map's keys: "ethernet.eth0" comes before "ethernet.eth0.mask"
    // because a key sorts ahead of a longer one that begins with it. Blanks kept in a key or value
    // are written out again unchanged.
    EXPECT_EQ(root.read("bios.ini"), "app.buzzer=1\n"
                                     "app.mouse = 1\n"
                                     "app.orientation=vertical\n"
                                     "app.screensaving=10\n"
                                     "bios.brightness=0.5\n"
                                     "ethernet.eth0=127.0.0.10\n"
                                     "ethernet.eth0.mask=255.255.255.0\n"
                                     "ethernet.eth1=dhcp\n"
                                     "ethernet.eth1.mask=255.255.255.0\n"
                                     "unknown.key=kept\n");
    // Read back, the file gives the same settings.
    Settings again;
    BiosIni::read(BiosFolder::file("bios.ini"), again);
    EXPECT_EQ(again, settings);
}

TEST(BiosIni, AFileThatCannotBeWrittenIsReportedAndLeftAsItWas)
{
    BiosRoot root;
    // A folder in the way of the file: nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(BiosFolder::file("bios.ini")));
    // The failure shows in the return value alone, so a caller has to look at it. The folder must
    // still be there afterwards: writing does not clear away what blocks it.
    EXPECT_FALSE(BiosIni::write(BiosFolder::file("bios.ini"), {{"app.buzzer", "1"}}));
    EXPECT_TRUE(QFileInfo(BiosFolder::file("bios.ini")).isDir());
}

// The first entry is the whole first line of the file. "TR-M34C" adds "M34C" as a second entry,
// while "TR-M30" stays alone. Without a file the list is not empty but holds one empty string, so
// taking its first entry is still possible.
TEST(VersionFiles, TheModelListAddsTheShortWordOfALongModel)
{
    const struct
    {
        const char *content; // nullptr: no model file
        QStringList expected;
    } cases[] = {
        {"TR-M34C", {"TR-M34C", "M34C"}},
        {"TR-M37C\nsecond line", {"TR-M37C", "M37C"}},
        {"M34", {"M34"}},
        {"M34C", {"M34C"}},
        {"TR-M30", {"TR-M30"}},
        {nullptr, {""}},
    };
    for (const auto &c : cases) {
        BiosRoot root;
        if (c.content)
            root.write("model", c.content);
        EXPECT_EQ(getCurrentRuntimeModel(), c.expected) << (c.content ? c.content : "(no file)");
    }
}

TEST(VersionFiles, SettersReplaceTheFileWithTheBareValueAndReadersGiveTheFirstLine)
{
    BiosRoot root;
    // With no files in the root, these three readers give an empty text instead of failing.
    EXPECT_EQ(getCurrentRuntimeVersion(), "");
    EXPECT_EQ(getCurrentBIOSVersion(), "");
    EXPECT_EQ(getCurrentRuntimOEM(), "");

    // The old content is longer than the new value and has a second line, so a setter that wrote
    // over the start without cutting the rest would leave "723456" and be caught.
    root.write("fwver", "123456\nold\n");
    setCurrentRuntimeVersion(7);
    EXPECT_EQ(root.read("fwver"), "7");
    EXPECT_EQ(getCurrentRuntimeVersion(), "7");

    setCurrentBIOSVersion(20150831);
    EXPECT_EQ(root.read("bios.version"), "20150831");
    EXPECT_EQ(getCurrentBIOSVersion(), "20150831");

    setCurrentRuntimeOEM("QUENITHZRP");
    EXPECT_EQ(root.read("oem"), "QUENITHZRP");
    EXPECT_EQ(getCurrentRuntimOEM(), "QUENITHZRP");

    setCurrentRuntimeModel("M37C");
    EXPECT_EQ(root.read("model"), "M37C");
    EXPECT_EQ(getCurrentRuntimeModel(), QStringList{"M37C"});

    // Written by hand, since the setter puts down a bare value and would not show that the reader
    // stops at the first line end.
    root.write("oem", "FIRST\nSECOND\n");
    EXPECT_EQ(getCurrentRuntimOEM(), "FIRST");
}

} // namespace
