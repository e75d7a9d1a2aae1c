/*
 * Turns a list of tag ids into one JSON payload and emits it. Both slots first drop the unknown
 * ids and emit nothing when none is left; joinedEntries() then finds the names and calls back for
 * the text of each entry. A value passes from getValueFromCache() as bytes through the tag
 * system's conversion to valueText(), and the two forms differ in how they quote the result.
 * Whether a value was measured is asked of the link separately, because bytes can be at hand for a
 * tag that has no measurement.
 */
#include "jsonwrapper.h"

#include "communicatorcommand.h"
#include "communicatorinterface.h"
#include "drivertools.h"
#include "jsontext.h"
#include "sharedvaluecache.h"
#include "tagsystem.h"

#include <QByteArrayList>
#include <QVariant>

#include <cmath>

namespace {

const char DeviceIdTag[] = "device_id";
const char DefaultDeviceId[] = "HMI_001";
const char TimeStampFormat[] = "yyyy-MM-dd hh:mm:ss";

// How many bytes a command's value takes, for a tag nothing was read for
// yet: the command's own size, at least one byte for bits, and one byte for
// the kinds that have no size of their own.
int placeholderSize(const CommunicatorCommand &command)
{
    // Tested first, so GetSafeDataLen() is only asked about kinds up to BlockType.
    if (command.dataType > CommunicatorCommand::BlockType)
        return 1;
    if (command.dataType == CommunicatorCommand::BitType && command.length == 0)
        return 1;
    return GetSafeDataLen(command);
}

QString numberText(double value)
{
    // Six significant digits: 21.5 stays 21.5 and 1234567 becomes 1.23457e+06, which is still a
    // JSON number.
    return QString::number(value, 'g', 6);
}

} // namespace

jsonWrapper::jsonWrapper(QString method, QHash<int, CommunicatorInterface *> links, QHash<int, QString> nicknames,
                         QObject *parent)
    : QObject(parent)
    , m_method(method)
    , m_links(links)
    , m_valueCache(SharedValueCache::published())
    , m_nicknames(nicknames)
    , m_clock(&QDateTime::currentDateTime)
{
    // A queued call can carry an IntList only once the type is registered.
    registerIntList();
    // Without the host's cache the wrapper keeps the last values itself.
    if (!m_valueCache)
        m_valueCache = std::make_shared<SharedValueCache>();
}

jsonWrapper::~jsonWrapper() = default;

TagSystem *jsonWrapper::tags()
{
    // Looked up on first use and then kept; while the result is null, the next call asks again.
    if (!m_tagSystem)
        m_tagSystem = TagSystem::instance();
    return m_tagSystem;
}

QList<int> jsonWrapper::checkIdList(QList<int> ids)
{
    const QList<int> known = tags()->getTagIDList();
    // The loop walks a copy because ids shrinks on the way. removeOne() takes out one occurrence
    // per visit, so repeated unknown ids all go and repeated known ones stay: 5, 9, 5, 9 with 9
    // unknown leaves 5, 5.
    const QList<int> given = ids;
    for (int id : given) {
        if (!known.contains(id))
            ids.removeOne(id);
    }
    return ids;
}

QString jsonWrapper::checkNickname(int tagId)
{
    // Searching with constFind() tells an empty nickname from a missing one, which value() could
    // not.
    const auto it = m_nicknames.constFind(tagId);
    return it != m_nicknames.constEnd() ? it.value() : tags()->getTagNameById(tagId);
}

QByteArray jsonWrapper::getValueFromCache(int tagId, bool &ok)
{
    const int linkId = tags()->getCommunicatorID(tagId);
    ok = linkId >= 0;
    if (!ok)
        return QByteArray();
    const CommunicatorCommand command = tags()->getCommunicatorCommandByIndex(tagId, ok);
    if (!ok)
        return QByteArray();
    CommunicatorInterface *link = m_links.value(linkId);
    if (!link) {
        ok = false;
        return QByteArray();
    }
    // From here ok stays true even if the link had no bytes: it says that the tag can be looked
    // up, not that its value is current. That is what isMeasured() answers.
    return m_valueCache->update(tagId, link->readCache(command), QByteArray(placeholderSize(command), '\0'));
}

