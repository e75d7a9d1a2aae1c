/*
 * Checks the settings record: defaults, conversions, packed lists, focus-control texts and the
 * stream format. recordStream() builds streams by hand with QDataStream, so the record's own
 * operators are compared with bytes they did not produce, and readRecord() reads such bytes into a
 * record that may already hold values. The tests for packed lists write through a setter first and
 * then store irregular raw text to pin down how the reader treats it.
 */
#include "kdatastream.h"
#include "systemvariablesettings.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

namespace {

// The keys that reading puts back when they are missing; "num_widget_default_value" is not one of
// them.
const QStringList restoredKeys = {
    "keyboard_navigator_visible", "keyboard_navigator_color", "keyboard_navigator_auto_focus",
    "keyboard_navigator_inner_color", "keyboard_navigator_width", "keyboard_navigator_inner_width",
    "io_file_format_ask_each_time", "io_file_format",
};

// A record stream as an older or newer writer left it: version, the two
// formats and, when given, the table (count, then key/value pairs).
QByteArray recordStream(int version, const QString &time, const QString &date,
                        const QList<QPair<QString, QString> > *table = nullptr)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Must match the layout that KDataStream uses, because the results are compared byte for byte.
    out.setVersion(QDataStream::Qt_4_8);
    // qint32 makes the version head exactly four bytes long.
    out << qint32(version) << time << date;
    if (table) {
        out << qint32(table->size());
        // Pairs go out in the order given, so a test that compares bytes must list them in the
        // order the map is written.
        for (const auto &entry : *table)
            out << entry.first << entry.second;
    }
    return bytes;
}

// Takes the record by value: a test can pass one that already holds entries and see what reading
// does to them, without changing its own.
SystemVariableSettings readRecord(const QByteArray &bytes, SystemVariableSettings record = {})
{
    // The stream itself takes the version from the start of the bytes; the record's operator
    // begins with the time format.
    KDataStream in(bytes);
    in >> record;
    return record;
}

} // namespace

TEST(SystemVariableSettings, FreshRecordDefaults)
{
    const SystemVariableSettings settings;
    EXPECT_TRUE(settings.getBoolData(KEYBOARD_NAVIGATOR_VISIBLE));
    EXPECT_EQ(settings.getIntData(KEYBOARD_NAVIGATOR_WIDTH), 2);
    // No default exists for this key or the next one, so the getters answer -1 and false.
    EXPECT_EQ(settings.getIntData(SUBLINK_STATUS_REFRESH_TIME), -1);
    EXPECT_FALSE(settings.getBoolData(FRAM_IS_FILE));
    // The record holds no formats yet. These are the fallbacks, while dump() below shows both
    // formats empty.
    EXPECT_EQ(settings.timeFormat(), "hh:mm:ss");
    EXPECT_EQ(settings.dateFormat(), "MM/dd/yy");
    // Comparing the whole text pins the complete set of defaults as well as the ascending key
    // order.
    EXPECT_EQ(settings.dump(),
              "Time format: \n"
              "Date format: \n"
              "io_file_format : 0\n"
              "io_file_format_ask_each_time : false\n"
              "keyboard_navigator_auto_focus : false\n"
              "keyboard_navigator_color : #000000\n"
              "keyboard_navigator_inner_color : #ff0000\n"
              "keyboard_navigator_inner_width : 2\n"
              "keyboard_navigator_visible : true\n"
              "keyboard_navigator_width : 2\n"
              "num_widget_default_value : 0\n");
    EXPECT_FALSE(settings.keyExist("debug_enable"));
    EXPECT_FALSE(settings.isDebugMode());
    EXPECT_EQ(settings.debugBackupTag(), -1);
    // Null, not merely empty, as the key has no entry.
    EXPECT_TRUE(settings.getData("absent").isNull());
}

TEST(SystemVariableSettings, InitDefaultValueSetsTheFormats)
{
    SystemVariableSettings settings;
    settings.initDefaultValue();
    // dump() shows the stored text. timeFormat() alone could not tell a stored "hh:mm:ss" from the
    // fallback.
    EXPECT_TRUE(settings.dump().startsWith("Time format: hh:mm:ss\nDate format: yy/mm/dd\n"));
    EXPECT_EQ(settings.dateFormat(), "yy/mm/dd");
}

