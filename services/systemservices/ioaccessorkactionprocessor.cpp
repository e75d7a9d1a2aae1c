/*
 * Dispatches an incoming action by name to a handler that reads its parameter map, looks up the
 * link and then writes, reads or opens a keyboard. The write handlers share writeAction, which
 * leaves the decoding of the map to KActionIOAccessParameterHelper. Writes go out through
 * m_writes, while reads call the link directly. AddValue combines the two: it reads the tag,
 * computes the new value with addedValue and writes the result. The link map must be set before
 * actions arrive, because a handler that finds no link for its id returns without doing anything.
 */
#include "ioaccessorkactionprocessor.h"

#include "applicationinputcontext.h"
#include "communicatorinterface.h"
#include "kactionioaccessparameterhelper.h"
#include "kinputpanelevent.h"
#include "tagsystem.h"
#include "tagvaluecodec.h"

#include <QDebug>
#include <QThread>

#include <type_traits>

namespace {

const QString writeDataReadAction = QStringLiteral("WriteDataRead");
const QString writeDataAction = QStringLiteral("WriteData");
const QString addValueAction = QStringLiteral("AddValue");
const QString readDataAction = QStringLiteral("ReadData");
const QString writeDynamicDataAction = QStringLiteral("WriteDynamicData");

constexpr unsigned long writePauseMs = 100;

// An action without a noSleep entry yields an invalid QVariant and therefore pauses, as does one
// that sets it to false.
void pauseAfterWrite(const QMap<QString, QVariant> &parameters)
{
    const QVariant noSleep = parameters.value(QStringLiteral("noSleep"));
    if (noSleep.isValid() && noSleep.toBool())
        return;
    QThread::msleep(writePauseMs);
}

// One number kind of AddValue: float and double add in their own
// precision; integers add in a kind wide enough that a sum never overflows
// before it is compared with the limit, and wrap only when no limit applies.
template<typename T, typename Wide>
struct AddPath {
    static Wide number(const QVariant &value)
    {
        // An unsigned 64-bit value can lie above 9223372036854775807, the top of the signed range,
        // so it must be read as unsigned before it is widened.
        if constexpr (std::is_same_v<T, qulonglong>)
            return Wide(value.toULongLong());
        else if constexpr (std::is_floating_point_v<T>)
            return Wide(value.value<T>());
        else
            return Wide(value.toLongLong());
    }
    // The increment of an unsigned tag is still signed.
    static Wide increment(const QVariant &value)
    {
        // Reading an increment of -5 as unsigned would lose its sign. Kept signed, a tag at 3
        // gives a sum of -2 in the wide type, which can then be compared with a limit of 0.
        if constexpr (std::is_same_v<T, qulonglong>)
            return Wide(value.toLongLong());
        else
            return number(value);
    }
    // Reads the limit as the tag's own kind. The result is false when the entry cannot be
    // converted, and addedValue then skips the comparison.
    static bool limit(const QVariant &value, Wide &limit)
    {
        bool ok = false;
        if constexpr (std::is_same_v<T, qulonglong>)
            limit = Wide(value.toULongLong(&ok));
        else if constexpr (std::is_same_v<T, float>)
            limit = value.toFloat(&ok);
        else if constexpr (std::is_same_v<T, double>)
            limit = value.toDouble(&ok);
        else
            limit = Wide(value.toLongLong(&ok));
        return ok;
    }
};

// The new value of an AddValue on a tag holding `current`: the sum, or the
// limit when the sum passes it (the limit defaults to the end of the tag
// type's range the increment heads for); false when the value already
// stands at the limit.
template<typename T, typename Wide>
bool addedValue(int tagId, const QVariant &current, const QVariant &incrementEntry, QVariant limit,
              QVariant &result)
{
    using Path = AddPath<T, Wide>;
    const Wide now = Path::number(current);
    const Wide increment = Path::increment(incrementEntry);
    // A missing entry and an empty text both count as no limit given, because both turn into an
    // empty string.
    if (limit.toString().isEmpty()) {
        QVariant max;
        QVariant min;
        TagSystem::instance()->getMaxMinValue(tagId, max, min);
        limit = increment < Wide(0) ? min : max;
    }
    const Wide sum = now + increment;
    Wide limitValue{};
    // The sum is held only against the limit that lies in the direction of the increment. With
    // limit 100, 95 plus 10 gives 105, so 100 is written; a further 10 finds the value already at
    // 100 and writes nothing. A value of 120 with increment -5 takes 100 as its lower bound and
    // becomes 115. An increment of 0 is treated as an upward one.
    if (Path::limit(limit, limitValue)) {
        const bool within = increment >= Wide(0) ? sum <= limitValue : sum >= limitValue;
        if (!within) {
            if (now == limitValue)
                return false;
            // The limit is handed on in the form it came in, possibly still text, so the
            // conversion to bytes has to accept it as well as a number.
            result = limit;
            return true;
        }
    }
    // The cast narrows back to the tag's kind. Without a usable limit an integer sum beyond the
    // 64-bit range wraps here: 18446744073709551615 plus 1 becomes 0 for the unsigned kind.
    result = QVariant::fromValue(T(sum));
    return true;
}

} // namespace

