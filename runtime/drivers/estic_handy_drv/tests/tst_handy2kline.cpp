// The Handy2000 driver on a serial line whose controller end the test
// plays: records pushed whole, split, cut and wrong, answered with ACK or
// NAK or nothing; the record's addresses, the writes, and the listener's
// life with the link.
#include "devicesetting.h"
#include "driverhandy2ktype4.h"
#include "driversetting.h"
#include "handy2ktesting.h"
#include "interface.h"
#include "ptyline.h"
#include "waituntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

using Type = CommunicatorCommand::DataType;

const QByteArray ack(1, '\x06');

// The threads of this process: the listener is one of them while it runs.
int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// Whether one of `before` threads is gone soon: a thread that was waited
// for leaves the process a moment after.
bool threadEnds(int before)
{
    return waitUntil([&] { return threadCount() == before - 1; }, 1000);
}
const QByteArray nak(1, '\x15');

class Handy2kLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(controller.start()) << qPrintable(controller.lastError());
        // A second holder of the line, so that closing the channel does not
        // end the pty pair.
        m_holder = ::open(QFile::encodeName(controller.runtimeSide()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(m_holder, 0);
        m_line = std::make_unique<DeviceSetting>(DEVICE_RS232, controller.runtimeSide(), 9600, 8, 0, 0);
        ASSERT_NO_FATAL_FAILURE(openChannel());
    }

    void TearDown() override
    {
        if (m_holder >= 0)
            ::close(m_holder);
    }

    void openChannel()
    {
        channel = std::make_unique<Interface>();
        ASSERT_TRUE(channel->init(m_line.get(), &m_station) && channel->connect())
            << qPrintable(channel->getLastError());
        // The first access starts the listener.
        EXPECT_EQ(read("DIRTY", Type::BitType).size(), 1);
    }

    QByteArray read(const char *address, Type type, int length = 1)
    {
        return driver.read(channel.get(), driverCommand(address, type, length));
    }

    bool write(const char *address, const QByteArray &data, Type type = Type::BitType)
    {
        return driver.write(channel.get(), driverCommand(address, type), data);
    }

    float firstNumber() { return floatAt(read("REGF0", Type::DWordType)); }

    // Pushes a valid frame of `text` and waits until its result is read.
    void store(const QByteArray &text = handyText())
    {
        ASSERT_TRUE(controller.device().send(handyFrame(text)));
        ASSERT_EQ(controller.device().receive(1, 3000), ack);
        ASSERT_TRUE(waitUntil([&] { return read("DATE", Type::BlockType, 12) == text.mid(12, 12); }));
    }

    bool errorIs(const char *text)
    {
        return waitUntil([&] { return driver.hasError() && driver.getLastError() == QLatin1String(text); });
    }

    PtyLine controller;
    std::unique_ptr<Interface> channel;
    DriverHandy2kType4 driver;

private:
    DriverSetting m_station{300, 0, 0, 0};
    std::unique_ptr<DeviceSetting> m_line;
    int m_holder = -1;
};

} // namespace

TEST_F(Handy2kLine, AValidRecordIsAcknowledgedAndStored)
{
    EXPECT_EQ(read("DIRTY", Type::BitType), QByteArray(1, '\0'));
    ASSERT_TRUE(controller.device().send(handyFrame(handyText())));
    EXPECT_EQ(controller.device().receive(1, 3000), ack);
    EXPECT_TRUE(waitUntil([&] { return read("DIRTY", Type::BitType) == "\x01"; }));
    EXPECT_FLOAT_EQ(firstNumber(), 12.5f);
    EXPECT_FALSE(driver.hasError());
}

