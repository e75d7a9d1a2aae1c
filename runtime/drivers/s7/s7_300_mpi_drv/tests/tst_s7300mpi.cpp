// The S7-300 MPI driver on an adapter port over a memory the tests lay out:
// the session message and header image, the frames it hands the adapter, reads
// out of the adapter memory with their waiting and errors, BCD timers and
// counters, and the adapter's absence.
#include "clock.h"
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "drivers7300mpi.h"
#include "memoryadapter.h"
#include "mpiframes.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Type = CommunicatorCommand::DataType;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

quint16 wordAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// A driver on a memory adapter, stepped time for its waits.
struct Rig
{
    Rig()
        : state(std::make_shared<AdapterState>())
    {
        auto port = std::make_unique<MemoryAdapter>(state);
        adapter = port.get();
        driver = std::make_unique<DriverS7_300_MPI>(std::move(port));
    }

    // A session of `commands` that the adapter runs, every block current.
    void startSession(const QList<CommunicatorCommand> &commands)
    {
        driver->setSessionCommand(commands);
        state->adopt(driver->headerImage());
        state->written.clear();
    }
    void poke(int block, int offset, const QByteArray &bytes)
    {
        state->memory.replace(state->dataOffsetOf(block) + offset, bytes.size(), bytes);
    }

    SteppedClock clock;
    std::shared_ptr<AdapterState> state;
    MemoryAdapter *adapter = nullptr;
    std::unique_ptr<DriverS7_300_MPI> driver;
};

// The write frame of a write message, after its 6-byte head.
QByteArray frameOf(const QByteArray &message)
{
    return message.mid(6);
}

} // namespace

TEST(DriverS7_300_MPI, OneBlockMakesA66ByteSessionMessage)
{
    Rig rig;
    rig.driver->setSessionCommand({driverCommand("MW10", Type::WordType)});
    ASSERT_EQ(rig.state->written.size(), 1);
    const QByteArray message = rig.state->written.first();
    const quint16 id = rig.driver->sessionIdentifier();
    ASSERT_EQ(message.size(), 66);
    EXPECT_EQ(message.left(2), QByteArray("SS"));
    EXPECT_EQ(wordAt(message, 2), 60);
    EXPECT_EQ(wordAt(message, 4), 18);
    QByteArray image(18, '\0');
    qToLittleEndian<quint16>(id, image.data());
    image.replace(2, 16, hex("0100 8300 0100 0A00 0A00 0200 1200 0100"));
    EXPECT_EQ(message.mid(6, 18).toHex(' '), image.toHex(' '));
    EXPECT_EQ(rig.driver->headerImage().toHex(' '), image.toHex(' '));
    EXPECT_EQ(wordAt(message, 24), 1);          // request entries
    EXPECT_EQ(wordAt(message, 26), 10);         // data-header offset
    EXPECT_EQ(quint8(message.at(28)), 37);      // frame length
    EXPECT_EQ(message.mid(29).toHex(' '),
              hex("68 1F 1F 68 82 81 00 00 14 F1 00"
                  " 32 01 00 00 00 00 00 0E 00 00 04 01 12 0A 10 02 00 02 00 00 83 00 00 50"
                  " 00 16").toHex(' '));
}

TEST(DriverS7_300_MPI, CommandsBecomeBlocksBySectionAndStart)
{
    const struct
    {
        QList<CommunicatorCommand> commands;
        // key, start, length of each data header in order
        QList<QList<int>> blocks;
    } cases[] = {
        {{driverCommand("MW10", Type::WordType), driverCommand("MB10", Type::ByteType, 4)}, {{0x83, 10, 4}}},
        {{driverCommand("MW10", Type::WordType), driverCommand("MW12", Type::WordType)},
         {{0x83, 10, 2}, {0x83, 12, 2}}},
        {{driverCommand("MB0", Type::ByteType, 2), driverCommand("DB1.DBW0", Type::WordType),
          driverCommand("T10ms3", Type::WordType)},
         {{0x1D, 3, 2}, {0x83, 0, 2}, {0x1001, 0, 2}}},
        {{driverCommand("db5.dbw4", Type::WordType), driverCommand("DBW4", Type::WordType),
          driverCommand("V3.0", Type::BitType, 10), driverCommand("C3", Type::WordType, 2)},
         {{0x1C, 3, 4}, {0x1005, 4, 2}, {0x100A, 3, 2}, {0x100A, 4, 2}}},
        // Bits are read out of the bytes that hold them.
        {{driverCommand("M10.3", Type::BitType, 10), driverCommand("I0.0", Type::BitType)},
         {{0x81, 0, 1}, {0x83, 10, 2}}},
    };
    for (const auto &c : cases) {
        const ReadingCommandsMap map = DriverS7_300_MPI::setSessionCmdPhase1(c.commands);
        QList<QList<int>> blocks;
        for (const auto &section : map)
            for (const auto &block : section.second)
                blocks.append({section.first, block.first, block.second});
        EXPECT_EQ(blocks, c.blocks) << qPrintable(c.commands.first().address);
    }
}

