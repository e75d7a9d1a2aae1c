/*
 * Keeps the settings as two format texts and a sorted map of text values, and converts them to
 * numbers, booleans and lists on request. The compound setters pack a whole list into one text
 * with separators and store it under a single key; the matching readers split that text again.
 * Streaming puts the two formats first and adds the map only from a certain stream version on, and
 * reading ends by filling in missing defaults. The screen focus functions at the end work on the
 * same map through the public accessors.
 */
#include "systemvariablesettings.h"

#include "kdatastream.h"

#include <QColor>
#include <QCoreApplication>
#include <QDebug>

namespace {

// Older projects lack some keys: reading restores these, in this order.
const QList<QPair<QString, QString> > &restoredDefaults()
{
    // Built once, on the first call, and shared by the constructor and restoreDefaults(), so a
    // fresh record and a record read from a stream get the same values.
    static const QList<QPair<QString, QString> > defaults = {
        {KEYBOARD_NAVIGATOR_VISIBLE, QStringLiteral("true")},
        {KEYBOARD_NAVIGATOR_COLOR, QColor(Qt::black).name()},
        {KEYBOARD_NAVIGATOR_AUTO_FOCUS, QStringLiteral("false")},
        {KEYBOARD_NAVIGATOR_INNER_COLOR, QColor(Qt::red).name()},
        {KEYBOARD_NAVIGATOR_WIDTH, QStringLiteral("2")},
        {KEYBOARD_NAVIGATOR_INNER_WIDTH, QStringLiteral("2")},
        {IO_FILE_FORMAT_ASK_EACH_TIME, QStringLiteral("false")},
        {IO_FILE_FORMAT, QStringLiteral("0")},
    };
    return defaults;
}

// The settings table first appeared in stream version 74.
const int tableVersion = 74;

const QString debugEnableKey = QStringLiteral("debug_enable");
const QString debugBackupTagKey = QStringLiteral("debug_backup_tag");
const QString defaultTimeFormat = QStringLiteral("hh:mm:ss");

QString focusControlKey(int screenId)
{
    return QStringLiteral("SFCPRE:%1").arg(screenId);
}

} // namespace

SystemVariableSettings::SystemVariableSettings()
{
    for (const auto &entry : restoredDefaults())
        m_entries.insert(entry.first, entry.second);
    // Kept apart from restoredDefaults(): a fresh record has this key, but a table that was read
    // without it stays without it.
    m_entries.insert(NUM_WIDGET_DEFAULT_VALUE, QStringLiteral("0"));
}

void SystemVariableSettings::initDefaultValue()
{
    m_timeFormat = defaultTimeFormat;
    m_dateFormat = QStringLiteral("yy/mm/dd");
}

QString SystemVariableSettings::timeFormat() const
{
    // The fallback affects the answer only. The member stays empty, so dump() and the stream still
    // carry an empty text.
    return m_timeFormat.isEmpty() ? defaultTimeFormat : m_timeFormat;
}

QString SystemVariableSettings::dateFormat() const
{
    return m_dateFormat.isEmpty() ? QStringLiteral("MM/dd/yy") : m_dateFormat;
}

int SystemVariableSettings::getIntData(const QString &key) const
{
    // value() does not insert an absent key. Absent, empty and non-numeric texts all answer -1,
    // which looks the same as a stored "-1".
    const QString value = m_entries.value(key);
    return value.isEmpty() ? -1 : string2int(value);
}

bool SystemVariableSettings::getBoolData(const QString &key) const
{
    const QString value = m_entries.value(key);
    return value.isEmpty() ? false : string2bool(value);
}

int SystemVariableSettings::debugBackupTag() const
{
    return keyExist(debugBackupTagKey) ? string2int(m_entries.value(debugBackupTagKey)) : -1;
}

bool SystemVariableSettings::isDebugMode() const
{
    return keyExist(debugEnableKey) && string2bool(m_entries.value(debugEnableKey));
}

int SystemVariableSettings::string2int(const QString &text)
{
    if (text.isEmpty())
        return -1;
    bool ok = false;
    // toInt() accepts surrounding white space and a sign, so " 7 " gives 7 and "+3" gives 3. In
    // base 10 "7x" and "0x10" fail and give -1.
    const int value = text.toInt(&ok, 10);
    return ok ? value : -1;
}

