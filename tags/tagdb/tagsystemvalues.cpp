/*
 * Answers questions about a tag by its id and converts its values between bytes, variants and
 * text. The type and scale lookups resolve recipe ids through their links, answer system ids from
 * the system tag data, and take other ids from the cache when there is one, or else from a named
 * column. The conversions look up the type, and for Ascii the scale as well, and hand both to
 * TagValueCodec or TagNumberText.
 */
#include "tagsystem.h"
#include "tagnumbertext.h"

QStringList TagSystem::dataTypeList()
{
    // The order must follow the numbers of TagDataType, because datatypeString uses the type as an
    // index: type 8 gives "Ascii". The texts are translated on each call.
    return {tr("Bit"),   tr("INT(8)"), tr("UINT(8)"), tr("INT(16)"), tr("UINT(16)"), tr("INT(32)"),
            tr("UINT(32)"), tr("FLOAT"), tr("Ascii"),  tr("DOUBLE"),  tr("INT(64)"),  tr("UINT(64)")};
}

QStringList TagSystem::accessModeList()
{
    return {tr("Write Only"), tr("Read/Write")};
}

QString TagSystem::datatypeString(int type)
{
    // The check keeps an index such as -1 or 12 away from at(), which requires a valid position;
    // such types give a null string.
    return TagDataType::isValid(type) ? dataTypeList().at(type) : QString();
}

int TagSystem::getDataSizeByType(int type)
{
    return TagDataType::size(type);
}

int TagSystem::getDataTypeByID(int id) const
{
    // A recipe tag has the type of the value tag its links lead to. The recursion ends only when
    // the links resolve to an id that is not itself a recipe id.
    if (isRecipeID(id))
        return getDataTypeByID(followRecipeLinks(id).valueTagId);
    if (isSystemID(id)) {
        // System tags use the communicator's data types, which are reduced to two here: text
        // becomes Ascii and everything else Int32.
        const bool text = getSystemTagDataType(id) == CommunicatorCommand::TextType;
        return text ? TagDataType::Ascii : TagDataType::Int32;
    }
    if (hasCache())
        return cachedItem(id).dataType;
    return getIntValueByID(id, QStringLiteral("data_type"));
}

int TagSystem::getDataSizeByID(int id) const
{
    return getDataSizeByType(getDataTypeByID(id));
}

bool TagSystem::isAsciiType(int id) const
{
    return getDataTypeByID(id) == TagDataType::Ascii;
}

int TagSystem::getScaleByID(int id) const
{
    if (isSystemID(id))
        return systemTagScale(id);
    if (isRecipeID(id))
        return getScaleByID(followRecipeLinks(id).valueTagId);
    if (hasCache())
        return cachedItem(id).scale;
    return getIntValueByID(id, QStringLiteral("scale"));
}

int TagSystem::getAccessModeByID(int id) const
{
    // Tags that are not normal ones get a fixed answer without a lookup, as in the three getters
    // below; the default value is 0 there and the others are 1.
    if (isNotNormalTag(id))
        return 1;
    if (hasCache())
        return cachedItem(id).access;
    return getIntValueByID(id, QStringLiteral("access"));
}

int TagSystem::getAdditionByID(int id) const
{
    return isNotNormalTag(id) ? 1 : getIntValueByID(id, QStringLiteral("addition"));
}

int TagSystem::getDefaultValueByID(int id) const
{
    return isNotNormalTag(id) ? 0 : getIntValueByID(id, QStringLiteral("default_value"));
}

int TagSystem::getScanTimeByID(int id) const
{
    return isNotNormalTag(id) ? 1 : getIntValueByID(id, QStringLiteral("scan_time"));
}

// The conversions below look the tag up first and then work on values
// alone, so they hold no lock while converting.

void TagSystem::byteArray2Var(int id, const QByteArray &bytes, QVariant &value) const
{
    // Only Ascii needs a length, so the second lookup is skipped for the other types and they pass
    // 0. An Ascii tag with scale 4 decodes at most the first four bytes.
    const int type = getDataTypeByID(id);
    const int asciiLength = type == TagDataType::Ascii ? getScaleByID(id) : 0;
    value = TagValueCodec::decode(type, bytes, asciiLength);
}

// Differs from byteArray2Var in its strict decoding: for a Bit tag the byte 2 gives true here but
// the int 2 there, and an Ascii tag without bytes gives an invalid value.
QVariant TagSystem::byteArrayToVarThreadSafe(int id, QByteArray bytes) const
{
    const int type = getDataTypeByID(id);
    const int asciiLength = type == TagDataType::Ascii ? getScaleByID(id) : 0;
    return TagValueCodec::decodeStrict(type, bytes, asciiLength);
}

void TagSystem::var2ByteArray(int id, const QVariant &value, QByteArray &bytes) const
{
    const int type = getDataTypeByID(id);
    const int asciiLength = type == TagDataType::Ascii ? getScaleByID(id) : 0;
    bytes = TagValueCodec::encode(type, value, asciiLength);
}

QByteArray TagSystem::varToByteArrayThreadSafe(int id, const QVariant &value) const
{
    // encodeFixed keeps an Ascii text only up to its first zero byte and returns one byte even for
    // an unknown type, where var2ByteArray would return none.
    const int type = getDataTypeByID(id);
    const int asciiLength = type == TagDataType::Ascii ? getScaleByID(id) : 0;
    return TagValueCodec::encodeFixed(type, value, asciiLength);
}

int TagSystem::QByteArrayToInt(const QByteArray &bytes)
{
    return TagValueCodec::toInt(bytes);
}

unsigned int TagSystem::QByteArrayToUInt(const QByteArray &bytes)
{
    return TagValueCodec::toUInt(bytes);
}

QString TagSystem::byteArrayToString(const QByteArray &bytes)
{
    return QString(bytes);
}

void TagSystem::getMaxMinValue(int id, QVariant &max, QVariant &min) const
{
    // For id -1 both results stay as the caller passed them in, so they need a meaningful value
    // beforehand.
    if (id == -1)
        return;
    TagValueCodec::range(getDataTypeByID(id), max, min);
}

bool TagSystem::isInTheRange(const int &id, const QVariant &value) const
{
    // The codec answers false for Ascii and the 64-bit integer types whatever the value, so false
    // does not always mean that a limit was exceeded.
    return TagValueCodec::isInRange(getDataTypeByID(id), value);
}

qlonglong TagSystem::toLongLongByBaseSystemString(const int &id, const QString &text, bool &ok, const int &base,
                                                  bool &notNumber) const
{
    return TagNumberText::parse(getDataTypeByID(id), text, ok, base, notNumber);
}

QString TagSystem::toBaseSystemStringFromLongLong(const int &id, const qlonglong &value, const int &base) const
{
    return TagNumberText::format(getDataTypeByID(id), value, base);
}

QString TagSystem::getValueTextWithShiftDecimalPoint(const QVariant &value, const int &digits, const int &decimals,
                                                     const bool &leadingZeros)
{
    return TagNumberText::withShiftedDecimalPoint(value, digits, decimals, leadingZeros);
}