TEST(SystemVariableSettings, TypedValues)
{
    SystemVariableSettings settings;
    settings.setIntData("n", -1);
    // getIntData() gives -1 for a missing value too, so the raw text is what shows that -1 was
    // stored.
    EXPECT_EQ(settings.getData("n"), "-1");
    EXPECT_EQ(settings.getIntData("n"), -1);
    settings.setBoolData("b", true);
    EXPECT_EQ(settings.getData("b"), "true");
    EXPECT_TRUE(settings.getBoolData("b"));
    // The key exists, yet the typed getters answer as if it did not.
    settings.setStringData("empty", "");
    EXPECT_TRUE(settings.keyExist("empty"));
    EXPECT_EQ(settings.getIntData("empty"), -1);
    EXPECT_FALSE(settings.getBoolData("empty"));

    settings.setStringData("debug_enable", "true");
    // Present but not numeric, which gives the same -1 as an absent tag.
    settings.setStringData("debug_backup_tag", "x");
    EXPECT_TRUE(settings.isDebugMode());
    EXPECT_EQ(settings.debugBackupTag(), -1);
    settings.setIntData("debug_backup_tag", 88);
    EXPECT_EQ(settings.debugBackupTag(), 88);
}

TEST(SystemVariableSettings, TextConversions)
{
    // Spaces around the number and a sign are accepted; a trailing letter and a hexadecimal prefix
    // are not.
    const QList<QPair<QString, int> > ints = {
        {"", -1}, {" 7 ", 7}, {"7x", -1}, {"-12", -12}, {"+3", 3}, {"0x10", -1}, {"abc", -1},
    };
    for (const auto &c : ints)
        EXPECT_EQ(SystemVariableSettings::string2int(c.first), c.second) << c.first.toStdString();

    // Only the exact lower-case word is true.
    const QList<QPair<QString, bool> > bools = {
        {"true", true}, {"TRUE", false}, {"True", false}, {"1", false}, {"yes", false}, {"", false},
    };
    for (const auto &c : bools)
        EXPECT_EQ(SystemVariableSettings::string2bool(c.first), c.second) << c.first.toStdString();

    EXPECT_EQ(SystemVariableSettings::int2String(-5), "-5");
    EXPECT_EQ(SystemVariableSettings::bool2String(false), "false");
}

TEST(SystemVariableSettings, WritesTableFromVersion74InDescendingKeyOrder)
{
    SystemVariableSettings settings;
    settings.setTimeFormat("hh:mm");
    settings.setDateFormat("yyyy");

    QByteArray written;
    {
        // The stream lives in a block of its own, so it is gone before the bytes are examined.
        KDataStream out(&written, KDataStream::Write);
        out << settings;
    }
    // The reverse of the order that dump() prints: the map is written from its last key to its
    // first.
    QList<QPair<QString, QString> > table = {
        {"num_widget_default_value", "0"}, {"keyboard_navigator_width", "2"},
        {"keyboard_navigator_visible", "true"}, {"keyboard_navigator_inner_width", "2"},
        {"keyboard_navigator_inner_color", "#ff0000"}, {"keyboard_navigator_color", "#000000"},
        {"keyboard_navigator_auto_focus", "false"}, {"io_file_format_ask_each_time", "false"},
        {"io_file_format", "0"},
    };
    // A new stream carries version 95, which is above 74, so the table follows the formats.
    EXPECT_EQ(written, recordStream(95, "hh:mm", "yyyy", &table));

    QByteArray old;
    {
        KDataStream out(&old, KDataStream::Write);
        // 73 is the highest version without a table. In the comparison below, mid(4) drops the
        // four-byte head on both sides, so the version 0 given to recordStream() has no effect.
        out.setKVersion(73);
        out << settings;
    }
    // The head still carries the writer's version; only the formats follow.
    EXPECT_EQ(old.mid(4), recordStream(0, "hh:mm", "yyyy").mid(4));
}

TEST(SystemVariableSettings, StreamRoundTrip)
{
    SystemVariableSettings settings;
    settings.setTimeFormat("hh:mm");
    // This key has the default "0". The empty text must come back empty, because only absent keys
    // are restored.
    settings.setStringData("io_file_format", "");
    settings.setStringData("SFCPRE:3", "a;b");
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << settings;
    }
    const SystemVariableSettings read = readRecord(bytes);
    // dump() covers both formats and every entry, so equal dumps mean equal content.
    EXPECT_EQ(read.dump(), settings.dump());
}

