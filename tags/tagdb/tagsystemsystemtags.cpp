/*
 * Keeps the built-in system tags in two constant tables and answers lookups on them by id.
 * initSystemTags turns the rows into SystemTagItemInformation entries in m_systemTags and counts
 * the two kinds on the way; the kind and data type getters then search that container, so they
 * know only what the last load put there. systemTagScale reads the first table directly and does
 * not depend on the load.
 */
#include "tagsystem.h"

namespace {

struct SystemTagRow
{
    int id;
    const char *name;
    SystemTagItemInformation::TagType kind;
    CommunicatorCommand::DataType dataType;
    // Of a text tag: the most characters its value takes (its scale).
    int textLength = 0;
};

constexpr auto Information = SystemTagItemInformation::Information;
constexpr auto Control = SystemTagItemInformation::Control;
constexpr auto Number = CommunicatorCommand::DWordType;
constexpr auto Text = CommunicatorCommand::TextType;

// The panel's own tags in ascending id order. The control and information
// counts cover these rows only. A text tag holds as many characters as its
// values take: a screen's or a user's name, the time and date in the
// project's formats, an ISO 8601 date-time with fraction and offset (29),
// a dotted IP address with leading zeros (15), a MAC address (17).
const SystemTagRow CountedSystemTags[] = {
    {CURRENT_SCREEN_NAME, "S>Current_screen_name", Information, Text, 64},
    {CHANGE_SCREEN, "S>Change_screen", Control, Number},
    {CURRENT_SCREEN, "S>Current_screen", Information, Number},
    {FULL_TIME, "S>Full_time", Information, Text, 32},
    {FULL_DATE, "S>Full_date", Information, Text, 32},
    {SET_YEAR, "S>Year", Control, Number},
    {SET_MONTH, "S>Month", Control, Number},
    {SET_DAY, "S>Day", Control, Number},
    {SET_HOUR, "S>Hour", Control, Number},
    {SET_MINUTE, "S>Minute", Control, Number},
    {SET_SECOND, "S>Second", Control, Number},
    {WEEKDAY, "S>WeekDay", Information, Number},
    {CURRENT_USER, "S>Current_USER", Information, Text, 64},
    {CURRENT_USER_SECURITY_GROUP_LIST, "S>Current_user_security_group_list", Information, Text, 255},
    {CURRENT_ALARM_COUNT, "S>Current_alarm_count", Information, Number},
    {USER_COMMAND, "S>User_Command", Control, Text, 64},
    {TIMESTAMP, "S>R_Timestamp", Information, Text, 64},
    {SET_DATETIME, "S>Set_DateTime", Control, Text, 32},
    {TIMESTAMP_UNIX, "S>R_Timestamp_Unix", Information, CommunicatorCommand::UnixTimeType},
    {SD_CARD_SIZE, "S>SD_card_size", Information, Number},
    {USB_MEMORYSTICK_SIZE, "S>USB_MemoryStick_size", Information, Number},
    {IP_ADDRESS, "S>IP_Address", Information, Text, 15},
    {SET_CURRENT_LANGUAGE_ID, "S>Current_language_ID", Control, Number},
    {SET_BACKLIGHT, "S>Backlight", Control, Number},
    {CF_CARD_ACCESSING_BIT, "S>CF_card_accessing_bit", Information, Number},
    {USB_ACCESSING_BIT, "S>USB_accessing_bit", Information, Number},
    {HMI_FLASH_SIZE, "S>Flash_free_size", Information, Number},
    {BUZZER_ENABLE_BIT, "S>Buzzer_enable_bit", Control, Number},
    {CURRENT_LANGUAGE_ID, "S>R_Current_language_ID", Information, Number},
    {IDLE_TIMER, "S>R_Idle_Time", Information, Number},
    {MAC_ADDRESS, "S>R_MAC_Address", Information, Text, 17},
    {YEAR, "S>R_Year", Information, Number},
    {MONTH, "S>R_Month", Information, Number},
    {DAY, "S>R_Day", Information, Number},
    {HOUR, "S>R_Hour", Information, Number},
    {MINUTE, "S>R_Minute", Information, Number},
    {SECOND, "S>R_Second", Information, Number},
    {WEEK, "S>Week", Information, Number},
    {CPU_USAGE, "S>Cpu_usage", Information, Number},
    {RAM_LEFT, "S>Ram_left", Information, Number},
    {BARCODE_INDEX, "S>Barcode_index", Control, Number},
};

// These rows are found by id like the others but add to neither count. systemTagScale does not
// search them, so their scale is its fallback of 1, and a text length given here would have no
// effect.
const SystemTagRow UncountedSystemTags[] = {
    {CHANGE_SCREEN_TIME, "S>Change_screen_time", Information, Number},
    {SYSTEMTAG_NULL_ID, "S>NULL", Information, Number},
};

// The text length is not passed on to the item; systemTagScale fetches it from the row instead.
SystemTagItemInformation toItem(const SystemTagRow &row)
{
    return SystemTagItemInformation(row.id, QString::fromLatin1(row.name), row.kind, row.dataType);
}

// What getSystemTagType answers for an id that is no system tag.
constexpr int NoSystemTagKind = 2;

} // namespace

void TagSystem::initSystemTags()
{
    // Emptying the container and zeroing both counts first lets the method run again without
    // doubling the counts. With the rows above, each run ends at 13 control and 28 information
    // tags.
    m_systemTags.clear();
    m_controlSystemTagCount = 0;
    m_informationSystemTagCount = 0;
    for (const SystemTagRow &row : CountedSystemTags) {
        m_systemTags.insert(row.id, toItem(row));
        if (row.kind == Control)
            ++m_controlSystemTagCount;
        else
            ++m_informationSystemTagCount;
    }
    for (const SystemTagRow &row : UncountedSystemTags)
        m_systemTags.insert(row.id, toItem(row));
}

// Gives 17 for MAC_ADDRESS, whose row carries a length, and 1 for WEEKDAY, whose length stays at
// the default 0. An id without a counted row also gives 1, so the result is never below 1.
int TagSystem::systemTagScale(int id)
{
    for (const SystemTagRow &row : CountedSystemTags) {
        if (row.id == id)
            return row.textLength > 0 ? row.textLength : 1;
    }
    return 1;
}

int TagSystem::getSystemTagType(int id) const
{
    const auto it = m_systemTags.constFind(id);
    return it == m_systemTags.cend() ? NoSystemTagKind : int(it->kind());
}

int TagSystem::getSystemTagDataType(int id) const
{
    // An unknown id gives InvalidType. TagSystem::getDataTypeByID compares this result with
    // TextType alone, so every other answer, UnixTimeType and InvalidType included, becomes a
    // 32-bit integer there.
    const auto it = m_systemTags.constFind(id);
    return it == m_systemTags.cend() ? int(CommunicatorCommand::InvalidType) : int(it->dataType());
}

bool TagSystem::isControlSystemTag(int id) const
{
    // An unknown id arrives here as NoSystemTagKind (2), so it comes out false only as long as
    // Control has a different value.
    return getSystemTagType(id) == Control;
}
