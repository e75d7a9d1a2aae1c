#include "mpiimage.h"

#include "mpiframes.h"
#include "nodave.h"

#include <QtEndian>

namespace {

constexpr int SectionHeaderSize = 6;
constexpr int ImageHead = 4;
// "SS", the length of what follows the head, the image length.
constexpr int SessionHead = 6;

unsigned short wordAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

void putWord(QByteArray &bytes, int offset, unsigned int value)
{
    qToLittleEndian<quint16>(quint16(value), bytes.data() + offset);
}

void appendWord(QByteArray &bytes, unsigned int value)
{
    const int at = bytes.size();
    bytes.resize(at + 2);
    putWord(bytes, at, value);
}

int blockCount(const ReadingCommandsMap &map)
{
    int count = 0;
    for (const auto &section : map)
        count += int(section.second.size());
    return count;
}

// The block's read request: timers and counters by number, the rest in bytes.
PPIParamBlock readItem(unsigned short key, unsigned short start, unsigned short length)
{
    PPIParamBlock item;
    item.address = start;
    const bool dataBlock = key & Mpi::DataBlockKey;
    item.count = isTimerOrCounterKey(key) ? length / 2 : length;
    item.dbNumber = dataBlock ? key - Mpi::DataBlockKey : 0;
    item.area = dataBlock ? static_cast<unsigned char>(daveDB) : static_cast<unsigned char>(key);
    item.transportSize = isTimerOrCounterKey(key) ? static_cast<unsigned char>(key) : 2;
    return item;
}

bool searchBlock(const QByteArray &image, const ShmDataHeaderSectionHeader &header, unsigned short start,
                 unsigned short &offset, QString &error, bool withText)
{
    const int count = header.blockCount;
    if (header.firstDataHeader > Mpi::MaxFirstDataHeader
        || header.firstDataHeader + count * MpiDataHeader::Size > image.size()) {
        error = QStringLiteral("internal error 2");
        return false;
    }
    if (count == 0) {
        error = QStringLiteral("internal error 3");
        return false;
    }
    const auto headerAt = [&](int i) {
        return MpiDataHeader::fromBytes(image.constData() + header.firstDataHeader + i * MpiDataHeader::Size);
    };
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const unsigned short at = headerAt(mid).start;
        if (at < start) {
            lo = mid + 1;
        } else if (at == start) {
            offset = static_cast<unsigned short>(header.firstDataHeader + mid * MpiDataHeader::Size);
            return true;
        } else {
            hi = mid - 1;
        }
    }
    if (lo == 0) {
        if (withText)
            error = QStringLiteral("initialize tag(s)...");
        return false;
    }
    const MpiDataHeader below = headerAt(lo - 1);
    const int span = below.length / unitOfKey(header.key);
    if (start >= below.start && start < below.start + span) {
        offset = static_cast<unsigned short>(header.firstDataHeader + (lo - 1) * MpiDataHeader::Size);
        return true;
    }
    if (withText)
        error = QStringLiteral("initialize tag(s)..");
    return false;
}

} // namespace

MpiDataHeader MpiDataHeader::fromBytes(const char *bytes)
{
    MpiDataHeader header;
    header.start = qFromLittleEndian<quint16>(bytes);
    header.length = qFromLittleEndian<quint16>(bytes + 2);
    header.dataOffset = qFromLittleEndian<quint16>(bytes + 4);
    header.status = qFromLittleEndian<quint16>(bytes + 6);
    return header;
}

unsigned short sectionKeyOf(unsigned char area, unsigned short db)
{
    return area == daveDB ? static_cast<unsigned short>(Mpi::DataBlockKey + db) : area;
}

bool isTimerOrCounterKey(unsigned short key)
{
    return key == daveCounter || key == daveTimer;
}

int unitOfKey(unsigned short key)
{
    return isTimerOrCounterKey(key) ? 2 : 1;
}

void insertStartingAddressAndLength(ReadingCommandsMap &map, unsigned short key, unsigned short start,
                                    unsigned short length)
{
    unsigned short &kept = map[key][start];
    kept = qMax(kept, length);
}

