/*
 * Declares a settings record that keeps its values as text, the keys of its table, and helpers for
 * streaming it and for per-screen texts. Typed accessors convert at the moment of the call, and
 * the typed and compound setters end in one insertion into the table. A missing key is no error:
 * the getters answer a default instead. The two formats are held outside the table, because they
 * are streamed in every version while the table is not.
 */
#ifndef SYSTEMVARIABLESETTINGS_H
#define SYSTEMVARIABLESETTINGS_H

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// A forward declaration is enough, since the stream is used here only by reference.
class KDataStream;

// Keys of the settings table.
inline const QString KEYBOARD_NAVIGATOR_VISIBLE = QStringLiteral("keyboard_navigator_visible");
// The literal is what gets streamed, not the constant's name. Changing a literal leaves values
// saved under the old text unread.
inline const QString KEYBOARD_NAVIGATOR_COLOR = QStringLiteral("keyboard_navigator_color");
inline const QString KEYBOARD_NAVIGATOR_FLASH_COLOR = QStringLiteral("keyboard_navigator_flash_color");
inline const QString KEYBOARD_NAVIGATOR_FLASH_INTERVAL = QStringLiteral("keyboard_navigator_flash_interval");
inline const QString KEYBOARD_NAVIGATOR_AUTO_FOCUS = QStringLiteral("keyboard_navigator_auto_focus");
inline const QString KEYBOARD_NAVIGATOR_INNER_COLOR = QStringLiteral("keyboard_navigator_inner_color");
inline const QString KEYBOARD_NAVIGATOR_INNER_FLASH_COLOR = QStringLiteral("keyboard_navigator_inner_flash_color");
inline const QString KEYBOARD_NAVIGATOR_WIDTH = QStringLiteral("keyboard_navigator_width");
inline const QString KEYBOARD_NAVIGATOR_INNER_WIDTH = QStringLiteral("keyboard_navigator_inner_width");
inline const QString IO_FILE_FORMAT = QStringLiteral("io_file_format");
inline const QString IO_FILE_FORMAT_ASK_EACH_TIME = QStringLiteral("io_file_format_ask_each_time");
// The universal keys are named by the decimal codes of Qt::Key_F1 ... Qt::Key_F11.
inline const QString UNIVERSAL_KEY_F1 = QStringLiteral("16777264");
// The codes are consecutive: F1 is 16777264, or 0x01000030, and F11 is ten higher at 16777274.
inline const QString UNIVERSAL_KEY_F2 = QStringLiteral("16777265");
inline const QString UNIVERSAL_KEY_F3 = QStringLiteral("16777266");
inline const QString UNIVERSAL_KEY_F4 = QStringLiteral("16777267");
inline const QString UNIVERSAL_KEY_F5 = QStringLiteral("16777268");
inline const QString UNIVERSAL_KEY_F6 = QStringLiteral("16777269");
inline const QString UNIVERSAL_KEY_F7 = QStringLiteral("16777270");
inline const QString UNIVERSAL_KEY_F8 = QStringLiteral("16777271");
inline const QString UNIVERSAL_KEY_F9 = QStringLiteral("16777272");
inline const QString UNIVERSAL_KEY_F10 = QStringLiteral("16777273");
inline const QString UNIVERSAL_KEY_F11 = QStringLiteral("16777274");
inline const QString SEPARATOR_STRING = QStringLiteral("@A/&");
inline const QString UNIVERSAL_KEY_MENU = QStringLiteral("universal_key_menu");
inline const QString UNIVERSAL_KEY_SCREEN = QStringLiteral("universal_key_screen");
inline const QString DONT_SHOW_SUBLINK_INFORMATION = QStringLiteral("dont_show_sublink_information");
inline const QString SUBLINK_STATUS_REFRESH_TIME = QStringLiteral("sublink_status_refresh_time");
// Set to "0" by the constructor, but not put back after reading a table that lacks it.
inline const QString NUM_WIDGET_DEFAULT_VALUE = QStringLiteral("num_widget_default_value");
inline const QString DATALOG_DEFAULT_VALUE = QStringLiteral("datalog_default_value");
inline const QString FM_FILE_DEFAULT_SIZE = QStringLiteral("fmj_file_default_size");
inline const QString FM_CREATE_NEW_FILE = QStringLiteral("fm_create_new_file");
inline const QString FRAM_IS_FILE = QStringLiteral("fram_is_file");
inline const QString SYNC_SYS_LANGUAGE_TAG = QStringLiteral("sync_sys_language_tag");
// This key and the two after it hold packed texts, which the compound accessors of the class below
// write and parse.
inline const QString LINK_IP_DATA = QStringLiteral("link_ip_data");
inline const QString LINK_NODE_INDEX_TAGS = QStringLiteral("link_node_index_tags");
inline const QString CACHE_TAGS = QStringLiteral("cache_tags");