TEST(DriverS7_300_MPI, ImageListsSectionsAscendingWithTheirDataHeaders)
{
    Rig rig;
    rig.driver->setSessionCommand({driverCommand("MB0", Type::ByteType, 2), driverCommand("DB1.DBW0", Type::WordType),
                                   driverCommand("T10ms3", Type::WordType)});
    const QByteArray image = rig.driver->headerImage();
    ASSERT_EQ(image.size(), 4 + 18 + 24);
    EXPECT_EQ(wordAt(image, 2), 3);
    const int keys[] = {0x1D, 0x83, 0x1001};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(wordAt(image, 4 + 6 * i), keys[i]);
        EXPECT_EQ(wordAt(image, 6 + 6 * i), 1);
        EXPECT_EQ(wordAt(image, 8 + 6 * i), 22 + 8 * i);
        EXPECT_EQ(wordAt(image, 22 + 8 * i + 4), 46 + 2 * i) << "data offsets follow each other";
        EXPECT_EQ(wordAt(image, 22 + 8 * i + 6), 1) << "every block starts unread";
    }
    // The timer block asks for one timer by number, the DB block for bytes of DB 1.
    const QByteArray message = rig.state->written.first();
    const int entries = 6 + image.size() + 2;
    EXPECT_EQ(message.mid(entries + 3 + 11 + 12, 12).toHex(' '), hex("12 0A 10 1D 00 01 00 00 1D 00 00 03").toHex(' '));
    EXPECT_EQ(message.mid(entries + 2 * 40 + 3 + 11 + 12, 12).toHex(' '),
              hex("12 0A 10 02 00 02 00 01 84 00 00 00").toHex(' '));
}

TEST(DriverS7_300_MPI, EachSessionHasANewIdentifierNeverZero)
{
    Rig rig;
    const quint16 first = rig.driver->sessionIdentifier();
    rig.driver->setSessionCommand({driverCommand("MW0", Type::WordType)});
    EXPECT_EQ(rig.driver->sessionIdentifier(), quint16(first + 1 == 0 ? 1 : first + 1));
    // Up to 65535, then 1.
    while (rig.driver->sessionIdentifier() != 0xFFFF)
        rig.driver->setSessionCmdPhase2(DriverS7_300_MPI::setSessionCmdPhase1({driverCommand("MW0", Type::WordType)}));
    rig.driver->setSessionCommand({driverCommand("MW0", Type::WordType)});
    EXPECT_EQ(rig.driver->sessionIdentifier(), 1);
    EXPECT_EQ(wordAt(rig.state->written.last(), 6), 1);
}

TEST(DriverS7_300_MPI, ASessionWithoutBlocksSendsNothing)
{
    Rig rig;
    rig.driver->setSessionCommand({});
    rig.driver->setSessionCommand({driverCommand("XY7", Type::WordType), driverCommand("T5", Type::WordType)});
    EXPECT_TRUE(rig.state->written.isEmpty());
}

