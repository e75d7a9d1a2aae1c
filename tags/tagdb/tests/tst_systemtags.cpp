/*
 * Pins the built-in system tags: their ids, names, kinds and data types, and what the TagSystem
 * lookups answer for them and for ids that are not registered. The expected table is walked in
 * step with the map from systemTags(), and each row is then asked for again through the lookups by
 * id and by name. The last test needs no TagSystem and checks how a single tag record is
 * constructed, copied and assigned.
 */
#include "tagsystem.h"

#include <gtest/gtest.h>

namespace {

// Kind and data type are plain numbers here, so the table pins the values themselves: renumbering
// an enum makes the comparisons fail even where its names still compile.
struct SystemTagRow
{
    int id;
    const char *name;
    int kind;
    int dataType;
};

// The system tags the panel has always had: id, name, kind (1 control), data type.
const SystemTagRow ExpectedRows[] = {
    {20010, "S>Current_screen_name", 0, 7},
    {20011, "S>Change_screen", 1, 3},
    {20012, "S>Current_screen", 0, 3},
    {20020, "S>Full_time", 0, 7},
    {20021, "S>Full_date", 0, 7},
    {20022, "S>Year", 1, 3},
    {20023, "S>Month", 1, 3},
    {20024, "S>Day", 1, 3},
    {20025, "S>Hour", 1, 3},
    {20026, "S>Minute", 1, 3},
    {20027, "S>Second", 1, 3},
    {20028, "S>WeekDay", 0, 3},
    {20030, "S>Current_USER", 0, 7},
    {20031, "S>Current_user_security_group_list", 0, 7},
    {20050, "S>Current_alarm_count", 0, 3},
    {20060, "S>User_Command", 1, 7},
    {20070, "S>R_Timestamp", 0, 7},
    {20071, "S>Set_DateTime", 1, 7},
    {20072, "S>R_Timestamp_Unix", 0, 8},
    {20090, "S>SD_card_size", 0, 3},
    {20091, "S>USB_MemoryStick_size", 0, 3},
    {20092, "S>IP_Address", 0, 7},
    {20093, "S>Current_language_ID", 1, 3},
    {20095, "S>Backlight", 1, 3},
    {20096, "S>CF_card_accessing_bit", 0, 3},
    {20097, "S>USB_accessing_bit", 0, 3},
    {20098, "S>Flash_free_size", 0, 3},
    {20099, "S>Buzzer_enable_bit", 1, 3},
    {20100, "S>R_Current_language_ID", 0, 3},
    {20101, "S>R_Idle_Time", 0, 3},
    {20102, "S>R_MAC_Address", 0, 7},
    {20201, "S>R_Year", 0, 3},
    {20202, "S>R_Month", 0, 3},
    {20203, "S>R_Day", 0, 3},
    {20204, "S>R_Hour", 0, 3},
    {20205, "S>R_Minute", 0, 3},
    {20206, "S>R_Second", 0, 3},
    {20207, "S>Week", 0, 3},
    {20900, "S>Change_screen_time", 0, 3},
    {20901, "S>Cpu_usage", 0, 3},
    {20902, "S>Ram_left", 0, 3},
    {20930, "S>Barcode_index", 1, 3},
    {20999, "S>NULL", 0, 3},
};

// A tag database without a project: system tags need no SQL.
class SystemTags : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so the initialiser of tags asks for the
    // instance again after the previous test has dropped its own.
    void TearDown() override { TagSystem::drop(); }
    TagSystem *tags = TagSystem::instance(QString());
};

TEST_F(SystemTags, TheTableHoldsTheFortyThreeTagsInIdOrder)
{
    ASSERT_NE(tags, nullptr);
    const auto &map = tags->systemTags();
    // Must stop the test on a mismatch: the loop below advances one map iterator per expected row
    // and would run past the end of a shorter map.
    ASSERT_EQ(map.size(), int(std::size(ExpectedRows)));
    auto it = map.cbegin();
    for (const SystemTagRow &row : ExpectedRows) {
        EXPECT_EQ(it.key(), row.id);
        EXPECT_EQ(it->id(), row.id);
        EXPECT_EQ(it->name(), QString::fromLatin1(row.name));
        EXPECT_EQ(int(it->kind()), row.kind) << row.id;
        EXPECT_EQ(int(it->dataType()), row.dataType) << row.id;

        EXPECT_EQ(tags->getTagNameById(row.id), QString::fromLatin1(row.name));
        EXPECT_EQ(tags->getIdByTagName(QString::fromLatin1(row.name)), row.id);
        EXPECT_EQ(tags->getSystemTagType(row.id), row.kind);
        EXPECT_EQ(tags->getSystemTagDataType(row.id), row.dataType);
        EXPECT_EQ(tags->isControlSystemTag(row.id), row.kind == 1);
        // The record's data type and the tag data type are different numberings. Text, 7 in the
        // record, is tag type 8; the rest, including the Unix time with record type 8, answer 5,
        // which is INT(32).
        EXPECT_EQ(tags->getDataTypeByID(row.id), row.dataType == 7 ? 8 : 5) << row.id;
        ++it;
    }
}

// Of the 43 rows 13 have kind 1, which leaves 30 of kind 0. The two tags named here are among
// those 30, so the information count is 28 and both counts together give 41.
TEST_F(SystemTags, ChangeScreenTimeAndNullAreInNeitherCount)
{
    EXPECT_EQ(tags->numControlSystemTag(), 13);
    EXPECT_EQ(tags->numInforSystemTag(), 28);
}