bool SystemVariableSettings::string2bool(const QString &text)
{
    // The comparison is case-sensitive: "TRUE", "1" and "yes" are all false.
    return text == QLatin1String("true");
}

QString SystemVariableSettings::int2String(int value)
{
    return QString::number(value, 10);
}

QString SystemVariableSettings::bool2String(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// "<link>:<ip>&<port>$<ip>&<port>$%<link>:...%"
SystemVariableSettings::LinkIPSetting SystemVariableSettings::linkIPSetting()
{
    LinkIPSetting setting;
    // operator[] on the map inserts an absent key, which is why this reader cannot be const. The
    // text "2:a&b$c&d$%" splits into "2:a&b$c&d$" and an empty last piece, which the loop skips.
    const QStringList links = m_entries[LINK_IP_DATA].split(QLatin1Char('%'));
    for (const QString &link : links) {
        if (link.isEmpty())
            continue;
        const QStringList idAndPairs = link.split(QLatin1Char(':'));
        QList<QPair<QString, QString> > pairs;
        // value(1) is an empty text when the link has no colon, so such a link ends up with an
        // empty list. Text after a second colon is ignored.
        for (const QString &pair : idAndPairs.value(1).split(QLatin1Char('$'))) {
            if (pair.isEmpty())
                continue;
            const QStringList ipAndPort = pair.split(QLatin1Char('&'));
            // "h" gives the pair ("h", ""), and "k&p&q" gives ("k", "p") because only the first
            // two parts are used.
            pairs.append(qMakePair(ipAndPort.value(0), ipAndPort.value(1)));
        }
        // An id that is not a number becomes 0, and a repeated id replaces the pairs read for it
        // earlier.
        setting.insert(idAndPairs.value(0).toInt(), pairs);
    }
    return setting;
}

void SystemVariableSettings::setLinkIPSetting(const LinkIPSetting &setting)
{
    QString text;
    for (auto it = setting.cbegin(); it != setting.cend(); ++it) {
        // Links with a negative id or without pairs are left out, so they do not come back from
        // linkIPSetting().
        if (it.key() < 0 || it.value().isEmpty())
            continue;
        text += QString::number(it.key()) + QLatin1Char(':');
        for (const auto &pair : it.value())
            text += pair.first + QLatin1Char('&') + pair.second + QLatin1Char('$');
        text += QLatin1Char('%');
    }
    // Stored even when the text is empty: this clears earlier links while the key stays present.
    setStringData(LINK_IP_DATA, text);
}

// "<link>:<tag id>%<link>:<tag id>%"
QHash<int, int> SystemVariableSettings::linkNodeIndexTags()
{
    QHash<int, int> tags;
    const QStringList links = m_entries[LINK_NODE_INDEX_TAGS].split(QLatin1Char('%'));
    for (const QString &link : links) {
        if (link.isEmpty())
            continue;
        const QStringList idAndTag = link.split(QLatin1Char(':'));
        // A tag that is not a number reads as 0, and the last entry for an id wins: "1:7%2:x%1:9%"
        // gives 9 for link 1 and 0 for link 2.
        tags.insert(idAndTag.value(0).toInt(), idAndTag.value(1).toInt());
    }
    return tags;
}

void SystemVariableSettings::setLinkNodeIndexTags(const QHash<int, int> &tags)
{
    QString text;
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
        // The tag -1 is not written, nor is a negative link id: {1: 7, 2: -1, -3: 5} becomes
        // "1:7%".
        if (it.key() < 0 || it.value() == -1)
            continue;
        text += QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()) + QLatin1Char('%');
    }
    setStringData(LINK_NODE_INDEX_TAGS, text);
}

// "<tag id>:<tag id>:"
QList<int> SystemVariableSettings::getCacheTags()
{
    const QStringList pieces = m_entries[CACHE_TAGS].split(QLatin1Char(':'));
    qDebug() << "SystemVariableSettings::getCacheTags()" << pieces;
    QList<int> tags;
    for (const QString &piece : pieces) {
        // The closing ":" leaves an empty last piece, which toInt() would otherwise turn into a
        // tag 0.
        if (!piece.isEmpty())
            tags.append(piece.toInt());
    }
    return tags;
}

