// The server's small parts: the tag map files, the connection limit, the
// watched socket set, the error report and the internal-memory commands.
#include "internalmemory.h"
#include "internalmemorywrites.h"
#include "modbusserverlimits.h"
#include "modbusslotchoice.h"
#include "modbussocketset.h"
#include "modbustagmapfile.h"
#include "modbustestmaster.h"
#include "socketerrorreport.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// One row of the parser's table. An empty `expected` stands both for a file without entries and
// for one that is refused: `parse` returns a map only, so the two look the same to its caller.
struct MapCase
{
    const char *name;
    QByteArray bytes;
    QHash<quint16, int> expected;
};

} // namespace

TEST(ModbusTagMapFile, ReadsTheStreamWholeOrNotAtAll)
{
    // Damage costs the whole map, not only the entry it hits: with a count of 2 and the single
    // entry {4, 7} the result is empty rather than {4: 7}, and so it is when the second of two
    // entries lacks its last byte. Surplus bytes are ignored, since the count alone says where the
    // entries end.
    const MapCase cases[] = {
        {"no entries", tagMapFile({}), {}},
        {"two entries", tagMapFile({{0, 1}, {65535, 42}}), {{0, 1}, {65535, 42}}},
        {"the last of a repeated address", tagMapFile({{9, 1}, {10, 2}, {9, 3}}), {{9, 3}, {10, 2}}},
        {"bytes after the entries", tagMapFile({{4, 7}}) + "tail", {{4, 7}}},
        {"a count beyond the entries", tagMapFile({{4, 7}}, 10, 2), {}},
        {"a count far beyond the file", tagMapFile({{4, 7}}, 10, 0x7fffffff), {}},
        {"an entry cut short", tagMapFile({{4, 7}, {5, 8}}).chopped(1), {}},
        {"a head cut short", tagMapFile({}).left(6), {}},
        {"an empty file", QByteArray(), {}},
    };
    for (const MapCase &c : cases)
        EXPECT_EQ(ModbusTagMapFile::parse(c.bytes), c.expected) << c.name;
}

TEST(ModbusTagMapFile, AMissingFileIsAnEmptyMap)
{
    TempAppDir app;
    // The same path is loaded before and after the file is written, so the first, empty result
    // comes from the missing file and not from a wrong path.
    EXPECT_TRUE(ModbusTagMapFile::load(app.filePath("compile/hr_tag_id_map")).isEmpty());
    ASSERT_TRUE(app.writeFile("compile/hr_tag_id_map", tagMapFile({{1, 2}})));
    EXPECT_EQ(ModbusTagMapFile::load(app.filePath("compile/hr_tag_id_map")), (QHash<quint16, int>{{1, 2}}));
}

TEST(ModbusServerLimits, LargePanelsServeThirtyTwoMasters)
{
    struct Case
    {
        bool x86;
        int resolutionClass;
        const char *model;
        int limit;
    };
    // An x86 panel gets 32 whatever its model, and so do the resolution classes 1, 4 and 5.
    // Otherwise the model decides: a capital M followed at once by a digit gives 32 (M12, M7C,
    // M070CX), while MC7, m12, XM12 and a bare M stay at 8.
    const Case cases[] = {
        {false, 0, "", 8},        {false, 3, "K7-Pro", 8},  {true, 3, "K7-Pro", 32},  {false, 1, "", 32},
        {false, 4, "", 32},       {false, 5, "", 32},       {false, 2, "", 8},        {false, 6, "", 8},
        {false, 3, "M12", 32},    {false, 3, "M7C", 32},    {false, 3, "M070CX", 32}, {false, 3, "MC7", 8},
        {false, 3, "m12", 8},     {false, 3, "XM12", 8},    {false, 3, "M", 8},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ModbusServerLimits::connectionLimit(c.x86, c.resolutionClass, QString::fromLatin1(c.model)), c.limit)
            << c.x86 << " " << c.resolutionClass << " " << c.model;
}

