/*
 * Holds the definition of one log group, loads and saves it, and turns its records into values and
 * text. The elements live in parallel lists of names, tag ids and decimal places, where one index
 * means the same element. initRuntimeData() resolves each tag to a link and a command; the data
 * sizes of the commands then fix the record size and the place of each element in a record.
 * Decoding depends on that step: before it the command list is empty and no element is found. The
 * text methods apply the decimal places of the element.
 */
#include "dataloggergroup.h"

#include "clock.h"
#include "kdatastream.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

int DataLoggerGroup::max_serial = 0;
qint32 DataLoggerGroup::default_value = 0;

namespace {

// A list of the stream's counted form. Empty first; a stream that ends after
// an item ends the list without an error.
template<typename T>
void readList(KDataStream &stream, QList<T> &list)
{
    list.clear();
    // Starts at 0, and a zero or negative count leaves the list empty. With a count of 5 and a
    // stream that ends after the third item, the list keeps 3 items and the status stays Ok,
    // because the end is tested before another read is tried.
    int count = 0;
    stream >> count;
    for (int i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        T item;
        stream >> item;
        list.append(item);
        if (stream.atEnd())
            break;
    }
}

// The count goes out as an int, the type readList() takes it back as.
template<typename T>
void writeList(KDataStream &stream, const QList<T> &list)
{
    stream << int(list.size());
    for (const T &item : list)
        stream << item;
}

} // namespace

KDataStream &operator<<(KDataStream &stream, const DataLoggerExportFormat &format)
{
    return stream << format.useDecimalPlaces << format.decimalPlaces;
}

KDataStream &operator>>(KDataStream &stream, DataLoggerExportFormat &format)
{
    return stream >> format.useDecimalPlaces >> format.decimalPlaces;
}

DataLoggerGroup::DataLoggerGroup(QObject *parent)
    : QObject(parent)
    , m_id(++max_serial)
{
}

// A copy has no parent and draws no new serial number: copy() gives it the id of the source. It
// needs its own initRuntimeData() before it can decode records.
DataLoggerGroup::DataLoggerGroup(const DataLoggerGroup &other)
    : QObject(nullptr)
{
    copy(other);
}

DataLoggerGroup::~DataLoggerGroup()
{
    syncHeldRecords(true);
}

DataLoggerGroup &DataLoggerGroup::operator=(const DataLoggerGroup &other)
{
    if (this != &other)
        copy(other);
    return *this;
}

// Takes over the project settings only. Links, commands, record size and backup progress stay
// those of the target, so a group that was already prepared must be prepared again when its
// elements change. A new setting has to be added here, or to both backup info methods, or copies
// lose it.
void DataLoggerGroup::copy(const DataLoggerGroup &other)
{
    m_id = other.m_id;
    m_logName = other.m_logName;
    m_maxRecords = other.m_maxRecords;
    m_elementNames = other.m_elementNames;
    m_elementTagIDs = other.m_elementTagIDs;
    m_decimalPlaces = other.m_decimalPlaces;
    m_logFullNotifyTagID = other.m_logFullNotifyTagID;
    m_sendNotifyNStopWhenLogFull = other.m_sendNotifyNStopWhenLogFull;
    setBackupInfo(other.getBackupInfo());
    // Copied by itself because DataLoggerBackupInfo does not carry it.
    m_localBackupFolder = other.m_localBackupFolder;
}

// Only the presence of the property counts: any valid value, even false, means runtime. Without an
// application object the answer is false.
bool DataLoggerGroup::isRuntime()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->property("wxr_env").isValid();
}

// Outside the runtime any value is taken, also a smaller one; at runtime a smaller one is ignored.
void DataLoggerGroup::setMaxRecords(int n)
{
    if (!isRuntime() || n > m_maxRecords)
        m_maxRecords = n;
}

DataLoggerBackupInfo DataLoggerGroup::getBackupInfo() const
{
    DataLoggerBackupInfo info;
    info.backupEnabled = m_backupEnabled;
    info.backupByTime = m_backupByTime;
    info.backupTime = m_backupTime;
    info.backupCount = m_backupCount;
    info.backupDestination = m_backupDestination;
    info.backupFileName = m_backupFileName;
    info.backupFilePerDay = m_backupFilePerDay;
    info.exportFormat = m_exportFormat;
    info.useBackupFileNameTag = m_useBackupFileNameTag;
    info.backupFileNameTagID = m_backupFileNameTagID;
    return info;
}