IOAccessorKActionProcessor::IOAccessorKActionProcessor()
{
    // A virtual call inside a constructor reaches this class's own version, so an override in a
    // derived class would not take part here.
    setSupportedKActionList();
}

void IOAccessorKActionProcessor::setSupportedKActionList()
{
    m_supportedKActionList << writeDataReadAction << writeDataAction << addValueAction << readDataAction
                           << writeDynamicDataAction;
}

// The name follows the class name through the meta object. KActionIOAccessParameterHelper spells
// the same name as a literal in its item keys, so a renamed class needs that literal changed too.
QString IOAccessorKActionProcessor::kActionProcessorName()
{
    return QString::fromLatin1(metaObject()->className());
}

QString IOAccessorKActionProcessor::kActionProcessorDescription()
{
    return tr("PLC Service");
}

void IOAccessorKActionProcessor::setCommunicatorInterfaces(QMap<int, CommunicatorInterface *> links)
{
    // Both copies must come from the same map: link() answers from m_links whether a link exists,
    // and m_writes then resolves the same id in its own hash.
    m_links = links;
    QHash<int, CommunicatorInterface *> writeLinks;
    for (auto link = links.cbegin(); link != links.cend(); ++link)
        writeLinks.insert(link.key(), link.value());
    m_writes.setLinks(writeLinks);
}

// An action name outside these five is ignored without a message, and the context argument is not
// used.
void IOAccessorKActionProcessor::process(QString action, QMap<QString, QVariant> parameters, QString)
{
    if (action == writeDataReadAction)
        processWriteDataWithRead(parameters);
    else if (action == writeDataAction)
        processWriteData(parameters);
    else if (action == writeDynamicDataAction)
        processWriteDynamicData(parameters);
    else if (action == addValueAction)
        processIncreaseValue(parameters);
    else if (action == readDataAction)
        processReadData(parameters);
}

void IOAccessorKActionProcessor::writeDynamicData(KACTION_PACKDATA package)
{
    if (package.isEmpty())
        return;
    processWriteData(package.first());
    // sender() is null when the slot is called directly, and then nothing is deleted. The deletion
    // is deferred because the emitter is still in the middle of its signal.
    if (QObject *emitter = sender())
        emitter->deleteLater();
}

bool IOAccessorKActionProcessor::writeAction(const QMap<QString, QVariant> &parameters, bool readBack)
{
    CommunicatorCommand command;
    QByteArray bytes;
    int linkId = 0;
    KActionIOAccessParameterHelper::unpackWriteDataKActionMap(parameters, command, bytes, linkId);
    // For a block the length follows the bytes actually supplied, so the length in the unpacked
    // command does not count.
    if (command.dataType == CommunicatorCommand::BlockType)
        command.length = bytes.size();
    if (!link(linkId))
        return false;
    // A value text that was no number of the tag leaves no bytes: nothing
    // may reach the device then.
    if (bytes.isEmpty()) {
        qDebug() << "no value to write to" << command.address;
        return false;
    }
    const QVariant tag = parameters.value(QStringLiteral("AccessTag"));
    // Writes in the command form name no tag and pass -1 in its place.
    m_writes.writeBytes(tag.isValid() ? tag.toInt() : -1, linkId, command, bytes, readBack);
    return true;
}

void IOAccessorKActionProcessor::processWriteData(const QMap<QString, QVariant> &parameters)
{
    // The pause spaces writes that were handed over. A refused action returns at once.
    if (writeAction(parameters, false))
        pauseAfterWrite(parameters);
}

void IOAccessorKActionProcessor::processWriteDataWithRead(const QMap<QString, QVariant> &parameters)
{
    if (writeAction(parameters, true))
        pauseAfterWrite(parameters);
}