TEST(SystemVariableSettings, Version73KeepsTheEntriesItHad)
{
    // The data ends after the two formats, as version 73 has no table.
    const QByteArray stream = recordStream(73, "h:m", "d/m");
    const SystemVariableSettings fresh = readRecord(stream);
    // Nothing in the stream touches the entries, so the constructor's defaults remain, including
    // the one that reading does not restore.
    SystemVariableSettings expected;
    expected.setTimeFormat("h:m");
    expected.setDateFormat("d/m");
    EXPECT_EQ(fresh.dump(), expected.dump());

    SystemVariableSettings other;
    other.setStringData("fram_is_file", "true");
    other.setStringData("keyboard_navigator_width", "5");
    // Both entries survive: the width stays 5 and is not set back to "2", because its key is
    // present.
    const SystemVariableSettings kept = readRecord(stream, other);
    EXPECT_TRUE(kept.getBoolData("fram_is_file"));
    EXPECT_EQ(kept.getIntData("keyboard_navigator_width"), 5);
}

TEST(SystemVariableSettings, Version74RestoresMissingDefaultsOnly)
{
    // One restorable key has another value and one has an empty text. Both count as present, so
    // neither gets its default back.
    const QList<QPair<QString, QString> > table = {{"io_file_format", "3"}, {"keyboard_navigator_color", ""}};
    const SystemVariableSettings read = readRecord(recordStream(74, "", "", &table));
    EXPECT_EQ(read.getData("io_file_format"), "3");
    EXPECT_TRUE(read.keyExist("keyboard_navigator_color"));
    EXPECT_EQ(read.getData("keyboard_navigator_color"), "");
    for (const QString &key : restoredKeys)
        EXPECT_TRUE(read.keyExist(key)) << key.toStdString();
    EXPECT_EQ(read.getData("keyboard_navigator_inner_color"), "#ff0000");
    // The constructor had put this key into the record. Reading the table removed it, and
    // restoring does not bring it back.
    EXPECT_FALSE(read.keyExist("num_widget_default_value"));
}

TEST(SystemVariableSettings, BrokenTableLeavesOnlyRestoredDefaults)
{
    const QList<QPair<QString, QString> > table = {{"fram_is_file", "true"}, {"io_file_format", "3"}};
    QByteArray bytes = recordStream(95, "t", "d", &table);
    // The last value "3" takes six bytes, four for its length and two for the character. Cutting
    // three leaves an incomplete length, so the last pair cannot be read.
    bytes.chop(3);
    SystemVariableSettings record;
    record.setStringData("stale", "1");
    const SystemVariableSettings read = readRecord(bytes, record);
    EXPECT_EQ(read.timeFormat(), "t");
    // A failed read keeps neither the earlier entry nor the first pair, although that pair was
    // complete.
    EXPECT_FALSE(read.keyExist("stale"));
    EXPECT_FALSE(read.keyExist("fram_is_file"));
    // The default "0", not the "3" from the damaged pair.
    EXPECT_EQ(read.getData("io_file_format"), "0");
    EXPECT_FALSE(read.keyExist("num_widget_default_value"));
}

TEST(SystemVariableSettings, LinkIPData)
{
    SystemVariableSettings settings;
    SystemVariableSettings::LinkIPSetting setting;
    // Of the three links only link 2 is written: link 3 has no pairs, and -1 is a negative id.
    setting.insert(2, {{"a", "b"}, {"c", "d"}});
    setting.insert(3, {});
    setting.insert(-1, {{"x", "y"}});
    settings.setLinkIPSetting(setting);
    EXPECT_EQ(settings.getData(LINK_IP_DATA), "2:a&b$c&d$%");
    EXPECT_EQ(settings.linkIPSetting(), SystemVariableSettings::LinkIPSetting({{2, {{"a", "b"}, {"c", "d"}}}}));

    // The id "x" reads as 0, and the empty pieces from "%%" and "$$" are skipped. The second link
    // 5 replaces the first, and the last link is read without a closing "%".
    settings.setStringData(LINK_IP_DATA, "x:1.2.3.4&502$%%5:h$$k&p&q:z$%5:h2&p2");
    const SystemVariableSettings::LinkIPSetting read = settings.linkIPSetting();
    EXPECT_EQ(read.value(0), (QList<QPair<QString, QString> >{{"1.2.3.4", "502"}}));
    EXPECT_EQ(read.value(5), (QList<QPair<QString, QString> >{{"h2", "p2"}}));
    EXPECT_EQ(read.size(), 2);

    // Without "&" the second text is empty, and the third part "q" is ignored.
    settings.setStringData(LINK_IP_DATA, "7:h$k&p&q%");
    EXPECT_EQ(settings.linkIPSetting().value(7), (QList<QPair<QString, QString> >{{"h", ""}, {"k", "p"}}));

    // An empty setting stores an empty text, so the key remains but no link is read back.
    settings.setLinkIPSetting({});
    EXPECT_TRUE(settings.keyExist(LINK_IP_DATA));
    EXPECT_TRUE(settings.linkIPSetting().isEmpty());
}

