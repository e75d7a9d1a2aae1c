/*
 * Turns the key texts of a macro's table into typed reads and writes on a shared memory segment of
 * 16-bit cells. At run time a text is parsed into a Key, its type code gives a width, and the
 * segment is attached before the byte span is worked out, because the bounds come from the
 * segment's size. The outcome travels back as a Result, which the runtime entry points turn into
 * log lines and the service's error number. The edit-time entry points share only the key check
 * and work on a mutex-guarded hash instead of the segment.
 */
#include "internalmemoryaccess.h"
#include "internalmemory.h"
#include "macroserviceinterface.h"
#include "sharedwordsegment.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kmacro {

namespace {

constexpr int CellSize = 2;

// One segment object for the whole process, built on first use; C++ makes that first construction
// thread-safe.
SharedWordSegment &segment()
{
    static SharedWordSegment shared(InternalMemory::segmentKey());
    return shared;
}

// The values trial runs wrote, by key text.
struct CompileTimeValues
{
    QMutex lock;
    QHash<QString, int> values;
};

CompileTimeValues &compileTimeValues()
{
    static CompileTimeValues values;
    return values;
}

// A bit counts as 2 bytes because it is reached through its whole cell. 0 marks an unknown type
// code, which read and write refuse before they attach anything.
int valueSize(int type)
{
    switch (type) {
    case InternalMemoryAccess::Bit:
    case InternalMemoryAccess::Int16:
    case InternalMemoryAccess::UInt16:
        return 2;
    case InternalMemoryAccess::Byte:
    case InternalMemoryAccess::UnsignedByte:
        return 1;
    case InternalMemoryAccess::Int32:
    case InternalMemoryAccess::UInt32:
    case InternalMemoryAccess::Float:
        return 4;
    case InternalMemoryAccess::Double:
        return 8;
    default:
        return 0;
    }
}

// Lua's conversion of a number to an unsigned 32-bit integer: truncated
// and taken modulo 2^32; what has no such value gives 0.
quint32 toUnsigned32(double number)
{
    // The limit lies just below 2^63 (about 9.22e18): converting a double beyond the range of
    // qint64 is undefined.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
        return 0;
    // -1.0 gives 4294967295, and 4294967297.5 is cut to 4294967297 and gives 1.
    return quint32(qint64(number));
}

// The caller must pass at least sizeof(T) bytes, as the length is not checked. Copying avoids
// reading through a misaligned pointer.
template<typename T>
T fromBytes(const QByteArray &bytes)
{
    T value;
    std::memcpy(&value, bytes.constData(), sizeof value);
    return qFromLittleEndian(value);
}

template<typename T>
QByteArray toBytes(T value)
{
    value = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// Reads one decimal integer at `position` as sscanf's "%d" does.
bool readInt(const char *&position, int &value)
{
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long parsed = std::strtol(position, &end, 10);
    // The limits matter where long is wider than int. On failure neither `value` nor `position`
    // has moved.
    if (end == position || errno == ERANGE || parsed < std::numeric_limits<int>::min()
        || parsed > std::numeric_limits<int>::max())
        return false;
    value = int(parsed);
    position = end;
    return true;
}

// The byte span a key reaches: the whole value where it fits, the cell
// alone where a wide value does not; false when the cell itself lies
// outside the segment.
bool spanOf(const InternalMemoryAccess::Key &key, int &offset, int &size)
{
    if (key.cell < 0 || key.cell >= InternalMemoryAccess::cellCount())
        return false;
    offset = key.cell * CellSize;
    size = valueSize(key.type);
    // With 100 cells (200 bytes), a 32-bit value in cell 98 ends at byte 200 and fits; in cell 99
    // it would end at 202, so the size becomes 2.
    if (offset + size > InternalMemoryAccess::cellCount() * CellSize)
        size = CellSize;
    return true;
}

} // namespace

// "__12_5_3_0_0" gives tag 12, type 5, cell 3, bit 0 and spare 0. Text after the fifth number is
// ignored, and on failure the fields read so far stay changed in `key`.
bool InternalMemoryAccess::parseKey(const QByteArray &text, Key &key)
{
    // strtol needs a terminated text, which a QByteArray made over raw data does not promise.
    const QByteArray terminated = text + '\0';
    const char *position = terminated.constData();
    if (std::strncmp(position, "__", 2) != 0)
        return false;
    position += 2;
    int *const fields[] = {&key.tagId, &key.type, &key.cell, &key.bit, &key.spare};
    for (int i = 0; i < 5; ++i) {
        if (i > 0 && *position++ != '_')
            return false;
        if (!readInt(position, *fields[i]))
            return false;
    }
    return true;
}

bool InternalMemoryAccess::checkMemory()
{
    // The key is passed again on every access because it follows the root folder.
    segment().setKey(InternalMemory::segmentKey());
    return segment().attachExisting();
}

// Depends on the attached segment's size, so read and write call checkMemory first.
int InternalMemoryAccess::cellCount()
{
    return segment().size() / CellSize;
}

InternalMemoryAccess::Result InternalMemoryAccess::read(const Key &key, Value &value)
{
    // Reset before any check, so each early return leaves 0.
    value = Value();
    if (valueSize(key.type) == 0)
        return Result::UnknownType;
    if (!checkMemory())
        return Result::NoSegment;
    int offset = 0;
    int size = 0;
    QByteArray bytes;
    if (!spanOf(key, offset, size) || !segment().read(offset, size, bytes))
        return Result::OutsideSegment;

    // Only a span cut by spanOf gets here. An unsigned 32-bit type is read as signed too: a cell
    // of 0xFFFF gives the integer -1.
    if (size == CellSize && valueSize(key.type) > CellSize) {
        // The short form of a wide value in the last cell.
        value.integer = fromBytes<qint16>(bytes);
        value.number = double(value.integer);
        value.isNumber = key.type == Float || key.type == Double;
        return Result::Done;
    }
    switch (key.type) {
    case Bit:
        // A cell of 0x0005 gives 1 for bit 2 and 0 for bit 1. A bit number outside 0 to 15 reads 0
        // and still counts as Done.
        value.integer = key.bit >= 0 && key.bit < 16 ? (fromBytes<quint16>(bytes) >> key.bit) & 1 : 0;
        break;
    case Byte:
    case UnsignedByte:
        // Both byte types read unsigned, so 0xFF gives 255 for either.
        value.integer = quint8(bytes.at(0));
        break;
    case Int16:
        value.integer = fromBytes<qint16>(bytes);
        break;
    case UInt16:
        value.integer = fromBytes<quint16>(bytes);
        break;
    case Int32:
        value.integer = fromBytes<qint32>(bytes);
        break;
    case UInt32:
        value.isNumber = true;
        value.number = fromBytes<quint32>(bytes);
        break;
    case Float:
        value.isNumber = true;
        value.number = fromBytes<float>(bytes);
        break;
    case Double:
        value.isNumber = true;
        value.number = fromBytes<double>(bytes);
        break;
    }
    return Result::Done;
}

InternalMemoryAccess::Result InternalMemoryAccess::write(const Key &key, qint64 integer, double number)
{
    if (valueSize(key.type) == 0)
        return Result::UnknownType;
    if (!checkMemory())
        return Result::NoSegment;
    int offset = 0;
    int size = 0;
    if (!spanOf(key, offset, size))
        return Result::OutsideSegment;

    QByteArray bytes;
    if (size == CellSize && valueSize(key.type) > CellSize) {
        const bool fromNumber = key.type == Float || key.type == Double;
        // Keeps the low 16 bits: a float of 70000.9 is cut to 70000 and stored as 4464. In this
        // short form the unsigned 32-bit type takes `integer`, not `number`.
        bytes = toBytes(quint16(fromNumber ? toUnsigned32(number) : quint64(integer)));
    } else {
        switch (key.type) {
        case Bit: {
            // Nothing is written, yet the result is Done, so the macro gets no error number.
            if (key.bit < 0 || key.bit >= 16)
                return Result::Done;
            const quint16 mask = quint16(1u << key.bit);
            const bool set = integer != 0;
            // The cell is changed in a single modify call; a separate read and write could lose a
            // neighbouring bit set in between. Setting bit 1 in 0x0005 gives 0x0007.
            const bool changed = segment().modify(offset, size, [mask, set](QByteArray &cell) {
                const quint16 word = fromBytes<quint16>(cell);
                cell = toBytes(quint16(set ? word | mask : word & ~mask));
            });
            return changed ? Result::Done : Result::OutsideSegment;
        }
        case Byte:
        case UnsignedByte:
            // Only the cell's first byte is written and the second keeps its value; 300 is stored
            // as 44.
            bytes = QByteArray(1, char(quint8(integer)));
            break;
        case Int16:
        case UInt16:
            bytes = toBytes(quint16(integer));
            break;
        case Int32:
            bytes = toBytes(quint32(integer));
            break;
        case UInt32:
            bytes = toBytes(toUnsigned32(number));
            break;
        case Float:
            bytes = toBytes(float(number));
            break;
        case Double:
            bytes = toBytes(number);
            break;
        }
    }
    return segment().write(offset, bytes) ? Result::Done : Result::OutsideSegment;
}

namespace {

bool parsedKey(const char *operation, const QByteArray &keyText, InternalMemoryAccess::Key &key)
{
    if (InternalMemoryAccess::parseKey(keyText, key))
        return true;
    qDebug() << operation << "error!";
    return false;
}

// Logs what kept an access from being done; a cell outside the segment is
// also the macro's error.
void noteResult(const char *operation, InternalMemoryAccess::Result result, const InternalMemoryAccess::Key &key,
                MacroServiceInterface *service, int errorNumber)
{
    // Done and NoSegment match neither branch and leave no trace.
    if (result == InternalMemoryAccess::Result::UnknownType) {
        qDebug() << operation << "unknown type" << key.type;
    } else if (result == InternalMemoryAccess::Result::OutsideSegment) {
        qDebug() << operation << "outside the internal memory: cell" << key.cell;
        // Without a service the access is only logged.
        if (service)
            service->setErrNo(errorNumber);
    }
}

} // namespace

InternalMemoryAccess::Value InternalMemoryAccess::runtimeRead(const QByteArray &keyText, MacroServiceInterface *service)
{
    Value value;
    Key key;
    if (parsedKey("runtime_read", keyText, key))
        noteResult("runtime_read", read(key, value), key, service, MacroError::ReadFailed);
    return value;
}

void InternalMemoryAccess::runtimeWrite(const QByteArray &keyText, qint64 integer, double number,
                                        MacroServiceInterface *service)
{
    Key key;
    if (parsedKey("runtime_write", keyText, key))
        noteResult("runtime_write", write(key, integer, number), key, service, MacroError::WriteFailed);
}

int InternalMemoryAccess::compiletimeRead(const QByteArray &keyText)
{
    Key key;
    if (!parsedKey("compiletime_read", keyText, key))
        return 0;
    CompileTimeValues &values = compileTimeValues();
    QMutexLocker locker(&values.lock);
    // A key text that was never written gives 0. The text itself is the key, so "__1_3_5_0_0" and
    // "__2_3_5_0_0" are separate values here, though both reach cell 5 at run time.
    return values.values.value(QString::fromLatin1(keyText));
}

void InternalMemoryAccess::compiletimeWrite(const QByteArray &keyText, int value)
{
    Key key;
    if (!parsedKey("compiletime_write", keyText, key))
        return;
    CompileTimeValues &values = compileTimeValues();
    QMutexLocker locker(&values.lock);
    // The value is kept as given, not cut to the type's width: 70000 written to a 16-bit key reads
    // back as 70000.
    values.values.insert(QString::fromLatin1(keyText), value);
}

} // namespace kmacro