void DataLoggerGroup::setBackupInfo(const DataLoggerBackupInfo &info)
{
    m_backupEnabled = info.backupEnabled;
    m_backupByTime = info.backupByTime;
    m_backupTime = info.backupTime;
    m_backupCount = info.backupCount;
    m_backupDestination = info.backupDestination;
    m_backupFileName = info.backupFileName;
    m_backupFilePerDay = info.backupFilePerDay;
    m_exportFormat = info.exportFormat;
    m_useBackupFileNameTag = info.useBackupFileNameTag;
    m_backupFileNameTagID = info.backupFileNameTagID;
}

// Spreads one setting over all elements, one entry per name, so the names must be there first. A
// format of 2 places on three elements gives 2, 2, 2; with the format switched off it gives 0, 0,
// 0.
void DataLoggerGroup::convertGlobalDecimalPlacesToGroup(const DataLoggerExportFormat &format)
{
    m_decimalPlaces.clear();
    for (int i = 0; i < m_elementNames.size(); ++i)
        m_decimalPlaces.append(format.useDecimalPlaces ? format.decimalPlaces : 0);
}

// Elements -------------------------------------------------------------------

void DataLoggerGroup::addElements(const I18nString &name, int tagID)
{
    // The three lists grow together to keep their indexes aligned.
    m_elementNames.append(name);
    m_elementTagIDs.append(tagID);
    m_decimalPlaces.append(0);
}

void DataLoggerGroup::removeElements(int i)
{
    if (i < 0 || i >= m_elementNames.size())
        return;
    m_elementNames.removeAt(i);
    // The other two lists are checked on their own, since a loaded group can have fewer entries in
    // them than names.
    if (i < m_elementTagIDs.size())
        m_elementTagIDs.removeAt(i);
    if (i < m_decimalPlaces.size())
        m_decimalPlaces.removeAt(i);
}

// The links and commands from initRuntimeData() are not touched and stay until it runs again.
void DataLoggerGroup::clear()
{
    m_elementNames.clear();
    m_elementTagIDs.clear();
    m_decimalPlaces.clear();
}

QString DataLoggerGroup::getElementName(int i, int language) const
{
    return i >= 0 && i < m_elementNames.size() ? m_elementNames.at(i).string(language) : QString();
}

QStringList DataLoggerGroup::getElementNames(int language) const
{
    QStringList names;
    for (const I18nString &name : m_elementNames)
        names.append(name.string(language));
    return names;
}

bool DataLoggerGroup::setElementI18nName(int i, const I18nString &name)
{
    if (i < 0 || i >= m_elementNames.size())
        return false;
    m_elementNames[i] = name;
    return true;
}

bool DataLoggerGroup::setElementName(int i, const QString &text, int language)
{
    if (i < 0 || i >= m_elementNames.size())
        return false;
    m_elementNames[i].setString(language, text);
    return true;
}

int DataLoggerGroup::getElementTagID(int i) const
{
    // An index outside the list, negative ones included, gives -1.
    return m_elementTagIDs.value(i, -1);
}

bool DataLoggerGroup::setElementTagID(int i, int tagID)
{
    if (i < 0 || i >= m_elementTagIDs.size())
        return false;
    m_elementTagIDs[i] = tagID;
    return true;
}

int DataLoggerGroup::getDecimalPlace(int i) const
{
    // Elements without an entry count as having 0 places, which covers groups loaded from a stream
    // that holds no decimal places.
    return m_decimalPlaces.value(i, 0);
}

bool DataLoggerGroup::setDecimalPlace(int i, int places)
{
    // Checked against its own list: an element that has a name but no entry here is refused, not
    // added.
    if (i < 0 || i >= m_decimalPlaces.size())
        return false;
    m_decimalPlaces[i] = places;
    return true;
}

int DataLoggerGroup::getLogCommandLinkID(int i) const
{
    // The answer is -1 for every element until initRuntimeData() has filled the list.
    return m_elementLinkIDs.value(i, -1);
}