TEST(DriverS7_300_MPI, ReadsTakeTheBlockBytesInTheRuntimesOrder)
{
    Rig rig;
    rig.startSession({driverCommand("MB0", Type::ByteType, 8), driverCommand("DB3.DBB7", Type::ByteType, 2),
                      driverCommand("DBW4", Type::WordType), driverCommand("T100ms7", Type::WordType, 2),
                      driverCommand("C3", Type::WordType)});
    // Blocks in data-header order: C3, T7, M0, DB3, DB10.
    rig.poke(0, 0, hex("02 45"));
    rig.poke(1, 0, hex("31 45 29 99"));
    rig.poke(2, 0, hex("01 02 03 04 05 06 07 08"));
    rig.poke(3, 0, hex("AA BB"));
    rig.poke(4, 0, hex("12 34"));
    const struct
    {
        CommunicatorCommand command;
        const char *value;
    } reads[] = {
        {driverCommand("MB0", Type::ByteType, 3), "01 02 03"},
        {driverCommand("MW0", Type::WordType, 2), "02 01 04 03"},
        {driverCommand("MD4", Type::DWordType), "08 07 06 05"},
        // A word read of 3 bytes: whole words swapped, then cut.
        {driverCommand("MW0", Type::BlockType, 3), "02 01 04"},
        {driverCommand("M1.3", Type::BitType, 10), "60 00"},
        {driverCommand("M0.0", Type::BitRunType, 3), "01"},
        {driverCommand("DB3.DBX7", Type::ByteType, 2), "AA BB"},
        {driverCommand("DBW4", Type::WordType), "34 12"},
        {driverCommand("V4.1", Type::BitType), "01"},
        {driverCommand("T100ms7", Type::WordType, 2), "91 00 E7 03"},
        {driverCommand("T10s8", Type::WordType), "E7 03"},
        {driverCommand("C3", Type::WordType), "F5 00"},
    };
    for (const auto &r : reads) {
        EXPECT_EQ(rig.driver->read(nullptr, r.command).toHex(' '), hex(r.value).toHex(' '))
            << qPrintable(r.command.address) << " " << qPrintable(rig.driver->getLastError());
        EXPECT_FALSE(rig.driver->hasError()) << qPrintable(r.command.address);
    }
}