// The project's system settings: the date and time formats and a table of
// text values under text keys. The runtime copy lives in SystemVariable;
// readers take a copy of it.
class SystemVariableSettings
{
public:
    // Maps a link id to its ordered list of ip and port texts. The links themselves have no fixed
    // order, so neither has the packed text.
    typedef QHash<int, QList<QPair<QString, QString> > > LinkIPSetting;

    // Fills the table with defaults but leaves both formats empty.
    SystemVariableSettings();

    // Plain memberwise assignment. Qt's containers share their data until one side is written to,
    // so a copy costs little and later changes stay separate.
    void copy(const SystemVariableSettings &other) { *this = other; }
    // Sets the two formats only; the table is not touched.
    void initDefaultValue();

    void setTimeFormat(const QString &format) { m_timeFormat = format; }
    void setDateFormat(const QString &format) { m_dateFormat = format; }
    // An empty format is answered with a fallback: "hh:mm:ss" here, "MM/dd/yy" in dateFormat().
    QString timeFormat() const;
    QString dateFormat() const;

    // Also true for a key stored with an empty text, which the typed getters treat like an absent
    // one.
    bool keyExist(const QString &key) const { return m_entries.contains(key); }
    QString getData(const QString &key) const { return m_entries.value(key); }
    QString getStringData(const QString &key) const { return getData(key); }
    // Answers -1 for an absent, empty or non-numeric value.
    int getIntData(const QString &key) const;
    // Answers false unless the stored text is exactly "true".
    bool getBoolData(const QString &key) const;
    // Overwrites an existing value. Any key is accepted, not only the constants above.
    void setStringData(const QString &key, const QString &value) { m_entries.insert(key, value); }
    void setIntData(const QString &key, int value) { setStringData(key, int2String(value)); }
    void setBoolData(const QString &key, bool value) { setStringData(key, bool2String(value)); }

    int debugBackupTag() const;
    bool isDebugMode() const;

    static int string2int(const QString &text);
    static bool string2bool(const QString &text);
    static QString int2String(int value);
    static QString bool2String(bool value);

    // The compound readers leave an empty entry behind when their key is absent.
    LinkIPSetting linkIPSetting();
    // Replaces the whole packed text, so links missing from the argument are dropped.
    void setLinkIPSetting(const LinkIPSetting &setting);
    QHash<int, int> linkNodeIndexTags();
    void setLinkNodeIndexTags(const QHash<int, int> &tags);
    // Not const, as reading may insert the key; the same holds for the other two compound readers.
    QList<int> getCacheTags();
    void setCacheTags(const QList<int> &tags);

    static QStringList settingsCategory();
    QStringList univeralKeys() const;
    QString dump() const;

    // Friends because they stream the stored formats; the public getters would put fallbacks in
    // place of empty ones.
    friend KDataStream &operator<<(KDataStream &out, const SystemVariableSettings &settings);
    friend KDataStream &operator>>(KDataStream &in, SystemVariableSettings &settings);

private:
    // Adds only the keys that are absent; called at the end of every read.
    void restoreDefaults();

    // Empty means not set, for the date format as well.
    QString m_timeFormat;
    QString m_dateFormat;
    // Sorted by key, which gives dump() its fixed order.
    QMap<QString, QString> m_entries;
};

KDataStream &operator<<(KDataStream &out, const SystemVariableSettings &settings);
KDataStream &operator>>(KDataStream &in, SystemVariableSettings &settings);

// The per-screen focus-control texts, kept under "SFCPRE:<screen id>".
namespace ScreenFocusControlFunctions {
bool isScreenHaveFocusControl(SystemVariableSettings &settings, int screenId);
// Returns true in every case, so the result tells nothing about the value stored.
bool setFocusControl(SystemVariableSettings &settings, int screenId, const QString &value);
QString getFocusControl(SystemVariableSettings &settings, int screenId);
} // namespace ScreenFocusControlFunctions

#endif // SYSTEMVARIABLESETTINGS_H