// Runtime preparation ----------------------------------------------------------

void DataLoggerGroup::initRuntimeData(const QMap<int, CommunicatorInterface *> &links)
{
    // One link id and one command are added per tag, even without a tag system, so that both lists
    // keep the indexes of the elements.
    QList<int> linkIds;
    QList<CommunicatorCommand> commands;
    const TagSystem *tags = TagSystem::instance();
    for (int tagId : qAsConst(m_elementTagIDs)) {
        bool ok = false;
        linkIds.append(tags ? tags->getCommunicatorID(tagId) : -1);
        commands.append(tags ? tags->getCommunicatorCommandByIndex(tagId, ok) : CommunicatorCommand());
    }
    // Must come before the notification tag is resolved, because the call resets that link to -1
    // and its command to the default.
    initRuntimeData(links, linkIds, commands);
    if (m_sendNotifyNStopWhenLogFull && tags) {
        bool ok = false;
        m_logFullNotifyLinkID = tags->getCommunicatorID(m_logFullNotifyTagID);
        m_logFullNotifyCommand = tags->getCommunicatorCommandByIndex(m_logFullNotifyTagID, ok);
    }
}

void DataLoggerGroup::initRuntimeData(const QMap<int, CommunicatorInterface *> &links, const QList<int> &linkIds,
                                      const QList<CommunicatorCommand> &commands)
{
    m_links = links;
    m_elementLinkIDs = linkIds;
    m_elementCommands = commands;
    m_logFullNoticeSent = false;
    m_elementTruth = QVector<ElementTruth>(commands.size());
    m_logFullNotifyLinkID = -1;
    m_logFullNotifyCommand = CommunicatorCommand::defaultCommand();

    // Taken from the monotonic clock, unlike the backup time below, which is compared with the
    // times in the records.
    m_lastTriggerTime = Clock::instance()->monotonicMs();
    m_storageFault.setOwner(tr("Datalog group %1").arg(m_logName));
    m_backupFault.setOwner(tr("Datalog group %1 backup").arg(m_logName));
    // The threshold of the next backup unless another time is set: older records that begin the
    // log are then passed over, except by a manual backup that writes everything.
    m_lastBackupTime = Clock::instance()->currentDateTime();
    // The first 8 bytes are the record's time, seconds and milliseconds. Elements of 2 and 4 bytes
    // make a record of 8 + 2 + 4 = 14 bytes.
    m_recordSize = 8;
    for (const CommunicatorCommand &command : commands)
        m_recordSize += command.getDataSize();
    m_timerReactiveLimit = 300;
    loadRingHead();
}

// Decoding ---------------------------------------------------------------------

int DataLoggerGroup::elementOffset(int i) const
{
    int offset = 8;
    for (int k = 0; k < i; ++k)
        offset += m_elementCommands.at(k).getDataSize();
    return offset;
}

QByteArray DataLoggerGroup::getElementData(const QByteArray &record, int i) const
{
    if (i < 0 || i >= m_elementCommands.size())
        return QByteArray();
    const int offset = elementOffset(i);
    const int size = m_elementCommands.at(i).getDataSize();
    // An element that is cut short gives an empty result, never part of its bytes.
    if (record.size() < offset + size)
        return QByteArray();
    return record.mid(offset, size);
}

// Gives one value per element, so indexes hold even for a short record; without a tag system the
// values are invalid. Unlike getElementData(), it passes on the bytes that are left of an element
// that is cut short, and an empty array for one that begins past the end.
QVector<QVariant> DataLoggerGroup::getElementVariantData(const QByteArray &record) const
{
    QVector<QVariant> values;
    const TagSystem *tags = TagSystem::instance();
    int offset = 8;
    for (int i = 0; i < m_elementCommands.size(); ++i) {
        const int size = m_elementCommands.at(i).getDataSize();
        QVariant value;
        if (tags)
            tags->byteArray2Var(getElementTagID(i), offset < record.size() ? record.mid(offset, size) : QByteArray(),
                                value);
        values.append(value);
        offset += size;
    }
    return values;
}