TEST(DriverS7_300_MPI, ReadsOutsideTheBlocksFailWithTheLookUpsText)
{
    Rig rig;
    rig.startSession({driverCommand("MB10", Type::ByteType, 4), driverCommand("MB20", Type::ByteType, 2)});
    const struct
    {
        CommunicatorCommand command;
        const char *error;
    } cases[] = {
        {driverCommand("IB0", Type::ByteType), "initialize tags..."},
        {driverCommand("MB2", Type::ByteType), "initialize tag(s)..."},
        {driverCommand("MB15", Type::ByteType), "initialize tag(s).."},
        // Starts inside a block and ends beyond it.
        {driverCommand("MB12", Type::ByteType, 4), "initialize tag(s)....."},
        // Starts at a block and asks for more than it holds: no zeros for the rest.
        {driverCommand("MB20", Type::ByteType, 3), "initialize tag(s)....."},
        {driverCommand("MW", Type::WordType), "no support MW"},
        {driverCommand("XC7", Type::WordType), "no support XC7"},
        {driverCommand("T5", Type::WordType), "no support T5"},
        {driverCommand("2-MW0", Type::WordType), "no support 2-MW0"},
        {driverCommand("DB4096.DBW0", Type::WordType), "no support DB4096.DBW0"},
        {driverCommand("MW10", Type::BitType), "invalid reading address: MW10"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(rig.driver->read(nullptr, c.command).isEmpty()) << qPrintable(c.command.address);
        EXPECT_TRUE(rig.driver->hasError()) << qPrintable(c.command.address);
        EXPECT_EQ(rig.driver->getLastError(), QLatin1String(c.error)) << qPrintable(c.command.address);
    }
    // An eight-byte value has no S7 form: nothing, and no error.
    EXPECT_TRUE(rig.driver->read(nullptr, driverCommand("MB10", Type::QWordType)).isEmpty());
    EXPECT_FALSE(rig.driver->hasError());
}

TEST(DriverS7_300_MPI, ABlockWithAnErrorStatusFailsAtOnce)
{
    const struct
    {
        unsigned short status;
        const char *error;
    } cases[] = {{2, "error code: 2"}, {3, "error code: 3"}, {7, "internal error 4:7"}};
    for (const auto &c : cases) {
        Rig rig;
        rig.startSession({driverCommand("MW10", Type::WordType)});
        rig.state->setStatus(0, c.status);
        const qint64 before = rig.clock.monotonicMs();
        EXPECT_TRUE(rig.driver->read(nullptr, driverCommand("MW10", Type::WordType)).isEmpty());
        EXPECT_EQ(rig.driver->getLastError(), QLatin1String(c.error));
        EXPECT_EQ(rig.clock.monotonicMs(), before) << "no wait for a block in error";
    }
}

TEST(DriverS7_300_MPI, AReadWaitsForTheSessionAndGivesUpAfter500Attempts)
{
    const struct
    {
        const char *what;
        bool oldIdentifier;
        const char *error;
    } cases[] = {{"adapter still on the old session", true, "internal error 4:0"},
                 {"block never read", false, "Initialize tag(s)...."}};
    for (const auto &c : cases) {
        Rig rig;
        rig.startSession({driverCommand("MW10", Type::WordType)});
        rig.state->setStatus(0, Mpi::StatusUnread);
        if (c.oldIdentifier)
            rig.state->setIdentifier(quint16(rig.driver->sessionIdentifier() - 1));
        const qint64 before = rig.clock.monotonicMs();
        EXPECT_TRUE(rig.driver->read(nullptr, driverCommand("MW10", Type::WordType)).isEmpty()) << c.what;
        EXPECT_EQ(rig.driver->getLastError(), QLatin1String(c.error)) << c.what;
        EXPECT_EQ(rig.clock.monotonicMs() - before, 500) << c.what;
    }
}

TEST(DriverS7_300_MPI, AReadSucceedsOnceTheAdapterAdoptsTheSessionAndReadsTheBlock)
{
    Rig rig;
    rig.startSession({driverCommand("MW10", Type::WordType)});
    rig.poke(0, 0, hex("12 34"));
    const quint16 id = rig.driver->sessionIdentifier();
    rig.state->setIdentifier(quint16(id - 1));
    rig.state->setStatus(0, Mpi::StatusUnread);
    // The adapter takes the session after 10 reads and reads the block after 20.
    rig.state->beforeRead = [&] {
        if (rig.state->reads == 10)
            rig.state->setIdentifier(id);
        if (rig.state->reads == 20)
            rig.state->setStatus(0, Mpi::StatusCurrent);
    };
    const qint64 before = rig.clock.monotonicMs();
    EXPECT_EQ(rig.driver->read(nullptr, driverCommand("MW10", Type::WordType)), hex("34 12"));
    EXPECT_FALSE(rig.driver->hasError());
    // Nine waits for the identifier, then five for the block.
    EXPECT_EQ(rig.clock.monotonicMs() - before, 14);
}

TEST(DriverS7_300_MPI, ShortPositionedReadsFail)
{
    const struct
    {
        quint32 offset;
        int delivered;
        const char *error;
    } cases[] = {{0, 1, "internal error 6"}, {10, 7, "internal error 5"},
                 {18, 1, "the MPI adapter delivered 1 of 2 bytes"}};
    for (const auto &c : cases) {
        Rig rig;
        rig.startSession({driverCommand("MW10", Type::WordType)});
        rig.state->shortReads[c.offset] = c.delivered;
        EXPECT_TRUE(rig.driver->read(nullptr, driverCommand("MW10", Type::WordType)).isEmpty()) << c.error;
        EXPECT_EQ(rig.driver->getLastError(), QLatin1String(c.error));
    }
}

TEST(DriverS7_300_MPI, AfterTheSessionEndsReadsFail)
{
    Rig rig;
    rig.startSession({driverCommand("MW10", Type::WordType)});
    ASSERT_FALSE(rig.driver->read(nullptr, driverCommand("MW10", Type::WordType)).isEmpty());
    rig.driver->clearSessionCommand();
    EXPECT_EQ(wordAt(rig.driver->headerImage(), 0), 0);
    EXPECT_TRUE(rig.driver->read(nullptr, driverCommand("MW10", Type::WordType)).isEmpty());
    EXPECT_EQ(rig.driver->getLastError(), QStringLiteral("internal error 4:0"));
}

TEST(DriverS7_300_MPI, WritesAreWriteFramesInWriteMessages)
{
    const struct
    {
        CommunicatorCommand command;
        const char *value;
        const char *frame;
    } cases[] = {
        {driverCommand("MW10", Type::WordType), "34 12",
         "68 25 25 68 82 81 00 00 14 F1 00 32 01 00 00 00 00 00 0E 00 06 05 01 12 0A 10 02 00 02 00 00 83 00 00 50"
         " 00 04 00 10 12 34 00 16"},
        {driverCommand("DB5.DBD2", Type::DWordType), "04 03 02 01",
         "68 27 27 68 82 81 00 00 14 F1 00 32 01 00 00 00 00 00 0E 00 08 05 01 12 0A 10 02 00 04 00 05 84 00 00 10"
         " 00 04 00 20 01 02 03 04 00 16"},
        {driverCommand("T1s5", Type::WordType), "7B 00",
         "68 25 25 68 82 81 00 00 14 F1 00 32 01 00 00 00 00 00 0E 00 06 05 01 12 0A 10 1D 00 01 00 00 1D 00 00 05"
         " 00 09 00 02 21 23 00 16"},
        {driverCommand("C3", Type::WordType), "E7 03",
         "68 25 25 68 82 81 00 00 14 F1 00 32 01 00 00 00 00 00 0E 00 06 05 01 12 0A 10 1C 00 01 00 00 1C 00 00 03"
         " 00 09 00 02 09 99 00 16"},
        {driverCommand("Q1.7", Type::BitType), "01",
         "68 24 24 68 82 81 00 00 14 F1 00 32 01 00 00 00 00 00 0E 00 05 05 01 12 0A 10 01 00 01 00 00 82 00 00 0F"
         " 00 03 00 01 01 00 16"},
    };
    for (const auto &c : cases) {
        Rig rig;
        EXPECT_TRUE(rig.driver->write(nullptr, c.command, hex(c.value))) << qPrintable(rig.driver->getLastError());
        ASSERT_EQ(rig.state->written.size(), 1) << qPrintable(c.command.address);
        const QByteArray message = rig.state->written.first();
        const QByteArray frame = hex(c.frame);
        EXPECT_EQ(message.left(2), QByteArray("WD"));
        EXPECT_EQ(wordAt(message, 2), frame.size());
        EXPECT_EQ(frameOf(message).toHex(' '), frame.toHex(' ')) << qPrintable(c.command.address);
    }
}

TEST(DriverS7_300_MPI, AWriteMessageCarriesTheBlocksDataHeaderUnlessTheAdapterRunsTheSession)
{
    Rig rig;
    rig.startSession({driverCommand("MB0", Type::ByteType, 2), driverCommand("MB10", Type::ByteType, 4)});
    ASSERT_TRUE(rig.driver->write(nullptr, driverCommand("MB11", Type::ByteType), hex("07")));
    EXPECT_EQ(wordAt(rig.state->written.last(), 4), 0);
    rig.state->setIdentifier(0);
    ASSERT_TRUE(rig.driver->write(nullptr, driverCommand("MB11", Type::ByteType), hex("07")));
    EXPECT_EQ(wordAt(rig.state->written.last(), 4), 4 + 6 + 8);
    ASSERT_TRUE(rig.driver->write(nullptr, driverCommand("MB5", Type::ByteType), hex("07")));
    EXPECT_EQ(wordAt(rig.state->written.last(), 4), 0) << "in no block";
    EXPECT_FALSE(rig.driver->hasError());
}

TEST(DriverS7_300_MPI, LongWritesGoAsSeveralFramesThatFitTheAdaptersMessage)
{
    Rig rig;
    QByteArray value;
    for (int i = 0; i < 40; ++i)
        value.append(char(i));
    ASSERT_TRUE(rig.driver->write(nullptr, driverCommand("DB2.DBB100", Type::BlockType, 40), value));
    ASSERT_EQ(rig.state->written.size(), 3);
    QByteArray sent;
    for (int i = 0; i < 3; ++i) {
        const QByteArray frame = frameOf(rig.state->written.at(i));
        EXPECT_LE(rig.state->written.at(i).size(), 64);
        // Byte address 100 + 16 i, in bits.
        EXPECT_EQ(qFromBigEndian<quint16>(frame.constData() + 11 + 22), (100 + 16 * i) * 8);
        sent.append(frame.mid(11 + 28, frame.size() - 11 - 28 - 2));
    }
    EXPECT_EQ(sent, value);

    // Ten bits from M1.6: one frame each, across the byte border.
    rig.state->written.clear();
    ASSERT_TRUE(rig.driver->write(nullptr, driverCommand("M1.6", Type::BitType, 10), hex("FD 02")));
    ASSERT_EQ(rig.state->written.size(), 10);
    for (int i = 0; i < 10; ++i) {
        const QByteArray frame = frameOf(rig.state->written.at(i));
        EXPECT_EQ(rig.state->written.at(i).size(), 48);
        const int address = (8 + 6 + i);
        EXPECT_EQ(quint8(frame.at(11 + 23)), address & 0xFF) << i;
        EXPECT_EQ(quint8(frame.at(11 + 28)), (0x02FD >> i) & 1) << i;
    }
}

TEST(DriverS7_300_MPI, RefusedWritesSendNothing)
{
    const struct
    {
        CommunicatorCommand command;
        const char *value;
        const char *error;
    } cases[] = {
        {driverCommand("C5", Type::WordType), "1F 06", "value 1567 out of the BCD range 0 to 999"},
        {driverCommand("T10ms1", Type::WordType, 2), "01 00 E8 03", "value 1000 out of the BCD range 0 to 999"},
        {driverCommand("XC7", Type::WordType), "01 00", "XC7: invalid writing address"},
        {driverCommand("T5", Type::WordType), "01 00", "T5: invalid writing address"},
        {driverCommand("MW", Type::WordType), "01 00", "MW: invalid writing address"},
        {driverCommand("M10", Type::BitType), "01", "no support M10"},
    };
    for (const auto &c : cases) {
        Rig rig;
        EXPECT_FALSE(rig.driver->write(nullptr, c.command, hex(c.value))) << qPrintable(c.command.address);
        EXPECT_EQ(rig.driver->getLastError(), QLatin1String(c.error));
        EXPECT_TRUE(rig.state->written.isEmpty()) << qPrintable(c.command.address);
    }
    Rig rig;
    EXPECT_FALSE(rig.driver->write(nullptr, driverCommand("MB0", Type::QWordType), QByteArray(8, '\1')));
    EXPECT_FALSE(rig.driver->hasError());
}

TEST(DriverS7_300_MPI, AWriteTheAdapterDoesNotTakeWholeFails)
{
    for (int result : {-5, 0, 20}) {
        Rig rig;
        rig.state->writeResult = result;
        EXPECT_FALSE(rig.driver->write(nullptr, driverCommand("MW10", Type::WordType), hex("01 00"))) << result;
        EXPECT_EQ(rig.driver->getLastError(),
                  QStringLiteral("MW10: the MPI adapter took %1 of 49 bytes").arg(qMax(0, result)));
    }
}

TEST(DriverS7_300_MPI, WithoutTheAdapterEveryAccessFails)
{
    auto state = std::make_shared<AdapterState>();
    state->present = false;
    DriverS7_300_MPI closed(std::make_unique<MemoryAdapter>(state));
    closed.setSessionCommand({driverCommand("MW10", Type::WordType)});
    EXPECT_TRUE(state->written.isEmpty());
    EXPECT_TRUE(closed.read(nullptr, driverCommand("MW10", Type::WordType)).isEmpty());
    EXPECT_EQ(closed.getLastError(), QStringLiteral("MW10: can not connect MPI driver"));
    EXPECT_FALSE(closed.write(nullptr, driverCommand("M1.0", Type::BitType), hex("01")));
    EXPECT_EQ(closed.getLastError(), QStringLiteral("M1.0: can not connect MPI driver"));
    // Once the adapter is there, it gets the session before the first read.
    state->present = true;
    closed.read(nullptr, driverCommand("MW10", Type::WordType));
    ASSERT_FALSE(state->written.isEmpty());
    EXPECT_EQ(state->written.first().left(2), QByteArray("SS"));

    // A PC has no MPI bus.
    DriverS7_300_MPI none{std::unique_ptr<MpiAdapterPort>()};
    none.setSessionCommand({driverCommand("MW10", Type::WordType)});
    EXPECT_TRUE(none.read(nullptr, driverCommand("MW10", Type::WordType)).isEmpty());
    EXPECT_EQ(none.getLastError(), QStringLiteral("no support for online simulation"));
    EXPECT_FALSE(none.write(nullptr, driverCommand("MW10", Type::WordType), hex("01 00")));
    EXPECT_EQ(none.getLastError(), QStringLiteral("no support for online simulation"));
}

TEST(DriverS7_300_MPI, AReopenedAdapterGetsTheSessionAgain)
{
    Rig rig;
    rig.driver->setSessionCommand({driverCommand("MW10", Type::WordType)});
    const QByteArray session = rig.state->written.first();
    rig.state->adopt(rig.driver->headerImage());
    ASSERT_FALSE(rig.driver->read(nullptr, driverCommand("MW10", Type::WordType)).isEmpty());
    EXPECT_EQ(rig.state->written.size(), 1);
    rig.adapter->close();
    ASSERT_FALSE(rig.driver->read(nullptr, driverCommand("MW10", Type::WordType)).isEmpty());
    ASSERT_EQ(rig.state->written.size(), 2);
    EXPECT_EQ(rig.state->written.last(), session);
}