// Reads the tag from its link, adds in the arithmetic that suits the tag's type and writes the
// result with read-back. The same command serves both the read and the write.
void IOAccessorKActionProcessor::processIncreaseValue(const QMap<QString, QVariant> &parameters)
{
    TagSystem *tags = TagSystem::instance();
    const int tagId = parameters.value(QStringLiteral("AccessTag")).toInt();
    const QVariant increment = parameters.value(QStringLiteral("AddValue"));
    const QVariant limit = parameters.value(QStringLiteral("ValueLimit"));
    if (tagId < 0)
        return;
    const int linkId = tags->getCommunicatorID(tagId);
    // A negative id means there is no link to look up, so the map is not asked for it.
    CommunicatorInterface *target = linkId < 0 ? nullptr : link(linkId);
    if (!target)
        return;

    bool found = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, found);
    QVariant current;
    tags->byteArray2Var(tagId, target->read(command, false), current);

    QVariant newValue;
    bool write = false;
    // The unsigned 64-bit kind needs its own case because its upper half does not fit a signed
    // 64-bit number. Narrower integers, signed or unsigned, do fit and share the default.
    switch (tags->getDataTypeByID(tagId)) {
    case TagDataType::Float:
        write = addedValue<float, float>(tagId, current, increment, limit, newValue);
        break;
    case TagDataType::Double:
        write = addedValue<double, double>(tagId, current, increment, limit, newValue);
        break;
    case TagDataType::UInt64:
        write = addedValue<qulonglong, __int128>(tagId, current, increment, limit, newValue);
        break;
    default:
        write = addedValue<qlonglong, __int128>(tagId, current, increment, limit, newValue);
        break;
    }
    // The value already stands at its limit, so neither a write nor a pause is due.
    if (!write)
        return;

    QByteArray bytes;
    tags->var2ByteArray(tagId, newValue, bytes);
    m_writes.writeBytes(tagId, linkId, command, bytes, true);
    QThread::msleep(writePauseMs);
}

void IOAccessorKActionProcessor::processReadData(const QMap<QString, QVariant> &parameters)
{
    CommunicatorCommand command;
    QByteArray *buffer = nullptr;
    int linkId = 0;
    KActionIOAccessParameterHelper::unpackReadDataKActionMap(parameters, command, buffer, linkId);
    CommunicatorInterface *target = link(linkId);
    if (!target || !buffer)
        return;
    // Both branches append, so whatever the caller's buffer already holds stays in front of the
    // answer.
    if (KActionIOAccessParameterHelper::readsCacheOnly(parameters))
        buffer->append(target->readCache(command));
    else
        buffer->append(target->read(command, false));
}

void IOAccessorKActionProcessor::processWriteDynamicData(const QMap<QString, QVariant> &parameters)
{
    TagSystem *tags = TagSystem::instance();
    const int tagId = parameters.value(QStringLiteral("AccessTag")).toInt();
    const QVariant baseSystem = parameters.value(QStringLiteral("BaseSystem"));
    const int base = KActionIOAccessParameterHelper::baseOf(baseSystem.toString());
    const QVariant colour = parameters.value(QStringLiteral("KeyboardColor"));

    QMap<QString, QVariant> info;
    info.insert(QStringLiteral("tagID"), tagId);
    info.insert(QStringLiteral("useStarChar"), parameters.value(QStringLiteral("UseStarChar")).toBool());
    // Without the entry the colour index is 5, while an entry that is no number gives 0.
    info.insert(QStringLiteral("keyboardColorIndex"),
                parameters.contains(QStringLiteral("KeyboardColor")) ? colour.toInt() : 5);

    const int dataType = tags->getDataTypeByID(tagId);
    const bool integerTag = dataType >= TagDataType::Int8 && dataType <= TagDataType::UInt32;
    // Copies a range bound under the keyboard's key, and leaves the key out when the action has
    // none. For integer tags the text is first parsed in the action's base, so a bound written in
    // hexadecimal arrives as a number; a text that cannot be parsed becomes 0. Other tag types
    // pass the bound through unchanged.
    auto rangeEntry = [&](const QString &from, const QString &to) {
        const QVariant range = parameters.value(from);
        if (!range.isValid())
            return;
        if (!integerTag) {
            info.insert(to, range);
            return;
        }
        bool ok = false;
        bool notNumber = false;
        const qlonglong number = tags->toLongLongByBaseSystemString(tagId, range.toString(), ok, base, notNumber);
        info.insert(to, ok && !notNumber ? number : qlonglong(0));
    };
    rangeEntry(QStringLiteral("MaxRange"), QStringLiteral("maxValue"));
    rangeEntry(QStringLiteral("MinRange"), QStringLiteral("minValue"));
    info.insert(QStringLiteral("BaseSystem"), baseSystem);
    info.insert(QStringLiteral("FltPos"), parameters.value(QStringLiteral("FltPos")));
    info.insert(QStringLiteral("NotifyTag"), parameters.value(QStringLiteral("NotifyTag")));

    ApplicationInputContext *context = ApplicationInputContext::application();
    if (!context) {
        qDebug() << "WriteDynamicData: no on-screen keyboard is installed";
        return;
    }
    // The event lives on this stack frame and is valid only until filterEvent returns.
    KInputPanelEvent event(KInputPanelEvent::TagRequest);
    event.setInputInfo(info, nullptr);
    context->setFocusWidget(nullptr);
    context->filterEvent(&event);
}
