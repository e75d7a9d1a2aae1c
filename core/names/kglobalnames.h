/*
 * Fixes the texts that separate subsystems have to spell identically, as ready QString objects for
 * comparing, looking up or joining into SQL. As inline variables they exist once in the program
 * however many sources include the header, and QStringLiteral lays out their characters at compile
 * time. In the recipe part the column names, table schemas and column lists repeat the same words,
 * so a changed column has to be carried through all of them within its version.
 */
#ifndef KGLOBALNAMES_H
#define KGLOBALNAMES_H

#include <QString>

// Names shared by several subsystems: alarm texts and actions, data-logger
// and external-text keys, file-mapped memory names, recipe tag patterns and
// the recipe table SQL. The texts are stored in projects and databases, so
// they must stay exactly as they are.

// Default alarm texts: the keys of the alarm service's customized words and
// the default column heads of the alarm tables.
inline const QString ALARM_NAME = QStringLiteral("Alarm Name");
inline const QString ALARM_DESCRIPTION = QStringLiteral("Description");
// The period is part of the text here and in the next two constants: "Ack" without it is a
// different key.
inline const QString ALARM_ACK = QStringLiteral("Ack.");
inline const QString ALARM_NON_ACK = QStringLiteral("Non Ack.");
inline const QString ALARM_ACK_TIME = QStringLiteral("Ack. Time");
inline const QString ALARM_TRIGGER_COUNT = QStringLiteral("Trigger Count");
inline const QString ALARM_AUTO_CLOSE = QStringLiteral("Auto Close");
inline const QString ALARM_STATE = QStringLiteral("State");
inline const QString ALARM_CONDITION = QStringLiteral("Condition");
inline const QString ALARM_TIME = QStringLiteral("Time");
inline const QString ALARM_TRIGGER_TIME = QStringLiteral("Trigger Time");
inline const QString ALARM_ALL_EXPORT = QStringLiteral("Export");
inline const QString ALARM_ALL_CLOSE = QStringLiteral("Close");
inline const QString ALARM_ENABLE = QStringLiteral("Enable");
inline const QString ALARM_DISABLE = QStringLiteral("Disable");
inline const QString ALARM_ACTIVATED = QStringLiteral("Activated");
inline const QString ALARM_DEACTIVATED = QStringLiteral("Deactivated");
inline const QString ALARM_YES = QStringLiteral("Yes");
inline const QString ALARM_NO = QStringLiteral("No");
inline const QString ALARM_BACK = QStringLiteral("Back");
inline const QString ALARM_ALL_ALARMS = QStringLiteral("All Alarms");
inline const QString ALARM_ALL_HISTORY = QStringLiteral("History");
inline const QString ALARM_ALL_CURRENT_ALARM = QStringLiteral("Current Alarm");
inline const QString ALARM_ALL_OPERATIONS = QStringLiteral("Operations");
inline const QString ALARM_ALL_DELETE_ITEM = QStringLiteral("Delete selected item(s)");

// Action names of the alarm service.
inline const QString ALARM_MANAGE_SCREEN_ACT = QStringLiteral("ShowAlarmManage");
// This text is the beginning of the next two, so these actions have to be compared as whole
// strings; a startsWith("EnableAlarm") test would accept all three.
inline const QString ALARM_ENABLE_ACT = QStringLiteral("EnableAlarm");
inline const QString ALARM_ENABLE_ACT_NAME = QStringLiteral("EnableAlarmName");
inline const QString ALARM_ENABLE_ACT_BOOL = QStringLiteral("EnableAlarmBool");
inline const QString ALARM_CONTROL_PAGE_ACT = QStringLiteral("ShowAlarmControlPage");
inline const QString ALARM_CLEAR_HISTORY_ACT = QStringLiteral("ClearAlarmHistory");
inline const QString ALARM_SET_ACT_ACT = QStringLiteral("AckAlarm");
inline const QString ALARM_CLEAR_ACT_ACT = QStringLiteral("ClearAckAlarm");
inline const QString ALARM_TO_FTP_ACT = QStringLiteral("Alarm2Ftp");
inline const QString ALARM_BACKUP_HISTORY = QStringLiteral("BackupAlarmHistory");
inline const QString ALARM_CLEAR_TRIGGER_COUNT = QStringLiteral("ClearTriggerCount");
inline const QString ALARM_ENABLE_DISABLE_BUZZER = QStringLiteral("EnableDisableBuzzer");
inline const QString ALARM_TOGGLE_BUZZER = QStringLiteral("AlarmToggleBuzzer");

// Action name of the data-logger service.
inline const QString DATALOGGER_EXPORT_LAST_N_ACT = QStringLiteral("ExportLastN");

// Keys of an external text item of animations and triggers.
inline const QString EXTERNAL_TEXT_SOURCE = QStringLiteral("external_text_source");
inline const QString EXTERNAL_TEXT_INTERNAL = QStringLiteral("external_text_internal");

// File-mapped memory.
inline const QString DEFAULT_MAPPING_FILE_NAME = QStringLiteral("file_mapping_memory");
inline const QString DEFAULT_SETTING_FILE_NAME = QStringLiteral("file_mapping_settings");
// Holds the literal word "FileName", unlike the two constants above, whose values look like file
// names themselves.
inline const QString SETTING_FILE_NAME = QStringLiteral("FileName");