bool jsonWrapper::isMeasured(int tagId)
{
    bool ok = false;
    const CommunicatorCommand command = tags()->getCommunicatorCommandByIndex(tagId, ok);
    CommunicatorInterface *link = m_links.value(tags()->getCommunicatorID(tagId));
    return ok && link && link->isMeasured(command);
}

jsonWrapper::ValueText jsonWrapper::valueText(int tagId)
{
    bool ok = false;
    const QByteArray bytes = getValueFromCache(tagId, ok);
    QVariant value;
    tags()->byteArray2Var(tagId, bytes, value);
    // The type name of the converted value picks the form. Types not named below go as quoted
    // text, and an invalid variant gives an empty one.
    const QByteArray type = value.typeName();
    if (type == "bool")
        return {value.toBool() ? QStringLiteral("1") : QStringLiteral("0"), false};
    if (type == "float" || type == "double") {
        const double number = value.toDouble();
        if (std::isnan(number))
            return {QStringLiteral("NaN"), true};
        // JSON has no infinity: like NaN it goes as a text.
        return {numberText(number), std::isinf(number)};
    }
    if (type == "int")
        return {QString::number(value.toInt()), false};
    if (type == "uint")
        return {QString::number(value.toUInt()), false};
    return {value.toString(), true};
}

QString jsonWrapper::getTagValueStr(int tagId)
{
    const ValueText value = valueText(tagId);
    // JsonText::string() returns pure ASCII, so the Latin-1 conversion loses nothing.
    return value.quoted ? QString::fromLatin1(JsonText::string(value.text)) : value.text;
}

QByteArray jsonWrapper::joinedEntries(const QList<int> &tagIDs, const Entry &entry)
{
    QByteArrayList entries;
    for (int id : tagIDs) {
        const QString name = checkNickname(id);
        if (!name.isEmpty())
            entries << entry(name, id);
    }
    // Joining after the nameless tags are left out avoids stray commas. If no tag has a name, the
    // payload still goes out, with an empty object or array.
    return entries.join(',');
}

void jsonWrapper::doWrap(QStringList urls, IntList tagIDs)
{
    tagIDs = checkIdList(tagIDs);
    if (tagIDs.isEmpty())
        return;
    // The value is only fetched for a measured tag; the V2 form fetches it in either case and
    // marks it by its quality.
    const QByteArray entries = joinedEntries(tagIDs, [this](const QString &name, int id) {
        return JsonText::string(name) + ':' + (isMeasured(id) ? getTagValueStr(id).toLatin1() : "null");
    });
    emit wrapFin(urls, m_method, '{' + entries + '}');
}

void jsonWrapper::doWrapV2(IntList tagIDs, int tid)
{
    tagIDs = checkIdList(tagIDs);
    if (tagIDs.isEmpty())
        return;
    // The V2 form drops the double quotes of every value text.
    auto unquotedValue = [this](int id) { return JsonText::string(valueText(id).text.remove(QLatin1Char('"'))); };
    // A known tag named device_id supplies the id, measured or not; -1 means there is no such tag.
    const int deviceTag = tags()->getIdByTagName(QString::fromLatin1(DeviceIdTag));
    const QByteArray deviceId =
        deviceTag != -1 ? unquotedValue(deviceTag) : JsonText::string(QString::fromLatin1(DefaultDeviceId));

    // Appending piece by piece fixes the order of the members, which a QJsonObject would sort by
    // key.
    QByteArray json("{");
    json += "\"tid\": \"" + QByteArray::number(tid) + "\",";
    json += "\"device_id\": " + deviceId + ',';
    json += "\"ts\": " + JsonText::string(m_clock().toString(QString::fromLatin1(TimeStampFormat))) + ",\n";
    json += "\"tags\": [";
    json += joinedEntries(tagIDs, [this, &unquotedValue](const QString &name, int id) {
        const QByteArray quality = isMeasured(id) ? "Good" : "Bad";
        return "{\"tagName\": " + JsonText::string(name) + ",\"v\": " + unquotedValue(id) + ",\"quality\": \""
               + quality + "\"}";
    });
    json += "]}";
    emit wrapV2Fin(json);
}