void SystemVariableSettings::setCacheTags(const QList<int> &tags)
{
    QString text;
    for (int tag : tags) {
        // Leaves out -1 but keeps order and duplicates: {4, -1, 9} becomes "4:9:".
        if (tag != -1)
            text += QString::number(tag) + QLatin1Char(':');
    }
    setStringData(CACHE_TAGS, text);
    qDebug() << "SystemVariableSettings::setCacheTags" << text;
}

QStringList SystemVariableSettings::settingsCategory()
{
    // Translated on each call, so the names follow the translators installed at that moment.
    return {
        QCoreApplication::translate("QObject", "Date and Time"),
        QCoreApplication::translate("QObject", "Debug"),
        QCoreApplication::translate("QObject", "Keyboard Navigator"),
        QCoreApplication::translate("QObject", "Universal Key"),
        QCoreApplication::translate("QObject", "Import/Export"),
        QCoreApplication::translate("QObject", "Communication"),
    };
}

QStringList SystemVariableSettings::univeralKeys() const
{
    return {UNIVERSAL_KEY_F1, UNIVERSAL_KEY_F2, UNIVERSAL_KEY_F3, UNIVERSAL_KEY_F4,
            UNIVERSAL_KEY_F5, UNIVERSAL_KEY_F6, UNIVERSAL_KEY_F7, UNIVERSAL_KEY_F8,
            UNIVERSAL_KEY_F9, UNIVERSAL_KEY_F10, UNIVERSAL_KEY_F11};
}

QString SystemVariableSettings::dump() const
{
    QString text = QStringLiteral("Time format: ") + m_timeFormat + QLatin1Char('\n')
                 + QStringLiteral("Date format: ") + m_dateFormat + QLatin1Char('\n');
    // The map iterates in ascending key order, so records with the same content give the same
    // text.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        text += it.key() + QStringLiteral(" : ") + it.value() + QLatin1Char('\n');
    return text;
}

void SystemVariableSettings::restoreDefaults()
{
    for (const auto &entry : restoredDefaults()) {
        // Tests for presence, not content: a key stored with an empty text keeps that text.
        if (!m_entries.contains(entry.first))
            m_entries.insert(entry.first, entry.second);
    }
}

KDataStream &operator<<(KDataStream &out, const SystemVariableSettings &settings)
{
    out << settings.m_timeFormat << settings.m_dateFormat;
    // The reader makes the same comparison with its own stream version. Both must use the same
    // bound, or the data that follows would be read from the wrong position.
    if (out.KVersion() >= tableVersion)
        out << settings.m_entries;
    return out;
}

KDataStream &operator>>(KDataStream &in, SystemVariableSettings &settings)
{
    in >> settings.m_timeFormat >> settings.m_dateFormat;
    // With an older stream the entries already in the record stay as they were.
    if (in.KVersion() >= tableVersion)
        in >> settings.m_entries;
    qDebug() << "KDataStream &operator>>(KDataStream &in, SystemVariableSettings &obj)" << settings.m_entries;
    // Has to follow the table, because reading a table replaces the entries and would discard
    // defaults added earlier.
    settings.restoreDefaults();
    return in;
}

namespace ScreenFocusControlFunctions {

bool isScreenHaveFocusControl(SystemVariableSettings &settings, int screenId)
{
    const QString key = focusControlKey(screenId);
    // A stored empty text counts as no focus control. Neither call inserts the key, so asking
    // leaves the record unchanged.
    return settings.keyExist(key) && !settings.getStringData(key).isEmpty();
}

bool setFocusControl(SystemVariableSettings &settings, int screenId, const QString &value)
{
    const QString key = focusControlKey(screenId);
    qDebug() << "ScreenFocusControlFunctions::setFocusControl" << key;
    // Replaces any earlier text for the screen. An empty value keeps the key but makes
    // isScreenHaveFocusControl() answer false.
    settings.setStringData(key, value);
    return true;
}

QString getFocusControl(SystemVariableSettings &settings, int screenId)
{
    const QString key = focusControlKey(screenId);
    qDebug() << "ScreenFocusControlFunctions::getFocusControl" << key;
    return settings.getStringData(key);
}

} // namespace ScreenFocusControlFunctions