QByteArray buildHeaderImage(const ReadingCommandsMap &map, unsigned short identifier)
{
    const int sections = int(map.size());
    const int blocks = blockCount(map);
    const int firstDataHeader = ImageHead + SectionHeaderSize * sections;
    const int imageLength = firstDataHeader + MpiDataHeader::Size * blocks;
    if (sections == 0 || sections > Mpi::MaxSections || firstDataHeader > Mpi::MaxFirstDataHeader)
        return QByteArray();

    QByteArray image(imageLength, '\0');
    putWord(image, 0, identifier);
    putWord(image, 2, unsigned(sections));
    int section = ImageHead;
    int dataHeader = firstDataHeader;
    int dataOffset = imageLength;
    for (const auto &keyed : map) {
        putWord(image, section, keyed.first);
        putWord(image, section + 2, unsigned(keyed.second.size()));
        putWord(image, section + 4, unsigned(dataHeader));
        section += SectionHeaderSize;
        for (const auto &block : keyed.second) {
            if (dataOffset + block.second > Mpi::MemoryLimit - 1)
                return QByteArray();
            putWord(image, dataHeader, block.first);
            putWord(image, dataHeader + 2, block.second);
            putWord(image, dataHeader + 4, unsigned(dataOffset));
            putWord(image, dataHeader + 6, Mpi::StatusUnread);
            dataHeader += MpiDataHeader::Size;
            dataOffset += block.second;
        }
    }
    return image;
}

QByteArray buildSessionMessage(const ReadingCommandsMap &map, const QByteArray &image)
{
    QByteArray entries;
    appendWord(entries, unsigned(blockCount(map)));
    int dataHeader = ImageHead + SectionHeaderSize * int(map.size());
    for (const auto &keyed : map) {
        for (const auto &block : keyed.second) {
            const PPIParamBlock item = readItem(keyed.first, block.first, block.second);
            const QByteArray frame = PPIPackReadReq(Mpi::PlcAddress, Mpi::PanelAddress, &item, 1);
            appendWord(entries, unsigned(dataHeader));
            entries.append(char(frame.size())).append(frame);
            dataHeader += MpiDataHeader::Size;
        }
    }
    QByteArray message;
    message.reserve(SessionHead + image.size() + entries.size());
    message.append('S').append('S');
    appendWord(message, unsigned(image.size() + entries.size()));
    appendWord(message, unsigned(image.size()));
    message.append(image).append(entries);
    return message;
}

bool findSDHSH(const QByteArray &image, ShmDataHeaderSectionHeader &header, unsigned char area, unsigned short db,
               QString &error)
{
    if (image.size() <= 15) {
        error = QStringLiteral("internal error 0");
        return false;
    }
    const int sections = wordAt(image, 2);
    if (sections == 0 || sections > Mpi::MaxSections || ImageHead + sections * SectionHeaderSize > image.size()) {
        error = QStringLiteral("internal error 1");
        return false;
    }
    const unsigned short key = sectionKeyOf(area, db);
    int lo = 0;
    int hi = sections - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int at = ImageHead + mid * SectionHeaderSize;
        const unsigned short found = wordAt(image, at);
        if (found < key) {
            lo = mid + 1;
        } else if (found == key) {
            header.key = found;
            header.blockCount = wordAt(image, at + 2);
            header.firstDataHeader = wordAt(image, at + 4);
            return true;
        } else {
            hi = mid - 1;
        }
    }
    error = QStringLiteral("initialize tags...");
    return false;
}

bool findSDH(const QByteArray &image, const ShmDataHeaderSectionHeader &header, unsigned short start,
             unsigned short &offset, QString &error)
{
    return searchBlock(image, header, start, offset, error, true);
}

bool findSDH2(const QByteArray &image, const ShmDataHeaderSectionHeader &header, unsigned short start,
              unsigned short &offset, QString &error)
{
    return searchBlock(image, header, start, offset, error, false);
}

QString errCodeToStr(unsigned short code)
{
    switch (code) {
    case 1: return QStringLiteral("Initialize tag(s)....");
    case 2: return QStringLiteral("error code: 2");
    case 3: return QStringLiteral("error code: 3");
    default: return QStringLiteral("internal error 4:%1").arg(code);
    }
}
