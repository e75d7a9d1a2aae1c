/*
 * Lays out, fills and searches the fixed 64 KiB image of one device in a shared memory segment.
 * InitShareMem wipes the segment, ObjectTypeInstancesToShareMem then writes the object tables
 * once, and BacnetPropertyValuesToShareMem later refreshes value records in place. Lookups go from
 * type header to instance entry to value block to record, each step a binary search, so the tables
 * must be sorted by their keys. Counts and offsets read back from the segment are checked against
 * the image size before they are followed. Functions that take the QSharedMemory lock it through
 * ImageLock; those that take `base` do no locking.
 */
#include "t24_v4202_bac_shm.h"

#include "ownedipc.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cstring>

using namespace BACnet;

namespace {

// Ten characters, copied without their terminator; the zeroed 16-byte field supplies it.
constexpr char DeviceName[] = "T24-V42BAC";
constexpr char InitialError[] = "initialize...";
constexpr unsigned int HeaderSize = sizeof(T24_V4202_BAC_SHM::ObjectInstancesHeader);
constexpr unsigned int InstanceSize = sizeof(T24_V4202_BAC_SHM::ObjectInstanceEntry);
constexpr unsigned int EntrySize = sizeof(T24_V4202_BAC_SHM::ObjectPropertyValueEntry);
// The sizes are shared with another process, so a member added to one of these structs has to stop
// the build rather than shift the tables.
static_assert(HeaderSize == 12 && InstanceSize == 16 && EntrySize == 20, "the image's entry sizes are fixed");

// Offsets of a record's parts.
constexpr unsigned int RecordValue = 4;
// A record begins with its tag and one 32-bit word. Values of up to four bytes sit in that word;
// for longer ones the word holds the image offset of the bytes that start here.
constexpr unsigned int RecordMore = 8;

// Copied rather than read through a cast pointer, so the address needs no particular alignment or
// type.
uint32_t word(const unsigned char *at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void setWord(unsigned char *at, uint32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

// True when `size` bytes from `offset` lie inside the image.
bool inside(uint64_t offset, uint64_t size)
{
    // Both arguments are 64-bit so that a bad 32-bit offset cannot wrap round to a small sum:
    // 0xFFFFFFFC + 8 stays 0x100000004 and is refused. Callers widen their products for the same
    // reason.
    return offset + size <= T24_V4202_BAC_SHM::ImageSize;
}


// The seven octets of a Date or Time record.
void writeDateTime(unsigned char *at, const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    // The year octet holds the years 2000 to 2255 (and year 1, the date of a
    // Time value); the last octet the hundredths of the second.
    at[0] = static_cast<unsigned char>(date.year() % 2000);
    at[1] = static_cast<unsigned char>(date.month());
    at[2] = static_cast<unsigned char>(date.day());
    at[3] = static_cast<unsigned char>(time.hour());
    at[4] = static_cast<unsigned char>(time.minute());
    at[5] = static_cast<unsigned char>(time.second());
    // Milliseconds are cut, not rounded, so 987 gives 98 and the octet never passes 99.
    at[6] = static_cast<unsigned char>(time.msec() / 10);
}

// The text as UTF-8, cut to the record's room before a character that
// would not fit whole.
void writeCharacters(unsigned char *at, const QString &text)
{
    // The record holds one length octet and then up to 255 bytes. When the byte at the cut is a
    // UTF-8 continuation byte (10xxxxxx), the cut moves back to the start of that character. With
    // 254 ASCII characters and then a two-byte one, byte 255 is a continuation and byte 254 a lead
    // byte, so 254 bytes are kept.
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > int(T24_V4202_BAC_SHM::LongestCharacterString)) {
        int end = T24_V4202_BAC_SHM::LongestCharacterString;
        while (end > 0 && (static_cast<unsigned char>(utf8.at(end)) & 0xC0) == 0x80)
            --end;
        utf8.truncate(end);
    }
    // The length is in bytes, not characters, and fits one octet only because of the cut above.
    at[0] = static_cast<unsigned char>(utf8.size());
    std::memcpy(at + 1, utf8.constData(), static_cast<size_t>(utf8.size()));
}

void writeBits(unsigned char *at, const BacnetBitString &bits)
{
    // The number of used bits comes first; the octets after it are copied in full, whatever that
    // number is.
    at[0] = bits.bitsUsed;
    std::memcpy(at + 1, bits.value, BacnetBitString::MaxOctets);
}

// Where the part of a record beyond its first eight bytes lies: the
// pointer stored in the record, when it stays inside the image.
unsigned char *recordMore(unsigned char *base, const unsigned char *record, unsigned int size)
{
    // The offset comes from the segment, where another process may have written it, so it is
    // checked before use. Offset 0 is the process id's place and stands for no value bytes.
    const uint32_t offset = word(record + RecordValue);
    return inside(offset, size) && offset != 0 ? base + offset : nullptr;
}

// The first item found whose key equals `key`, in `count` items sorted by
// their unsigned keys; null when none.
template <typename Item, typename Key>
Item *binarySearch(Item *items, uint32_t count, uint32_t key, Key keyOf)
{
    // Signed 64-bit bounds let `high` start at -1 for an empty table, which skips the loop, and
    // keep low + high from overflowing for any 32-bit count. For keys 2, 5, 8 and a search for 8,
    // the first middle is 5, `low` becomes 2 and the next middle is the match.
    int64_t low = 0;
    int64_t high = int64_t(count) - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        const uint32_t found = keyOf(items[middle]);
        if (found == key)
            return &items[middle];
        if (found < key)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

} // namespace

bool T24_V4202_BAC_SHM::InitShareMem(QSharedMemory &shm, const QString &key, int size)
{
    // Another user's image or lock under the key is refused, never used.
    QString why;
    // An existing segment is preferred to a new one. If another process creates it between the
    // failed attach and the create, the create reports AlreadyExists and a second attach picks
    // that segment up.
    if (!OwnedIpc::setKey(shm, key, &why)
        || (!OwnedIpc::attach(shm, QSharedMemory::ReadWrite, &why) && !OwnedIpc::create(shm, size, &why)
            && (shm.error() != QSharedMemory::AlreadyExists
                || !OwnedIpc::attach(shm, QSharedMemory::ReadWrite, &why)))) {
        qWarning("the BACnet bridge image %s is not used: %s", qPrintable(key), qPrintable(why));
        return false;
    }
    // A segment made by someone else too small for the image is not ours.
    if (shm.size() < size || size < static_cast<int>(ImageSize)) {
        // This also turns away a caller that asks for less than one image. Detaching leaves `shm`
        // without a segment it must not use.
        shm.detach();
        return false;
    }
    InitShareMemInternal(shm);
    return true;
}

// Everything the image held before is lost, so this belongs at the server's start. The error flag
// is raised from the outset, and readers see an error until ClearCommError is called.
void T24_V4202_BAC_SHM::InitShareMemInternal(QSharedMemory &shm)
{
    ImageLock lock(shm);
    unsigned char *base = lock.base();
    if (!base)
        return;
    // The zeros carry meaning: no object types, and an error text that ends. The whole segment is
    // cleared, even where it is larger than an image.
    std::memset(base, 0, static_cast<size_t>(shm.size()));
    const qint64 pid = QCoreApplication::applicationPid();
    std::memcpy(base + PidOffset, &pid, sizeof pid);
    std::memcpy(base + DeviceNameOffset, DeviceName, sizeof DeviceName - 1);
    base[ErrorFlagOffset] = 1;
    WriteErrorText(base, QLatin1String(InitialError));
    // 16 + 1 + 79 = 96 bytes are in use, which puts the first free byte at 12 + 96 = 108, the
    // place of the type count.
    setWord(base + TotalSizeOffset, InitialUsedSize);
}

// Returns 0 when the image cannot be locked or is too small, so 0 means that no process is known.
qint64 T24_V4202_BAC_SHM::GetDriverProcessID(QSharedMemory &shm)
{
    ImageLock lock(shm);
    qint64 pid = 0;
    if (unsigned char *base = lock.base())
        std::memcpy(&pid, base + PidOffset, sizeof pid);
    return pid;
}

// Flag and text change under one lock, so a reader holding the lock never finds the flag up with a
// half-written text.
void T24_V4202_BAC_SHM::SetCommError(QSharedMemory &shm, const QString &text)
{
    ImageLock lock(shm);
    if (unsigned char *base = lock.base()) {
        base[ErrorFlagOffset] = 1;
        WriteErrorText(base, text);
    }
}

// Also false when the image cannot be locked, so false alone does not prove that communication
// works.
bool T24_V4202_BAC_SHM::HasCommError(QSharedMemory &shm)
{
    ImageLock lock(shm);
    unsigned char *base = lock.base();
    return base && base[ErrorFlagOffset] != 0;
}

// The text outlives ClearCommError, so it may describe a past error; HasCommError tells whether it
// still holds. The length is bounded by the field in case no terminator is found.
QString T24_V4202_BAC_SHM::GetCommError(QSharedMemory &shm)
{
    ImageLock lock(shm);
    unsigned char *base = lock.base();
    if (!base)
        return {};
    const char *text = reinterpret_cast<const char *>(base + ErrorTextOffset);
    return QString::fromLatin1(text, static_cast<int>(qstrnlen(text, ErrorTextSize)));
}

void T24_V4202_BAC_SHM::ClearCommError(QSharedMemory &shm)
{
    ImageLock lock(shm);
    if (unsigned char *base = lock.base())
        base[ErrorFlagOffset] = 0;
}

// Expects the lock to be held. The text is cut to 78 bytes and the field is zeroed first, so a
// terminator remains and no tail of a longer earlier text shows.
void T24_V4202_BAC_SHM::WriteErrorText(unsigned char *base, const QString &text)
{
    const QByteArray ascii = text.toLatin1().left(LongestErrorText);
    std::memset(base + ErrorTextOffset, 0, ErrorTextSize);
    std::memcpy(base + ErrorTextOffset, ascii.constData(), static_cast<size_t>(ascii.size()));
}

// Works once per fresh image: it needs the first free byte to be at the type count, and its own
// success moves that byte on. The types and the instances in each must arrive in ascending order,
// because they are written as given and later found by binary search.
bool T24_V4202_BAC_SHM::ObjectTypeInstancesToShareMem(QSharedMemory &shm,
                                                      const std::vector<QSharedPointer<ObjectTypeInstances>> &types)
{
    ImageLock lock(shm);
    unsigned char *base = lock.base();
    if (!base)
        return false;
    uint64_t instances = 0;
    for (const QSharedPointer<ObjectTypeInstances> &type : types)
        instances += type->instances.size();
    // The instance tables follow the last header. Two types with 3 and 1 instances have headers at
    // 112 to 135 and tables at 136 and 184, ending at 200.
    const uint64_t tablesOffset = HeadersOffset + uint64_t(HeaderSize) * types.size();
    if (!inside(tablesOffset, InstanceSize * instances) || FirstFreeOffset(base) != ObjectTypeCountOffset)
        return false;

    setWord(base + ObjectTypeCountOffset, static_cast<uint32_t>(types.size()));
    // The extra 4 bytes are the type count itself. In the example above the used size becomes 96 +
    // 24 + 4 + 64 = 188, and 12 + 188 = 200 is the next free byte.
    uint32_t used = word(base + TotalSizeOffset) + HeaderSize * static_cast<uint32_t>(types.size()) + 4;
    used += InstanceSize * static_cast<uint32_t>(instances);
    setWord(base + TotalSizeOffset, used);

    auto *header = ObjectInstancesHeaderPtr(base);
    uint32_t table = static_cast<uint32_t>(tablesOffset);
    for (const QSharedPointer<ObjectTypeInstances> &type : types) {
        header->type = type->type;
        header->count = static_cast<uint32_t>(type->instances.size());
        header->offset = table;
        for (uint32_t instance : type->instances) {
            // Block size and offset start at 0; FindObjectValue takes offset 0 as an object
            // without values.
            auto *entry = reinterpret_cast<ObjectInstanceEntry *>(base + table);
            *entry = ObjectInstanceEntry{instance, 0, 0, 0};
            table += InstanceSize;
        }
        ++header;
    }
    return true;
}

uint32_t *T24_V4202_BAC_SHM::ObjectTypeCountPtr(unsigned char *base)
{
    return reinterpret_cast<uint32_t *>(base + ObjectTypeCountOffset);
}

uint32_t *T24_V4202_BAC_SHM::TotalSizePtr(unsigned char *base)
{
    return reinterpret_cast<uint32_t *>(base + TotalSizeOffset);
}

T24_V4202_BAC_SHM::ObjectInstancesHeader *T24_V4202_BAC_SHM::ObjectInstancesHeaderPtr(unsigned char *base)
{
    return reinterpret_cast<ObjectInstancesHeader *>(base + HeadersOffset);
}

// The used size counts from the device name and not from the start of the segment, hence the added
// offset.
unsigned int T24_V4202_BAC_SHM::FirstFreeOffset(unsigned char *base)
{
    return DeviceNameOffset + word(base + TotalSizeOffset);
}

T24_V4202_BAC_SHM::ObjectInstancesHeader *T24_V4202_BAC_SHM::FindObjectInstancesHeaderPtr(unsigned char *base,
                                                                                          uint32_t type)
{
    // The count is checked first, since a wrong one would send the search past the end of the
    // image.
    const uint32_t count = word(base + ObjectTypeCountOffset);
    if (!inside(HeadersOffset, uint64_t(HeaderSize) * count))
        return nullptr;
    return binarySearch(ObjectInstancesHeaderPtr(base), count, type,
                        [](const ObjectInstancesHeader &header) { return header.type; });
}

T24_V4202_BAC_SHM::ObjectInstanceEntry *T24_V4202_BAC_SHM::FindObjectInstancesPtr(unsigned char *base,
                                                                                   ObjectInstancesHeader *header,
                                                                                   uint32_t instance)
{
    // A null header is accepted so that the overload below can pass on a failed type lookup
    // unchecked. The alignment is tested because the table is read through a struct pointer.
    if (!header || header->offset % 4 != 0 || !inside(header->offset, uint64_t(InstanceSize) * header->count))
        return nullptr;
    return binarySearch(reinterpret_cast<ObjectInstanceEntry *>(base + header->offset), header->count, instance,
                        [](const ObjectInstanceEntry &entry) { return entry.instance; });
}

T24_V4202_BAC_SHM::ObjectInstanceEntry *T24_V4202_BAC_SHM::FindObjectInstancesPtr(unsigned char *base, uint32_t type,
                                                                                   uint32_t instance)
{
    return FindObjectInstancesPtr(base, FindObjectInstancesHeaderPtr(base, type), instance);
}

T24_V4202_BAC_SHM::ObjectPropertyValueEntry *
T24_V4202_BAC_SHM::FindObjectPropertyValueEntry(ObjectPropertyValueEntry *entries, int count, uint32_t propertyId)
{
    if (count <= 0)
        return nullptr;
    return binarySearch(entries, static_cast<uint32_t>(count), propertyId,
                        [](const ObjectPropertyValueEntry &entry) { return entry.propertyId; });
}

// Each stage is checked before the next one reads from it: the count word, the entry table, the
// record's first eight bytes, then the whole record. The result is null if any check fails, and
// otherwise points to a record that lies wholly inside the image.
unsigned char *T24_V4202_BAC_SHM::FindObjectValue(unsigned char *base, uint32_t blockOffset, uint32_t propertyId)
{
    if (blockOffset == 0 || blockOffset % 4 != 0 || !inside(blockOffset, 4))
        return nullptr;
    const uint32_t count = word(base + blockOffset);
    if (!inside(blockOffset + 4ull, uint64_t(EntrySize) * count))
        return nullptr;
    auto *entries = reinterpret_cast<ObjectPropertyValueEntry *>(base + blockOffset + 4);
    // The count fits an int here: the bounds check above leaves room for no more than 3276 entries
    // of 20 bytes.
    const ObjectPropertyValueEntry *entry = FindObjectPropertyValueEntry(entries, static_cast<int>(count), propertyId);
    if (!entry || entry->recordOffset == 0 || entry->recordOffset % 4 != 0 || !inside(entry->recordOffset, RecordMore))
        return nullptr;
    unsigned char *record = base + entry->recordOffset;
    // The tag decides the full size, so it can be judged only now. A character string record at
    // 65528 passes the eight-byte check but fails here, because it needs 264 bytes.
    const unsigned int size = RecordSize(word(record));
    return size != 0 && inside(entry->recordOffset, size) ? record : nullptr;
}

// Every size is a multiple of 4, so records laid one after another stay aligned. A date or time
// needs 8 + 7 = 15 bytes and takes 16; a character string needs 8 + 1 + 255 = 264.
unsigned int T24_V4202_BAC_SHM::RecordSize(uint32_t tag)
{
    switch (tag) {
    case BACNET_APPLICATION_TAG_BOOLEAN:
    case BACNET_APPLICATION_TAG_UNSIGNED_INT:
    case BACNET_APPLICATION_TAG_SIGNED_INT:
    case BACNET_APPLICATION_TAG_REAL:
    case BACNET_APPLICATION_TAG_ENUMERATED:
        return 8;
    case BACNET_APPLICATION_TAG_DOUBLE:
    case BACNET_APPLICATION_TAG_DATE:
    case BACNET_APPLICATION_TAG_TIME:
        return 16;
    case BACNET_APPLICATION_TAG_CHARACTER_STRING:
        return 264;
    case BACNET_APPLICATION_TAG_BIT_STRING:
        return 24;
    default:
        return 0;
    }
}

// `recordOffset` must be the place of `record` in the image, since the stored pointer is worked
// out from it: a double at offset 400 gets 408 in its value word. The room for RecordSize bytes is
// the caller's to ensure. For a tag without a size only the tag is written.
void T24_V4202_BAC_SHM::WriteRecord(unsigned char *record, uint32_t recordOffset, const BacnetValue &value)
{
    setWord(record, value.tag);
    unsigned char *more = record + RecordMore;
    if (RecordSize(value.tag) > RecordMore)
        setWord(record + RecordValue, recordOffset + RecordMore);
    switch (value.tag) {
    case BACNET_APPLICATION_TAG_BOOLEAN:
        setWord(record + RecordValue, value.value.toBool() ? 1 : 0);
        break;
    case BACNET_APPLICATION_TAG_UNSIGNED_INT:
    case BACNET_APPLICATION_TAG_ENUMERATED:
        setWord(record + RecordValue, value.value.toUInt());
        break;
    case BACNET_APPLICATION_TAG_SIGNED_INT: {
        const int32_t number = value.value.toInt();
        std::memcpy(record + RecordValue, &number, sizeof number);
        break;
    }
    case BACNET_APPLICATION_TAG_REAL: {
        const float number = value.value.toFloat();
        std::memcpy(record + RecordValue, &number, sizeof number);
        break;
    }
    case BACNET_APPLICATION_TAG_DOUBLE: {
        const double number = value.value.toDouble();
        // Records are only 4-aligned, so the eight bytes are copied rather than stored through a
        // double pointer.
        std::memcpy(more, &number, sizeof number);
        break;
    }
    case BACNET_APPLICATION_TAG_CHARACTER_STRING:
        writeCharacters(more, value.value.toString());
        break;
    case BACNET_APPLICATION_TAG_BIT_STRING:
        writeBits(more, qvariant_cast<BacnetBitString>(value.value));
        break;
    case BACNET_APPLICATION_TAG_DATE:
    case BACNET_APPLICATION_TAG_TIME:
        writeDateTime(more, value.value.toDateTime());
        break;
    default:
        break;
    }
}

// Expects the lock to be held, as values change here while others may read. Tags, entries and
// record places stay as they are; only value bytes are replaced. Of each property only the first
// value is used, and the array index is not compared.
void T24_V4202_BAC_SHM::BacnetPropertyValuesToShareMem(unsigned char *base, const QList<BacnetPropertyValue> &values,
                                                       uint32_t blockOffset)
{
    if (blockOffset == 0 || blockOffset % 4 != 0 || !inside(blockOffset, 4))
        return;
    const uint32_t count = word(base + blockOffset);
    if (!inside(blockOffset + 4ull, uint64_t(EntrySize) * count))
        return;
    auto *entries = reinterpret_cast<ObjectPropertyValueEntry *>(base + blockOffset + 4);
    for (const BacnetPropertyValue &property : values) {
        if (property.values.isEmpty() || !property.values.first())
            continue;
        unsigned char *record = FindObjectValue(base, blockOffset, property.property.propertyId);
        const BacnetValue &value = *property.values.first();
        // A value with another tag may need a larger record than the one laid out, so it must not
        // be written over it.
        if (!record || word(record) != value.tag)
            continue;
        // Cannot be null: FindObjectValue has just found the same property in the same table.
        const ObjectPropertyValueEntry *entry =
            FindObjectPropertyValueEntry(entries, static_cast<int>(count), property.property.propertyId);
        switch (value.tag) {
        case BACNET_APPLICATION_TAG_BOOLEAN:
        case BACNET_APPLICATION_TAG_UNSIGNED_INT:
        case BACNET_APPLICATION_TAG_SIGNED_INT:
        case BACNET_APPLICATION_TAG_REAL:
        case BACNET_APPLICATION_TAG_ENUMERATED:
            WriteRecord(record, entry->recordOffset, value);
            break;
        case BACNET_APPLICATION_TAG_DOUBLE:
            // Longer values go where the record's own pointer leads, and that place is checked
            // again for the bytes about to be written.
            if (unsigned char *more = recordMore(base, record, sizeof(double))) {
                const double number = value.value.toDouble();
                std::memcpy(more, &number, sizeof number);
            }
            break;
        case BACNET_APPLICATION_TAG_CHARACTER_STRING:
            // Characters beyond a shorter text keep their bytes; readers go
            // by the length.
            if (unsigned char *more = recordMore(base, record, 1 + LongestCharacterString))
                writeCharacters(more, value.value.toString());
            break;
        case BACNET_APPLICATION_TAG_BIT_STRING:
            if (unsigned char *more = recordMore(base, record, 1 + BacnetBitString::MaxOctets))
                writeBits(more, qvariant_cast<BacnetBitString>(value.value));
            break;
        case BACNET_APPLICATION_TAG_DATE:
        case BACNET_APPLICATION_TAG_TIME:
            if (unsigned char *more = recordMore(base, record, 7))
                writeDateTime(more, value.value.toDateTime());
            break;
        default:
            break;
        }
    }
}

// Functions that take the segment make a lock of their own, so code that already holds one should
// keep to those that take `base`.
T24_V4202_BAC_SHM::ImageLock::ImageLock(QSharedMemory &shm) : m_shm(shm), m_locked(shm.lock()) {}

T24_V4202_BAC_SHM::ImageLock::~ImageLock()
{
    // A lock that was not obtained must not be given back.
    if (m_locked)
        m_shm.unlock();
}

unsigned char *T24_V4202_BAC_SHM::ImageLock::base() const
{
    // A detached segment has size 0 and so gives null too. Past this check the fixed offsets of
    // the head can be used without further tests.
    if (!m_locked || m_shm.size() < static_cast<int>(ImageSize))
        return nullptr;
    return static_cast<unsigned char *>(m_shm.data());
}