TEST_F(SystemTags, UnknownIdsAnswerNeutralValues)
{
    // 20500 lies in a gap between registered ids, 20000 and 21000 lie just outside the first and
    // last row, and the others are far from the table. Kind 2 and data type 9 occur in no row, so
    // callers can tell these answers from real ones.
    for (int id : {20500, 20000, 21000, 1, -1, 30000}) {
        EXPECT_EQ(tags->getSystemTagType(id), 2) << id;
        EXPECT_EQ(tags->getSystemTagDataType(id), 9) << id;
        EXPECT_FALSE(tags->isControlSystemTag(id)) << id;
    }
    EXPECT_EQ(tags->getTagNameById(20500), QString());
    // An unregistered id has an empty name but still a usable data type, the same INT(32) as the
    // numeric system tags.
    EXPECT_EQ(tags->getDataTypeByID(20500), 5);
    EXPECT_FALSE(tags->systemTags().contains(20500));
    EXPECT_EQ(tags->getIdByTagName("S>NoSuchTag"), -1);
    // Names match exactly, although either prefix case marks a system tag name.
    EXPECT_EQ(tags->getIdByTagName("s>R_Year"), -1);
    // This one is registered, with kind 0, so false comes from its record and not from a failed
    // lookup.
    EXPECT_FALSE(tags->isControlSystemTag(20999));
}

TEST_F(SystemTags, SystemTagsAreReadWriteTextTagsOfTheirLengthOrIntTagsOfScaleOne)
{
    // Numbers the panel acts on are INT(32) like the numbers it reports.
    EXPECT_EQ(tags->getDataTypeByID(SET_BACKLIGHT), 5);
    EXPECT_EQ(tags->getDataTypeByID(CHANGE_SCREEN), 5);
    EXPECT_EQ(tags->getDataTypeByID(SET_DATETIME), 8);
    EXPECT_EQ(tags->getDataTypeByID(BUZZER_ENABLE_BIT), 5);
    EXPECT_EQ(tags->getDataTypeByID(TIMESTAMP_UNIX), 5);
    // For text tags the scale is the greatest length in bytes, for numbers it is 1. An
    // unregistered id such as 20500 answers like a number.
    const struct
    {
        int id;
        int scale;
    } scales[] = {{CURRENT_SCREEN_NAME, 64}, {FULL_TIME, 32}, {FULL_DATE, 32}, {CURRENT_USER, 64},
                  {CURRENT_USER_SECURITY_GROUP_LIST, 255}, {USER_COMMAND, 64}, {TIMESTAMP, 64},
                  {SET_DATETIME, 32}, {IP_ADDRESS, 15}, {MAC_ADDRESS, 17}, {CURRENT_SCREEN, 1},
                  {SET_BACKLIGHT, 1}, {TIMESTAMP_UNIX, 1}, {SYSTEMTAG_NULL_ID, 1}, {20500, 1}};
    for (const auto &c : scales)
        EXPECT_EQ(tags->getScaleByID(c.id), c.scale) << c.id;
    EXPECT_EQ(tags->getAccessModeByID(CURRENT_SCREEN), 1);
    EXPECT_EQ(tags->getScanTimeByID(CURRENT_SCREEN), 1);
    EXPECT_EQ(tags->getAdditionByID(CURRENT_SCREEN), 1);
    EXPECT_EQ(tags->getDefaultValueByID(CURRENT_SCREEN), 0);
    // Valid although no such tag is registered, so a caller that needs a real system tag has to
    // look in systemTags() as well.
    EXPECT_TRUE(tags->isValidTagID(20500));

    // A text system tag carries up to its length; a number one is an INT(32).
    QVariant value;
    // Two bytes against a length of 64: shorter text comes back as it is, without padding.
    tags->byteArray2Var(CURRENT_SCREEN_NAME, "AB", value);
    EXPECT_EQ(value, QVariant(QByteArray("AB")));
    // The address part is exactly 15 characters, the scale of this tag, so everything from the
    // blank onwards is cut off.
    tags->byteArray2Var(IP_ADDRESS, "127.000.000.010 and more", value);
    EXPECT_EQ(value, QVariant(QByteArray("127.000.000.010")));
    // The bytes are read with the lowest first and as a signed number: fe ff ff ff is 0xfffffffe,
    // which is -2.
    tags->byteArray2Var(CURRENT_SCREEN, QByteArray::fromHex("feffffff"), value);
    EXPECT_EQ(value, QVariant(-2));
}

TEST(SystemTagItemInformation, CopiesTakeTheFieldsButNotTheParent)
{
    // Declared first so that it is destroyed last. Its children below live on the stack and must
    // leave it before its own destructor runs, or it would delete objects it does not own.
    QObject owner;
    const SystemTagItemInformation blank(&owner);
    EXPECT_EQ(blank.id(), -1);
    EXPECT_EQ(blank.name(), QString("s>invalid"));

    const SystemTagItemInformation item(CHANGE_SCREEN, "S>Change_screen", SystemTagItemInformation::Control,
                                        CommunicatorCommand::TextType, &owner);
    const SystemTagItemInformation copy(item);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.id(), CHANGE_SCREEN);
    EXPECT_EQ(copy.name(), QString("S>Change_screen"));
    EXPECT_EQ(copy.kind(), SystemTagItemInformation::Control);
    EXPECT_EQ(copy.dataType(), CommunicatorCommand::TextType);

    // Assignment keeps the parent the target already has, unlike the copy constructor, which
    // leaves the new object without one.
    SystemTagItemInformation assigned(&owner);
    assigned = item;
    EXPECT_EQ(assigned.parent(), &owner);
    EXPECT_EQ(assigned.id(), CHANGE_SCREEN);
    EXPECT_EQ(assigned.kind(), SystemTagItemInformation::Control);
}

} // namespace
