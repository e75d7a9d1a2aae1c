/*
 * Builds JSON messages from tag values and emits them through wrapFin or wrapV2Fin. doWrap() makes
 * a plain object of names and values, doWrapV2() an envelope with device, time and a list of tags.
 * Both filter the ids with checkIdList(), name the tags with checkNickname() and take the text
 * from valueText(). That one reads the bytes through the link and the value cache and lets the tag
 * system convert them.
 */
#include "jsonwrapper.h"

#include "communicatorcommand.h"
#include "communicatorinterface.h"
#include "jsontext.h"
#include "sharedvaluecache.h"
#include "tagsystem.h"

#include <QVariant>

#include <cmath>

namespace {

const char DeviceIdTag[] = "device_id";
const char DefaultDeviceId[] = "HMI_001";
const char TimeStampFormat[] = "yyyy-MM-dd hh:mm:ss";

// How many bytes a command's value takes, for a tag nothing was read for yet.
int placeholderSize(const CommunicatorCommand &command)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        // Bits are rounded up to whole bytes: 12 bits take (12 + 7) / 8 = 2.
        return command.length == 0 ? 1 : (command.length + 7) / 8;
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        return command.length;
    case CommunicatorCommand::WordType:
        return 2 * command.length;
    case CommunicatorCommand::DWordType:
        return 4 * command.length;
    case CommunicatorCommand::QWordType:
        return 8 * command.length;
    default:
        return 1;
    }
}

QString numberText(double value)
{
    // Six significant digits: 1234567 becomes "1.23457e+06", and a float 0.1 widened to double
    // still reads "0.1".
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
    registerIntList();
    // Without the host's cache the wrapper keeps the last values itself.
    if (!m_valueCache)
        m_valueCache = std::make_shared<SharedValueCache>();
}

jsonWrapper::~jsonWrapper() = default;

TagSystem *jsonWrapper::tags()
{
    // Looked up at first use and kept from then on.
    if (!m_tagSystem)
        m_tagSystem = TagSystem::instance();
    return m_tagSystem;
}

QList<int> jsonWrapper::checkIdList(QList<int> ids)
{
    const QList<int> known = tags()->getTagIDList();
    // The loop runs over a copy because removeOne() changes ids. An unknown id given twice is met
    // twice and so removed twice: with 1 and 2 known, 9, 1, 9, 2 leaves 1, 2. Order and repeated
    // known ids stay.
    const QList<int> given = ids;
    for (int id : given) {
        if (!known.contains(id))
            ids.removeOne(id);
    }
    return ids;
}

QString jsonWrapper::checkNickname(int tagId)
{
    // A nickname wins over the tag name even when it is empty, and a tag with an empty name is
    // left out of both messages.
    const auto it = m_nicknames.constFind(tagId);
    return it != m_nicknames.constEnd() ? it.value() : tags()->getTagNameById(tagId);
}

QByteArray jsonWrapper::getValueFromCache(int tagId, bool &ok)
{
    const int linkId = tags()->getCommunicatorID(tagId);
    // ok turns false when the tag has no link id, has no command, or names a link that is not in
    // m_links; the returned bytes are then empty.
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
    // The zero bytes are as long as the command's value, 4 for a word command of length 2, so they
    // can be converted like a real reading.
    return m_valueCache->update(tagId, link->readCache(command), QByteArray(placeholderSize(command), '\0'));
}

jsonWrapper::ValueText jsonWrapper::valueText(int tagId)
{
    bool ok = false;
    const QByteArray bytes = getValueFromCache(tagId, ok);
    QVariant value;
    tags()->byteArray2Var(tagId, bytes, value);
    // The type that byteArray2Var() put into the variant decides the form. Booleans, integers and
    // finite numbers go bare; everything else is marked as quoted, and an unset variant ends as an
    // empty quoted text.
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
    // JsonText::string() is applied only to quoted values, so a number stays a JSON number.
    return value.quoted ? QString::fromLatin1(JsonText::string(value.text)) : value.text;
}

void jsonWrapper::doWrap(QStringList urls, IntList tagIDs)
{
    tagIDs = checkIdList(tagIDs);
    if (tagIDs.isEmpty())
        return;
    QByteArray json("{");
    bool first = true;
    for (int id : qAsConst(tagIDs)) {
        const QString name = checkNickname(id);
        if (name.isEmpty())
            continue;
        // The comma goes before an entry and depends on what was written, not on the position in
        // the list. A skipped nameless tag therefore leaves no stray comma: names A, empty, B give
        // two entries and one comma.
        if (!first)
            json += ',';
        first = false;
        json += JsonText::string(name) + ':' + getTagValueStr(id).toLatin1();
    }
    json += '}';
    emit wrapFin(urls, m_method, json);
}

void jsonWrapper::doWrapV2(IntList tagIDs, int tid)
{
    tagIDs = checkIdList(tagIDs);
    if (tagIDs.isEmpty())
        return;
    // The V2 form drops the double quotes of every value text.
    auto unquotedValue = [this](int id) { return JsonText::string(valueText(id).text.remove(QLatin1Char('"'))); };
    // The device id is the value of the tag with that name when the project has one, otherwise the
    // default text.
    const int deviceTag = tags()->getIdByTagName(QString::fromLatin1(DeviceIdTag));
    const QByteArray deviceId =
        deviceTag != -1 ? unquotedValue(deviceTag) : JsonText::string(QString::fromLatin1(DefaultDeviceId));

    QByteArray json("{");
    // The tid is sent as text: 5 becomes "5" in quotes.
    json += "\"tid\": \"" + QByteArray::number(tid) + "\",";
    json += "\"device_id\": " + deviceId + ',';
    // The default clock gives local time, and the format carries no time zone.
    json += "\"ts\": " + JsonText::string(m_clock().toString(QString::fromLatin1(TimeStampFormat))) + ",\n";
    json += "\"tags\": [";
    bool first = true;
    for (int id : qAsConst(tagIDs)) {
        const QString name = checkNickname(id);
        if (name.isEmpty())
            continue;
        if (!first)
            json += ',';
        first = false;
        json += "{\"tagName\": " + JsonText::string(name) + ',';
        // Every value is a JSON string in this form, numbers too: 42 goes out as "42", where
        // doWrap() would write it bare.
        json += "\"v\": " + unquotedValue(id) + ',';
        json += "\"quality\": \"Good\"}";
    }
    json += "]}";
    emit wrapV2Fin(json);
}