TEST(ModbusSocketSet, KeepsInsertionOrderUpToItsCapacity)
{
    ModbusSocketSet set;
    EXPECT_TRUE(set.add(7));
    EXPECT_TRUE(set.add(3));
    EXPECT_FALSE(set.add(7)) << "twice";
    EXPECT_FALSE(set.add(-1));
    EXPECT_TRUE(set.add(5));
    set.remove(3);
    EXPECT_EQ(set.sockets(), (QVector<int>{7, 5}));
    // Numbering from 100 keeps clear of 7 and 5, which are still in the set, so each add must
    // succeed. 99 is then a number never added before, and only the full set can be the reason it
    // is refused.
    for (int socket = 100; set.count() < ModbusSocketSet::Capacity; ++socket)
        ASSERT_TRUE(set.add(socket));
    EXPECT_TRUE(set.isFull());
    EXPECT_FALSE(set.add(99)) << "beyond the capacity";
    EXPECT_FALSE(set.contains(99));
}

TEST(SocketErrorReport, NamesTheErrorsWindowsSocketsNamed)
{
    struct Case
    {
        int error;
        QStringList lines;
    };
    // The texts are compared exactly, down to the trailing blank of the EINTR line. A code without
    // an entry, 0 included, gives a list of one line instead of a name and a description.
    const Case cases[] = {
        {EINTR, {"WSAEINTR", "A blocking Windows Socket 1.1 call was canceled through WSACancelBlockingCall. "}},
        {EWOULDBLOCK, {"WSAEWOULDBLOCK", "The socket is marked as nonblocking and no connections are present to be "
                                         "accepted."}},
        {ENOTSOCK, {"WSAENOTSOCK", "The descriptor is not a socket."}},
        {ENOBUFS, {"WSAENOBUFS", "No buffer space is available."}},
        {EINVAL, {"WSAEINVAL", "The listen function was not invoked prior to accept."}},
        {ENOMEM, {"unknown error wtf!?"}},
        {0, {"unknown error wtf!?"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SocketErrorReport::lines(c.error), c.lines) << c.error;
    // `value(1)` yields an empty string when the list has no second line, so a missing description
    // fails the comparison instead of reading past the end.
    EXPECT_EQ(SocketErrorReport::lines(EFAULT).value(1),
              "The Windows Sockets implementation was unable to allocate needed resources  for its internal "
              "operations, or the readfds, writefds, exceptfds, or timeval parameters are not part of the user "
              "address space.");
}

TEST(InternalMemoryWrites, AddressBitsByWordAndHexadecimalBit)
{
    struct Case
    {
        quint16 bitAddress;
        int count;
        const char *address;
    };
    // The word is the bit address divided by 16, the digit after the point the remainder in
    // lower-case hexadecimal: 35 = 2 * 16 + 3 gives @2.3, and 170 = 10 * 16 + 10 gives @10.a.
    const Case cases[] = {{35, 1, "@2.3"}, {31, 4, "@1.f"}, {0, 16, "@0.0"}, {65535, 1, "@4095.f"}, {170, 2, "@10.a"}};
    for (const Case &c : cases) {
        const CommunicatorCommand command = internalMemoryBitsCommand(c.bitAddress, c.count);
        EXPECT_EQ(command.address, QString::fromLatin1(c.address)) << c.bitAddress;
        EXPECT_EQ(command.dataType, CommunicatorCommand::BitType);
        EXPECT_EQ(command.length, c.count);
        EXPECT_EQ(command.scanTime, 1);
    }
    // The second argument counts bytes, the command's length counts words: 6 bytes make 3 words.
    const CommunicatorCommand words = internalMemoryWordsCommand(1400, 6);
    EXPECT_EQ(words.address, QStringLiteral("@1400"));
    EXPECT_EQ(words.dataType, CommunicatorCommand::WordType);
    EXPECT_EQ(words.length, 3);
}

TEST(InternalMemoryWrites, CountsTheBytesBitsFill)
{
    // A byte begun counts as a whole one, so 8 bits need 1 byte and 9 need 2. A negative count
    // gives 0, not a negative size.
    const QPair<int, int> cases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}, {2000, 250}, {-3, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(bitCountToByteCount(c.first), c.second) << c.first;
}

TEST(InternalMemoryWrites, RefusesBuffersWithoutWholeWords)
{
    EXPECT_FALSE(writeInternalMemoryWords(0, QByteArray()));
    EXPECT_FALSE(writeInternalMemoryWords(0, QByteArray("\x01\x02\x03", 3)));
}

TEST(InternalMemoryWrites, ReachTheInternalMemory)
{
    TempAppDir app;
    InternalMemory *memory = InternalMemory::instance();
    // Must come before the writes below, which go to this one shared instance.
    ASSERT_TRUE(memory->init(nullptr, nullptr, {}, nullptr));
    // Two different patterns go to the same address, so the second read cannot pass on what the
    // first write left there.
    for (const QByteArray &words : {QByteArray::fromHex("34127856"), QByteArray::fromHex("cdab0100")}) {
        ASSERT_TRUE(writeInternalMemoryWords(1400, words));
        EXPECT_EQ(memory->read(internalMemoryWordsCommand(1400, 4), false), words);
    }
    // On, off and on again: clearing the bit is checked as well as setting it, each from the
    // opposite state.
    for (const char bit : {'\x01', '\x00', '\x01'}) {
        ASSERT_TRUE(writeInternalMemoryBits(35, QByteArray(1, bit), 1));
        EXPECT_EQ(memory->read(internalMemoryBitsCommand(35, 1), false), QByteArray(1, bit));
        // Reads the same bit through its word: bit 35 is bit 3 of word 2, hence the mask 0x08, and
        // it is found in the first byte because a word's low byte comes first.
        EXPECT_EQ(quint8(memory->read(internalMemoryWordsCommand(2, 2), false).at(0)) & 0x08, bit ? 0x08 : 0);
    }
}

TEST(ModbusSlotChoice, APeerOverItsShareOrTheLongestIdleGivesWay)
{
    using Held = ModbusSlotChoice::Held;
    // Idle times in the rows are measured against this: 1999 is still busy.
    constexpr quint64 minIdle = 2000;
    struct Case { const char *what; QList<Held> held; quint32 newcomer; int givesWay; };
    // Each held slot is its number, its peer and its idle time; the answer is a slot number, or -1
    // to refuse the newcomer. A peer holding more slots than the others and the newcomer's own
    // loses its idlest one, however busy: 11 at 900. With shares level, a slot must have idled for
    // `minIdle`: 11 at 25000 goes. A newcomer whose peer already holds as many as anyone can only
    // displace that peer's own slots, so 10 at 3000 goes and not 12 at 90000.
    const Case cases[] = {
        {"one peer holds every slot, busy", {{10, 2, 5}, {11, 2, 900}, {12, 2, 20}}, 1, 11},
        {"the top holder gives way, not the idlest", {{10, 2, 50}, {11, 2, 60}, {12, 3, 90000}}, 1, 11},
        {"one slot each, all busy", {{10, 2, 100}, {11, 3, 1999}}, 1, -1},
        {"one slot each, the idlest has waited", {{10, 2, 100}, {11, 3, 25000}, {12, 4, 3000}}, 1, 11},
        {"the newcomer's peer holds as many as anyone: its own idlest",
         {{10, 1, 3000}, {11, 1, 2500}, {12, 2, 90000}, {13, 2, 10}}, 1, 10},
        {"the newcomer's peer holds as many, its own all busy", {{10, 1, 30}, {11, 2, 90000}}, 1, -1},
        {"a peer reconnecting gets its own stale slot back", {{10, 1, 4000}, {11, 2, 10}}, 1, 10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ModbusSlotChoice::giveWay(c.held, c.newcomer, minIdle), c.givesWay) << c.what;
}