TEST_F(Handy2kLine, AWrongSumGetsNakAndReadsGiveNothingUntilAValidRecord)
{
    ASSERT_NO_FATAL_FAILURE(store());
    ASSERT_TRUE(controller.device().send(handyFrame(handyText("010212345678231231235959O 99 1 1 1"), 1)));
    EXPECT_EQ(controller.device().receive(1, 3000), nak);
    EXPECT_TRUE(errorIs("checksum error"));
    const struct
    {
        const char *address;
        Type type;
    } reads[] = {{"REGF0", Type::DWordType}, {"DIRTY", Type::BitType}, {"JUDGE_ASCII", Type::ByteType},
                 {"CLEARALL", Type::BitType}, {"REGQ0", Type::QWordType}};
    for (const auto &r : reads)
        EXPECT_TRUE(read(r.address, r.type).isEmpty()) << r.address;

    ASSERT_NO_FATAL_FAILURE(store(handyText("010212345678240101000000O 7.5 1 1 1")));
    EXPECT_FALSE(driver.hasError());
    EXPECT_FLOAT_EQ(firstNumber(), 7.5f);
    // The reason stays for whoever looks.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("checksum error"));
}

TEST_F(Handy2kLine, ANonZeroClearCommErrEndsTheErrorAndTheResultStaysAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(store());
    ASSERT_TRUE(controller.device().send(handyFrame(handyText(), 7)));
    EXPECT_EQ(controller.device().receive(1, 3000), nak);
    ASSERT_TRUE(errorIs("checksum error"));

    EXPECT_TRUE(write("CLEARCOMMERR", QByteArray(1, '\0')));
    EXPECT_TRUE(driver.hasError());
    EXPECT_TRUE(write("ClearCommErr", QByteArray()));
    EXPECT_TRUE(driver.hasError());
    EXPECT_TRUE(read("REGF0", Type::DWordType).isEmpty());
    EXPECT_TRUE(write("CLEARCOMMERR", "\x01"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_FLOAT_EQ(firstNumber(), 12.5f);
    EXPECT_EQ(read("DIRTY", Type::BitType), "\x01");
}

TEST_F(Handy2kLine, FramesThatCarryNoRecordGetNoAnswerAndTellWhy)
{
    ASSERT_NO_FATAL_FAILURE(store());
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *error;
    } cases[] = {
        {"a record starting with a letter", handyFrame(handyText("X10212345678231231235959C 1 2 3 4")),
         "invalid command from controller"},
        {"a judgement that is none", handyFrame(handyText("010212345678231231235959Q 1 2 3 4")),
         "invalid command from controller"},
        {"40 bytes ending in ETX and a sum", handyFrame(handyText("0102", 37)), "packet loss or invalid packet"},
        {"300 bytes without ETX", QByteArray(300, '7'), "packet loss or invalid packet"},
        {"a frame cut by silence", handyFrame(handyText()).left(30), "packet loss or invalid packet"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(write("CLEARCOMMERR", "\x01"));
        ASSERT_TRUE(controller.device().send(c.bytes));
        EXPECT_TRUE(errorIs(c.error)) << c.what << ": " << qPrintable(driver.getLastError());
        EXPECT_TRUE(controller.device().receive(1, 700).isEmpty()) << c.what;
        ASSERT_TRUE(write("CLEARCOMMERR", "\x01"));
        EXPECT_FLOAT_EQ(firstNumber(), 12.5f) << c.what;
    }
    // And the next record comes through.
    ASSERT_NO_FATAL_FAILURE(store(handyText("010212345678240101000000O 3.25 1 1 1")));
    EXPECT_FLOAT_EQ(firstNumber(), 3.25f);
}

TEST_F(Handy2kLine, AddressesReadTheFieldsOfTheLatestResult)
{
    ASSERT_NO_FATAL_FAILURE(store(handyText("170912345678231231235959C 12.5Nm 1.25 -3 .5")));
    const QByteArray floats = floatBytes(12.5f) + floatBytes(1.25f) + floatBytes(-3) + floatBytes(0.5f);
    const ExpectedRead cases[] = {
        {"REGF0", Type::DWordType, 1, floats.left(4)},
        {"REGF1", Type::DWordType, 3, floats.mid(4)},
        {"regf0", Type::DWordType, 4, floats},
        {"REGDW0", Type::DWordType, 1, QByteArray("\x4e\x61\xbc\x00", 4)},
        {"regdw0", Type::DWordType, 1, QByteArray("\x4e\x61\xbc\x00", 4)},
        {"REGW0", Type::WordType, 1, QByteArray("\xe7\x07", 2)},
        {"REGB0", Type::ByteType, 1, "\x11"},
        {"REGB0", Type::WordType, 1, QByteArray("\x11\x00", 2)},
        {"REGB1", Type::ByteType, 2, QByteArray("\x09\x02", 2)},
        {"REGB2", Type::ByteType, 1, "\x02"},
        {"REGB3", Type::ByteType, 5, QByteArray("\x0c\x1f\x17\x3b\x3b", 5)},
        {"REGB7", Type::ByteType, 1, "\x3b"},
        {"JUDGE_ASCII", Type::ByteType, 2, QByteArray("C\0", 2)},
        {"judge_ascii", Type::WordType, 1, QByteArray("C\0", 2)},
        {"JUDGE_ASCII", Type::DWordType, 1, QByteArray("C\0\0\0", 4)},
        {"DATE", Type::BlockType, 12, "231231235959"},
        {"DATE", Type::BlockType, 14, QByteArray("231231235959\0\0", 14)},
        {"DATE", Type::BlockType, 4, "2312"},
        {"DIRTY", Type::BitType, 1, "\x01"},
        {"CLEARALL", Type::BitType, 1, QByteArray(1, '\0')},
        {"REGF0", Type::BitType, 9, QByteArray(2, '\0')},
        {"REGF0", Type::QWordType, 1, QByteArray(8, '\0')},
        // Past the end of an area: nothing, and no bytes from beyond it.
        {"REGB8", Type::ByteType, 1, QByteArray()},
        {"REGB7", Type::ByteType, 2, QByteArray()},
        {"REGB0", Type::ByteType, 9, QByteArray()},
        {"REGF4", Type::DWordType, 1, QByteArray()},
        {"REGF3", Type::DWordType, 2, QByteArray()},
        {"REGW1", Type::WordType, 1, QByteArray()},
        {"REGW0", Type::WordType, 2, QByteArray()},
        {"REGDW1", Type::DWordType, 1, QByteArray()},
        {"REGDW2147483647", Type::DWordType, 1, QByteArray()},
        {"TORQUE", Type::DWordType, 1, QByteArray()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(read(c.address, c.type, c.length).toHex(), c.bytes.toHex()) << c.address << " x" << c.length;
        // The line is well: a refused address is the read's failure alone.
        EXPECT_FALSE(driver.hasError()) << c.address;
    }
}

TEST_F(Handy2kLine, WritesClearWhatTheyNameAndOthersAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(store());
    EXPECT_TRUE(write("DIRTY", QByteArray(1, '\0')));
    EXPECT_EQ(read("DIRTY", Type::BitType), "\x01");
    EXPECT_TRUE(write("dirty", "\x01"));
    EXPECT_EQ(read("DIRTY", Type::BitType), QByteArray(1, '\0'));
    EXPECT_FLOAT_EQ(firstNumber(), 12.5f);

    ASSERT_NO_FATAL_FAILURE(store(handyText("010212345678240101000000A 2 1 1 1")));
    EXPECT_EQ(read("DIRTY", Type::BitType), "\x01");
    EXPECT_TRUE(write("CLEARALL", QByteArray(1, '\0')));
    EXPECT_EQ(read("JUDGE_ASCII", Type::ByteType, 2), QByteArray("A\0", 2));
    EXPECT_TRUE(write("CLEARALL", "\x01", Type::ByteType));
    EXPECT_EQ(read("REGF0", Type::DWordType, 4), QByteArray(16, '\0'));
    EXPECT_EQ(read("JUDGE_ASCII", Type::ByteType, 2), QByteArray(2, '\0'));
    EXPECT_EQ(read("DATE", Type::BlockType, 12), QByteArray(12, '\0'));
    EXPECT_EQ(read("DIRTY", Type::BitType), QByteArray(1, '\0'));

    EXPECT_FALSE(write("REGF0", floatBytes(1), Type::DWordType));
    // Told by the listener: the line itself is well.
    EXPECT_FALSE(driver.hasError());
    EXPECT_FALSE(write("JUDGE_ASCII", "\x01"));
}

TEST_F(Handy2kLine, RecordsSplitAcrossReadsAreTakenWhole)
{
    // Long after the last ACK: the controller answers none, so the wait
    // for the next bytes is a whole time-out again.
    ASSERT_NO_FATAL_FAILURE(store());
    ::usleep(500 * 1000);
    const QByteArray frame = handyFrame(handyText("010212345678231231235959N 42 1 1 1"));
    for (int at = 0; at < frame.size(); at += 10) {
        ASSERT_TRUE(controller.device().send(frame.mid(at, 10)));
        ::usleep(40 * 1000);
    }
    EXPECT_EQ(controller.device().receive(1, 3000), ack);
    EXPECT_TRUE(waitUntil([&] { return firstNumber() == 42.0f; }));
    EXPECT_EQ(read("REGB2", Type::ByteType), "\x01");
}

// A record behind what the line adds before it: each is acknowledged and
// taken, however much came before it.
TEST_F(Handy2kLine, ARecordBehindStrayBytesOrNoiseIsTaken)
{
    QByteArray noise;
    for (int i = 0; i < 4000; ++i)
        noise += char((i * 37 + 17) & 0x7F);
    const struct
    {
        const char *what;
        QByteArray before;
        const char *text;
        float number;
    } cases[] = {
        {"a stray byte", QByteArray(1, '\0'), "010212345678231231235959O 21 1 1 1", 21.0f},
        {"a stray STX", QByteArray(1, '\x02'), "010212345678231231235959O 22 1 1 1", 22.0f},
        {"a 4000-byte noise burst", noise, "010212345678231231235959O 23 1 1 1", 23.0f},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(controller.device().send(c.before + handyFrame(handyText(c.text)))) << c.what;
        EXPECT_EQ(controller.device().receive(1, 3000), ack) << c.what;
        EXPECT_TRUE(waitUntil([&] { return firstNumber() == c.number; })) << c.what;
    }
}

// The controller sends nothing behind a frame before its answer: a span
// that frames as a record with a wrong sum but has more behind it is noise
// (any byte may lead a frame), and the record after it gets its ACK alone.
TEST_F(Handy2kLine, ADamagedFrameWithMoreBehindItGetsNoNak)
{
    QByteArray damaged = handyFrame(handyText());
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) + 1);
    ASSERT_TRUE(controller.device().send(damaged + "\x55"));
    ::usleep(50 * 1000);
    ASSERT_TRUE(controller.device().send(handyFrame(handyText("010212345678231231235959O 24 1 1 1"))));
    EXPECT_EQ(controller.device().receive(1, 3000), ack);
    EXPECT_TRUE(waitUntil([&] { return firstNumber() == 24.0f; }));
    EXPECT_TRUE(controller.device().receive(1, 300).isEmpty());
}

// Two results alternate while the panel reads: every read is one of them
// whole, never part of each.
TEST_F(Handy2kLine, NoHalfRecordIsEverRead)
{
    const QByteArray first = handyFrame(handyText("010111111111111111111111O 1 1 1 1"));
    const QByteArray second = handyFrame(handyText("020222222222222222222222N 2 2 2 2"));
    const QByteArray firstValues = floatBytes(1) + floatBytes(1) + floatBytes(1) + floatBytes(1);
    const QByteArray secondValues = floatBytes(2) + floatBytes(2) + floatBytes(2) + floatBytes(2);
    std::atomic<bool> pushing{true};
    std::atomic<bool> bothSeen{false};
    // At least 30 records; more, for a while, until the reader has seen
    // both, as a loaded machine may starve the reader through the first.
    std::thread pusher([&] {
        QElapsedTimer pushed;
        pushed.start();
        for (int i = 0; i < 30 || (!bothSeen && !pushed.hasExpired(10000)); ++i) {
            controller.device().send(i % 2 ? second : first);
            controller.device().receive(1, 1000);
        }
        pushing = false;
    });
    QSet<QByteArray> seen;
    while (pushing) {
        const QByteArray values = read("REGF0", Type::DWordType, 4);
        if (values == QByteArray(16, '\0'))
            continue;
        EXPECT_TRUE(values == firstValues || values == secondValues) << values.toHex().constData();
        seen.insert(values);
        bothSeen = seen.size() == 2;
    }
    pusher.join();
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(Handy2kLine, TheControllerGoneAndBackResumesWithItsNextRecord)
{
    ASSERT_NO_FATAL_FAILURE(store());
    ASSERT_TRUE(controller.device().send(handyFrame(handyText()).left(25)));
    EXPECT_TRUE(errorIs("packet loss or invalid packet"));
    // Gone for a while: nothing comes, nothing is read.
    QElapsedTimer gone;
    gone.start();
    while (!gone.hasExpired(1000))
        EXPECT_TRUE(read("REGF0", Type::DWordType).isEmpty());

    ASSERT_TRUE(controller.device().send(handyFrame(handyText("010212345678240101000000O 8.5 1 1 1"))));
    EXPECT_EQ(controller.device().receive(1, 3000), ack);
    const QByteArray back = floatBytes(8.5f);
    EXPECT_TRUE(waitUntil([&] {
        const QByteArray value = read("REGF0", Type::DWordType);
        EXPECT_TRUE(value.isEmpty() || value == back) << value.toHex().constData();
        return value == back;
    }));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(Handy2kLine, TheListenerStopsWithTheLinkAndStartsAgainAfterAReconnect)
{
    ASSERT_NO_FATAL_FAILURE(store());
    const int listening = threadCount();
    QElapsedTimer stopping;
    stopping.start();
    channel->disconnect();
    EXPECT_LT(stopping.elapsed(), 2000);
    EXPECT_TRUE(threadEnds(listening));
    // No listener: the driver's own state, and nobody answers.
    EXPECT_FALSE(driver.hasError());
    EXPECT_FALSE(write("NOWHERE", "\x01"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid writing address: NOWHERE"));
    ASSERT_TRUE(controller.device().send(handyFrame(handyText("010212345678240101000000O 5 1 1 1"))));
    EXPECT_TRUE(controller.device().receive(1, 800).isEmpty());

    ASSERT_TRUE(channel->connect());
    // The next access starts a listener, which may still find the record
    // pushed while the line was closed.
    EXPECT_EQ(read("DIRTY", Type::BitType).size(), 1);
    const QByteArray late = controller.device().receive(1, 1000);
    EXPECT_TRUE(late.isEmpty() || late == ack) << late.toHex().constData();
    ASSERT_NO_FATAL_FAILURE(store(handyText("010212345678240202000000O 6 1 1 1")));
    EXPECT_FLOAT_EQ(firstNumber(), 6.0f);
}

TEST_F(Handy2kLine, RemovingTheLinkEndsTheListenerWithinTheTimeout)
{
    ASSERT_NO_FATAL_FAILURE(store());
    const int listening = threadCount();
    QElapsedTimer removing;
    removing.start();
    channel.reset();
    EXPECT_LT(removing.elapsed(), 2000);
    EXPECT_TRUE(threadEnds(listening));

    // A new link on the same line gets a new listener.
    ASSERT_NO_FATAL_FAILURE(openChannel());
    ASSERT_NO_FATAL_FAILURE(store(handyText("010212345678240303000000O 9 1 1 1")));
    EXPECT_FLOAT_EQ(firstNumber(), 9.0f);
}

TEST_F(Handy2kLine, TheDriverEndsWithinTheTimeoutWhileListening)
{
    // The fixture's driver lets go of the line first.
    const int withFixtureListener = threadCount();
    channel->disconnect();
    ASSERT_TRUE(threadEnds(withFixtureListener));
    ASSERT_TRUE(channel->connect());
    const int idle = withFixtureListener - 1;
    auto other = std::make_unique<DriverHandy2kType4>();
    EXPECT_EQ(other->read(channel.get(), driverCommand("DIRTY", Type::BitType)).size(), 1);
    EXPECT_EQ(threadCount(), idle + 1);
    QElapsedTimer ending;
    ending.start();
    other.reset();
    EXPECT_LT(ending.elapsed(), 2000);
    EXPECT_TRUE(threadEnds(idle + 1));
}