// Recipe tag patterns (regular expressions).
inline const QString Recipe_Row_Tag_Sysbol = QStringLiteral("I");
// Captures three numbers of one or more digits: "R>12_3I5" gives 12, 3 and 5. The digit count has
// no upper limit, so converting a capture to an integer can overflow.
inline const QString Recipe_Row_Tag_Pattern = QStringLiteral("R>([0-9]{1,})_([0-9]{1,})I([0-9]{1,})");
// Has no end anchor, so it also finds the front part of a row tag: in "R>12_3I5" it matches
// "R>12_3" and captures 12 and 3. To tell the two kinds apart, try the row pattern first or demand
// a match of the whole string.
inline const QString Recipe_Tag_Pattern = QStringLiteral("R>([0-9]{1,})_([0-9]{1,})");

// Recipe tables.
inline const QString strRcpTagID = QStringLiteral("rcpTagID");
inline const QString strFieldID = QStringLiteral("fieldID");
inline const QString strFieldI18NString = QStringLiteral("fieldI18NString");
inline const QString strTagID = QStringLiteral("tagID");
inline const QString strDefaultValue = QStringLiteral("defaultValue");
inline const QString strOther = QStringLiteral("other");
// Only the bracketed column list, so the caller puts CREATE TABLE and the table's name in front.
// There is no key, so the database accepts rows with the same rcpTagID and fieldID. An insert that
// leaves out tagID stores -1.
inline const QString recipeFieldTableSchema_V1 = QStringLiteral(
    "(rcpTagID NUMERIC, fieldID NUMERIC ,fieldIDName TEXT,fieldI18NString BLOB,tagID NUMERIC default -1,defaultValue TEXT,other BLOB)");
// Differs from V1 in two ways: fieldIDName is gone and defaultValue is a BLOB instead of TEXT.
inline const QString recipeFieldTableSchema_V2 = QStringLiteral(
    "(rcpTagID NUMERIC, fieldID NUMERIC ,fieldI18NString BLOB,tagID NUMERIC default -1,defaultValue BLOB,other BLOB)");
// Leaves out the column "other", which stays NULL in rows inserted through this list.
inline const QString recipeFieldList_V1 = QStringLiteral("rcpTagID,fieldID,fieldIDName,fieldI18NString,tagID,defaultValue");
// Without fieldIDName the later columns move up: tagID is at index 3 of a result here but at 4 in
// the V1 list, so code that reads by position has to know the version.
inline const QString recipeFieldList_V2 = QStringLiteral("rcpTagID,fieldID,fieldI18NString,tagID,defaultValue,other");
// In SQLite a NUMERIC primary key is unique but is no alias of rowid, so no number is filled in
// when an insert omits rcpID.
inline const QString recipeItemTableSchema_V1 = QStringLiteral("(rcpID NUMERIC PRIMARY KEY,rcpI18NString BLOB)");
inline const QString recipeItemList_V1 = QStringLiteral("rcpID,rcpI18NString");
inline const QString strCreateRecipeGroupTableSQL_V1 = QStringLiteral(
    "CREATE TABLE if not exists recipeGroup (rcpGrpID NUMERIC PRIMARY KEY,rcpGrpIDName TEXT,rcpTagID NUMERIC,"
    "rcpGrpI18String TEXT,recipeBlockCommands BLOB,hasBlockCommands NUMERIC,rcpIndexTagID NUMERIC default -1,"
    "useBlockCommands NUMERIC default 0,other BLOB)");
inline const QString recipeGroupList_V1 = QStringLiteral(
    "rcpGrpID,rcpGrpIDName,rcpTagID,rcpGrpI18String,recipeBlockCommands,hasBlockCommands,rcpIndexTagID,useBlockCommands,other");
// With "if not exists" a recipeGroup table of the V1 layout is left as it is and the statement
// still succeeds; running this does not convert a database.
inline const QString strCreateRecipeGroupTableSQL_V2 = QStringLiteral(
    "CREATE TABLE if not exists recipeGroup (rcpGrpID NUMERIC PRIMARY KEY,rcpTagID NUMERIC,"
    "rcpGrpI18String TEXT,recipeBlockCommands BLOB,hasBlockCommands NUMERIC,rcpIndexTagID NUMERIC default -1,"
    "useBlockCommands NUMERIC default 0,other BLOB)");
// Same columns in the same order as the V2 table. rcpTagID is at index 1 here and at 2 in the V1
// list.
inline const QString recipeGroupList_V2 = QStringLiteral(
    "rcpGrpID,rcpTagID,rcpGrpI18String,recipeBlockCommands,hasBlockCommands,rcpIndexTagID,useBlockCommands,other");
inline const QString strCreateRecipeRowTagMapTableSQL = QStringLiteral(
    "CREATE TABLE if not exists recipeRowTagMap (rcpRowTagMap BLOB)");
inline const QString select_rcp_row_tag_map = QStringLiteral("select rcpRowTagMap from recipeRowTagMap");
// In an empty table SQLite gives this row rowid 1, the row that the update below addresses. A
// second insert would get another rowid, which that update does not reach.
inline const QString update_rcp_row_tag_map_init = QStringLiteral(
    "INSERT INTO recipeRowTagMap (rcpRowTagMap) VALUES (:rcpRowTagMap)");
// Changes nothing, and reports no error, while the table is empty, so the insert above has to run
// first.
inline const QString update_rcp_row_tag_map = QStringLiteral(
    "UPDATE recipeRowTagMap SET rcpRowTagMap = :rcpRowTagMap WHERE rowid=1");
inline const QString select_recipe_version_table = QStringLiteral("select version from rcp_ver");
// Removes all rows. The version table has no key to keep it to one row, so clearing it before an
// insert does that.
inline const QString delete_recipe_version_table = QStringLiteral("delete from rcp_ver");
inline const QString recipe_version_table = QStringLiteral("CREATE TABLE if not exists rcp_ver (version NUMERIC,data BLOB)");

#endif // KGLOBALNAMES_H