TEST(SystemVariableSettings, LinkNodeIndexTags)
{
    SystemVariableSettings settings;
    // Link 2 is dropped for its tag -1 and link -3 for its negative id.
    settings.setLinkNodeIndexTags({{1, 7}, {2, -1}, {-3, 5}});
    EXPECT_EQ(settings.getData(LINK_NODE_INDEX_TAGS), "1:7%");
    EXPECT_EQ(settings.linkNodeIndexTags(), (QHash<int, int>{{1, 7}}));

    // The later 9 replaces 7 for link 1. "x" is not a number and link 4 has no tag at all, so both
    // read as 0.
    settings.setStringData(LINK_NODE_INDEX_TAGS, "1:7%%2:x%1:9%4");
    EXPECT_EQ(settings.linkNodeIndexTags(), (QHash<int, int>{{1, 9}, {2, 0}, {4, 0}}));
}

TEST(SystemVariableSettings, CacheTags)
{
    SystemVariableSettings settings;
    EXPECT_TRUE(settings.getCacheTags().isEmpty());
    settings.setCacheTags({4, -1, 9});
    // The -1 is left out, and a colon also follows the last tag.
    EXPECT_EQ(settings.getData(CACHE_TAGS), "4:9:");
    EXPECT_EQ(settings.getCacheTags(), (QList<int>{4, 9}));
}

TEST(SystemVariableSettings, CompoundReadersLeaveAnEmptyEntry)
{
    SystemVariableSettings settings;
    // None of the three keys exists yet; each of these calls adds its own with an empty text,
    // which the loop then confirms.
    EXPECT_TRUE(settings.linkIPSetting().isEmpty());
    EXPECT_TRUE(settings.linkNodeIndexTags().isEmpty());
    EXPECT_TRUE(settings.getCacheTags().isEmpty());
    for (const QString &key : {LINK_IP_DATA, LINK_NODE_INDEX_TAGS, CACHE_TAGS}) {
        EXPECT_TRUE(settings.keyExist(key)) << key.toStdString();
        EXPECT_TRUE(settings.getData(key).isEmpty());
    }
}

TEST(SystemVariableSettings, CopiesShareNothingVisible)
{
    SystemVariableSettings original;
    SystemVariableSettings copy(original);
    copy.setStringData("x", "1");
    copy.setTimeFormat("t");
    // Writing to the copy detaches its table, so the original does not gain the key.
    EXPECT_FALSE(original.keyExist("x"));
    SystemVariableSettings assigned;
    assigned.copy(copy);
    EXPECT_EQ(assigned.dump(), copy.dump());
}

TEST(SystemVariableSettings, ScreenFocusControl)
{
    using namespace ScreenFocusControlFunctions;
    SystemVariableSettings settings;
    EXPECT_FALSE(isScreenHaveFocusControl(settings, 5));
    // Asking for an absent screen gives a null text and creates no entry.
    EXPECT_TRUE(getFocusControl(settings, 5).isNull());
    // Storing an empty text succeeds and creates the key, but still counts as no focus control.
    EXPECT_TRUE(setFocusControl(settings, 5, ""));
    EXPECT_TRUE(settings.keyExist("SFCPRE:5"));
    EXPECT_FALSE(isScreenHaveFocusControl(settings, 5));
    setFocusControl(settings, 12, "w1;w2");
    EXPECT_TRUE(isScreenHaveFocusControl(settings, 12));
    EXPECT_EQ(getFocusControl(settings, 12), "w1;w2");
    EXPECT_EQ(settings.getData("SFCPRE:12"), "w1;w2");
}

TEST(SystemVariableSettings, Listings)
{
    // The plain English names are expected, which holds as long as no translator is installed.
    EXPECT_EQ(SystemVariableSettings::settingsCategory(),
              QStringList({"Date and Time", "Debug", "Keyboard Navigator", "Universal Key", "Import/Export",
                           "Communication"}));
    const QStringList keys = SystemVariableSettings().univeralKeys();
    ASSERT_EQ(keys.size(), 11);
    // Qt numbers the function keys consecutively, so Key_F1 + i is the code expected at position
    // i.
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys.at(i), QString::number(Qt::Key_F1 + i));
}
