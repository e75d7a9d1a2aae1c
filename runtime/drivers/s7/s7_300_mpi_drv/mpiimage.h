#ifndef MPIIMAGE_H
#define MPIIMAGE_H

#include <QByteArray>
#include <QString>

#include <map>

// The session the MPI adapter polls, and the layout of its memory. A
// session is a list of read blocks grouped into sections: one section a
// timer, counter, input, output or flag area, or a data block. The adapter
// memory begins with the header image of the session (identifier, section
// headers, one data header per block) and holds the data of every block
// behind it; all fields are 16-bit little-endian.
//
//   0        session identifier the adapter runs
//   2        section count n
//   4        n section headers: key, block count, offset of the first data header
//   4 + 6n   m data headers: start, length, data offset, status
//   4 + 6n + 8m   the block data, in data-header order
//
// Starts count bytes, in timer and counter sections timers and counters
// (2 bytes each).

// Section key -> (start -> length in bytes), both ascending.
using ReadingCommandsMap = std::map<unsigned short, std::map<unsigned short, unsigned short>>;

struct ShmDataHeaderSectionHeader
{
    unsigned short key = 0;
    unsigned short blockCount = 0;
    unsigned short firstDataHeader = 0;
};

struct MpiDataHeader
{
    unsigned short start = 0;
    unsigned short length = 0;
    unsigned short dataOffset = 0;
    unsigned short status = 0;

    static constexpr int Size = 8;
    static MpiDataHeader fromBytes(const char *bytes);
};

namespace Mpi {
constexpr unsigned short DataBlockKey = 0x1000;
constexpr int MaxSections = 4096;
constexpr int MaxFirstDataHeader = 4096;
constexpr int MaxDbNumber = 4095;
constexpr int MemoryLimit = 65536;
constexpr unsigned short StatusCurrent = 0;
constexpr unsigned short StatusUnread = 1;
} // namespace Mpi

// The key of an area code, 0x1000 + the DB number for data blocks (0x84).
unsigned short sectionKeyOf(unsigned char area, unsigned short db);
bool isTimerOrCounterKey(unsigned short key);
// Bytes a start counts in a section: 2 for timers and counters, else 1.
int unitOfKey(unsigned short key);

// Adds a block; one with the same start keeps the longer length.
void insertStartingAddressAndLength(ReadingCommandsMap &map, unsigned short key, unsigned short start,
                                    unsigned short length);

// The header image of the blocks under `identifier`, every data header
// with status 1; empty when the blocks are none or do not fit the adapter
// memory (64 KiB, 4096 sections, data headers within the first 4 KiB).
QByteArray buildHeaderImage(const ReadingCommandsMap &map, unsigned short identifier);
// The session message of the blocks with `image` as built above: its
// head, the image and one request entry (data-header offset, frame
// length, read request frame) per block.
QByteArray buildSessionMessage(const ReadingCommandsMap &map, const QByteArray &image);

// The look-ups in a header image. Each fails with its error text; findSDH2
// fails without one when the start lies in no block.
bool findSDHSH(const QByteArray &image, ShmDataHeaderSectionHeader &header, unsigned char area, unsigned short db,
               QString &error);
bool findSDH(const QByteArray &image, const ShmDataHeaderSectionHeader &header, unsigned short start,
             unsigned short &offset, QString &error);
bool findSDH2(const QByteArray &image, const ShmDataHeaderSectionHeader &header, unsigned short start,
              unsigned short &offset, QString &error);

// The text of a block status the adapter reports.
QString errCodeToStr(unsigned short code);

#endif // MPIIMAGE_H