QVector<int> DataLoggerGroup::getElementData(const QByteArray &record) const
{
    QVector<int> numbers;
    // A value that does not convert to a number becomes 0.
    for (const QVariant &value : getElementVariantData(record))
        numbers.append(value.toInt());
    return numbers;
}

// Rounds the value itself to the element's places: 3.14159 with 2 places gives "3.14". The
// overloads for text and int move the decimal point instead.
QString DataLoggerGroup::floatingOutputString(float value, int i) const
{
    return QString::number(double(value), 'f', qMax(0, getDecimalPlace(i)));
}

QString DataLoggerGroup::floatingOutputString(QString digits, int i) const
{
    // A negative count from a damaged project shows the digits as they are.
    const int places = getDecimalPlace(i);
    if (places <= 0)
        return digits;
    // The sign is set aside so that the zeros go between it and the digits. With 2 places "-5"
    // becomes "5", then "005", then "-0.05"; "1234" needs no zeros and becomes "12.34". Padding
    // until there is one digit more than places leaves a digit before the point.
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    while (digits.size() <= places)
        digits.prepend(QLatin1Char('0'));
    digits.insert(digits.size() - places, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString DataLoggerGroup::floatingOutputString(int value, int i) const
{
    return floatingOutputString(QString::number(value), i);
}

// Stream form ------------------------------------------------------------------

KDataStream &operator<<(KDataStream &stream, const DataLoggerGroup &group)
{
    // The order of fields and the version limits are a format shared with the reading operator,
    // and both must change together. A stream of version 77 has the file name tag but not the
    // local folder. Fields are added at the end under a higher limit, so older streams stay
    // readable.
    stream << group.m_id << group.m_logName << group.m_maxRecords;
    writeList(stream, group.m_elementNames);
    writeList(stream, group.m_elementTagIDs);
    stream << group.m_logFullNotifyTagID << group.m_sendNotifyNStopWhenLogFull << group.m_backupEnabled
           << group.m_backupByTime << group.m_backupTime << group.m_backupCount << group.m_backupDestination
           << group.m_backupFileName;
    const int version = stream.KVersion();
    if (version > 48)
        stream << group.m_backupFilePerDay << group.m_exportFormat;
    if (version > 68)
        writeList(stream, group.m_decimalPlaces);
    if (version > 76)
        stream << group.m_useBackupFileNameTag << group.m_backupFileNameTagID;
    if (version > 77)
        stream << group.m_localBackupFolder;
    return stream;
}

KDataStream &operator>>(KDataStream &stream, DataLoggerGroup &group)
{
    stream >> group.m_id >> group.m_logName >> group.m_maxRecords;
    readList(stream, group.m_elementNames);
    readList(stream, group.m_elementTagIDs);
    stream >> group.m_logFullNotifyTagID >> group.m_sendNotifyNStopWhenLogFull >> group.m_backupEnabled
        >> group.m_backupByTime >> group.m_backupTime >> group.m_backupCount >> group.m_backupDestination
        >> group.m_backupFileName;
    const int version = stream.KVersion();
    // Versions 49 to 68 carry one format for the whole group. It becomes a list with an entry per
    // element before the old setting is reset, and this works only because the names were read
    // above. Version 48 and older leave the decimal places as they were.
    if (version > 48) {
        stream >> group.m_backupFilePerDay >> group.m_exportFormat;
        if (version <= 68) {
            group.convertGlobalDecimalPlacesToGroup(group.m_exportFormat);
            group.resetOldDecimalPlacesSetting();
        }
    }
    if (version > 68)
        readList(stream, group.m_decimalPlaces);
    // Fields that an older stream lacks keep the values the group already had.
    if (version > 76)
        stream >> group.m_useBackupFileNameTag >> group.m_backupFileNameTagID;
    if (version > 77)
        stream >> group.m_localBackupFolder;
    return stream;
}

// Bytes 0x0a and 0xff give "[ 0a ff ]", and an empty array gives "[ ]". The cast to quint8 keeps
// bytes from 0x80 on from being printed as negative numbers.
QString DDumpByteArray(const QByteArray &bytes)
{
    QString text = QStringLiteral("[");
    for (char byte : bytes)
        text += QStringLiteral(" %1").arg(quint8(byte), 2, 16, QLatin1Char('0'));
    return text + QStringLiteral(" ]");
}
