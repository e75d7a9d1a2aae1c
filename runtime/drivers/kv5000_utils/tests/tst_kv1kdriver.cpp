// The KV-1000 driver on a scripted port: device strings, the lines each
// request sends inside its connection, replies taken as their known length
// (head, then rest), the error texts, and the requests refused before
// anything is sent.
#include "communicatorcommand.h"
#include "driverkv1k.h"
#include "kvunitchannel.h"

#include <gtest/gtest.h>

namespace {

using T = CommunicatorCommand::DataType;

const char openPort[] = "CR\r\n";

// A port that opens and releases connections.
struct Port
{
    Port()
    {
        channel.answer("CR\r\n", {"CC\r\n"});
        channel.answer("CQ\r\n", {"CF\r\n"});
    }
    KvUnitChannel channel;
    DriverKv1k driver;
};

} // namespace

TEST(Kv1kDriver, AddressesBecomeDeviceStringsOfTheirWidth)
{
    const struct { const char *address; const char *device; } cases[] = {
        {"DM5", "DM00005"}, {"T5", "T0005"},   {"C12", "C0012"},   {"TM7", "TM007"},  {"Z3", "Z03"},
        {"CM5", "CM00005"}, {"CR5", "CR0005"}, {"LR5", "LR00005"}, {"AT3", "AT3"},    {"CTC3", "CTC3"},
        {"TC5", "TC5"},     {"VM5", "VM5"},    {"TS5", "T0005"},   {"CS12", "C0012"}, {"R105", "00105"},
        {"R00105", "00105"}, {"PCTC2", "CTC2"}, {"dm100", "dm00100"}, {"DM12345", "DM12345"},
    };
    for (const auto &c : cases) {
        QByteArray device;
        EXPECT_TRUE(kv1kNormalizeAddress(QLatin1String(c.address), device)) << c.address;
        EXPECT_EQ(device, QByteArray(c.device)) << c.address;
    }
    // Not letters then digits; a relay of more than five digits; a device
    // string of more than seven characters.
    for (const char *refused : {"DM", "DM1A", "DM 1", "5", "R123456", "DM123456", "TM12345678", ""}) {
        QByteArray device;
        EXPECT_FALSE(kv1kNormalizeAddress(QLatin1String(refused), device)) << refused;
    }
}

TEST(Kv1kDriver, ReadsTakeTheirRepliesAsTheLengthTheyMustHave)
{
    struct Case
    {
        const char *address; T type; int length;
        const char *request; const char *reply; QList<int> reads; const char *bytes;
    };
    const char *triple = "1,0000000005,0000000010\r\n";
    const Case cases[] = {
        {"DM100", T::WordType, 2, "RDS DM00100 2\r\n", "01000 00002\r\n", {4, 4, 9, 4}, "e8030200"},
        {"DM100", T::DWordType, 1, "RDS DM00100 2\r\n", "01000 00002\r\n", {4, 4, 9, 4}, "e8030200"},
        {"DM100", T::ByteType, 1, "RDS DM00100 1\r\n", "00258\r\n", {4, 4, 3, 4}, "02"},
        {"DM100", T::BlockType, 3, "RDS DM00100 2\r\n", "16706 00067\r\n", {4, 4, 9, 4}, "424143"},
        {"Z3", T::WordType, 1, "RDS Z03 1\r\n", "65535\r\n", {4, 4, 3, 4}, "ffff"},
        {"AT3", T::DWordType, 1, "RDS AT3 1\r\n", "0000000042\r\n", {4, 4, 8, 4}, "2a000000"},
        {"AT3", T::WordType, 1, "RDS AT3 1\r\n", "0000000042\r\n", {4, 4, 8, 4}, "2a00"},
        {"TS5", T::DWordType, 1, "RDS T0005 1\r\n", triple, {4, 4, 21, 4}, "0a000000"},
        {"T5", T::DWordType, 1, "RDS T0005 1\r\n", triple, {4, 4, 21, 4}, "05000000"},
        {"CS12", T::DWordType, 1, "RDS C0012 1\r\n", triple, {4, 4, 21, 4}, "0a000000"},
        {"PCTC2", T::DWordType, 1, "RDS CTC2 1\r\n", triple, {4, 4, 21, 4}, "0a000000"},
        {"TC5", T::WordType, 1, "RDS TC5 1\r\n", triple, {4, 4, 21, 4}, "0500"},
        {"R100", T::BitRunType, 3, "RDS 00100 3\r\n", "1 0 1\r\n", {4, 4, 3, 4}, "010001"},
        {"R100", T::BitType, 1, "RDS 00100 1\r\n", "1\r\n", {4, 3, 4}, "01"},
        {"T5", T::BitRunType, 2, "RDS T0005 2\r\n", "1,0000000005,0000000010 0,0000000000,0000000010\r\n",
         {4, 4, 45, 4}, "0100"},
        {"CTC1", T::BitType, 1, "RDS CTC1 1\r\n", triple, {4, 4, 21, 4}, "01"},
    };
    for (const Case &c : cases) {
        Port port;
        port.channel.answer(c.request, {c.reply});
        const QByteArray result = port.driver.read(&port.channel, driverCommand(c.address, c.type, c.length));
        EXPECT_FALSE(port.driver.hasError()) << c.address << ": " << qPrintable(port.driver.getLastError());
        EXPECT_EQ(result.toHex(), QByteArray(c.bytes)) << c.address;
        EXPECT_EQ(port.channel.sent, kvConnections(openPort, {c.request})) << c.address;
        EXPECT_EQ(port.channel.reads, c.reads) << c.address;
    }
}

TEST(Kv1kDriver, WritesSendTheirLinesAndEveryBitGetsAConnectionOfItsOwn)
{
    struct Case { const char *address; T type; QByteArray data; QList<QByteArray> sent; };
    const Case cases[] = {
        {"DM100", T::WordType, QByteArray("\xE8\x03\x02\x00", 4), kvConnections(openPort, {"WRS DM00100 2 01000 00002\r\n"})},
        {"DM100", T::ByteType, QByteArray("\x34", 1), kvConnections(openPort, {"WRS DM00100 1 00052\r\n"})},
        {"TS5", T::DWordType, QByteArray("\xE8\x03\x00\x00", 4), kvConnections(openPort, {"WSS T0005 1 0000001000\r\n"})},
        {"PCTC2", T::DWordType, QByteArray("\xF4\x01\x00\x00", 4), kvConnections(openPort, {"WSS CTC2 1 0000000500\r\n"})},
        {"TC5", T::DWordType, QByteArray("\xE8\x03\x00\x00", 4), kvConnections(openPort, {"WRS TC5 1 0000001000\r\n"})},
        {"R00114", T::BitRunType, QByteArray("\x01\x01\x01", 3),
         kvConnections(openPort, {"ST 00114\r\n", "ST 00115\r\n", "ST 00200\r\n"})},
        {"MR1514", T::BitRunType, QByteArray("\x00\x01\x00", 3),
         kvConnections(openPort, {"RS MR01514\r\n", "ST MR01515\r\n", "RS MR01600\r\n"})},
        {"T5", T::BitType, QByteArray("\x01", 1), kvConnections(openPort, {"ST T0005\r\n"})},
        {"C12", T::BitRunType, QByteArray("\x01\x00", 2), kvConnections(openPort, {"ST C0012\r\n", "RS C0013\r\n"})},
        {"CTC1", T::BitType, QByteArray("\x01", 1), kvConnections(openPort, {"ST CTC1\r\n"})},
        {"CR105", T::BitType, QByteArray("\x01", 1), kvConnections(openPort, {"ST CR0105\r\n"})},
        {"LR105", T::BitType, QByteArray("\x00", 1), kvConnections(openPort, {"RS LR00105\r\n"})},
    };
    for (const Case &c : cases) {
        Port port;
        for (const QByteArray &line : c.sent)
            if (!line.startsWith("C"))
                port.channel.answer(line, {"OK\r\n"});
        EXPECT_TRUE(port.driver.write(&port.channel, driverCommand(c.address, c.type, c.data.size()), c.data))
            << c.address << ": " << qPrintable(port.driver.getLastError());
        EXPECT_EQ(port.channel.sent, c.sent) << c.address;
    }
}

TEST(Kv1kDriver, FailuresGiveThePartsTextsAndReleaseOnlyAfterAnErrorReply)
{
    struct Case
    {
        const char *name;
        CommunicatorCommand command;
        bool write;
        QPair<QByteArray, QByteArray> answer;
        const char *error;
        QList<QByteArray> sent;
    };
    const Case cases[] = {
        // The LF after the three bytes is read before the release.
        {"error to a one-bit read",
         driverCommand("R100", T::BitType),
         false,
         {"RDS 00100 1\r\n", "E1\r\n"},
         "Response During an Error:E1\r",
         kvConnections(openPort, {"RDS 00100 1\r\n"})},
        {"error to a read",
         driverCommand("DM0", T::WordType),
         false,
         {"RDS DM00000 1\r\n", "E1\r\n"},
         "Response During an Error:E1\r\n",
         kvConnections(openPort, {"RDS DM00000 1\r\n"})},
        {"one byte short",
         driverCommand("DM0", T::WordType, 2),
         false,
         {"RDS DM00000 2\r\n", "01000 0000\r\n"},
         "packet loss",
         kvLines({"CR\r\n", "RDS DM00000 2\r\n"})},
        {"silent read",
         driverCommand("DM0", T::WordType),
         false,
         {},
         "packet loss",
         kvLines({"CR\r\n", "RDS DM00000 1\r\n"})},
        {"bytes not in their form",
         driverCommand("DM0", T::ByteType),
         false,
         {"RDS DM00000 1\r\n", "0100A\r\n"},
         "invalid response:",
         kvLines({"CR\r\n", "RDS DM00000 1\r\n"})},
        {"words not in their form",
         driverCommand("DM0", T::WordType),
         false,
         {"RDS DM00000 1\r\n", "0100A\r\n"},
         "invalid response",
         kvLines({"CR\r\n", "RDS DM00000 1\r\n"})},
        {"double words not in their form",
         driverCommand("DM0", T::DWordType),
         false,
         {"RDS DM00000 2\r\n", "01000,00002\r\n"},
         "invalid response1",
         kvLines({"CR\r\n", "RDS DM00000 2\r\n"})},
        {"trimmer not in its form",
         driverCommand("AT1", T::DWordType),
         false,
         {"RDS AT1 1\r\n", "000000004A\r\n"},
         "invalid response2",
         kvLines({"CR\r\n", "RDS AT1 1\r\n"})},
        {"timer not in its form",
         driverCommand("T1", T::DWordType),
         false,
         {"RDS T0001 1\r\n", "1,0000000005;0000000010\r\n"},
         "invalid response3",
         kvLines({"CR\r\n", "RDS T0001 1\r\n"})},
        {"bits not in their form",
         driverCommand("R100", T::BitRunType, 2),
         false,
         {"RDS 00100 2\r\n", "1,0\r\n"},
         "invalid response2",
         kvLines({"CR\r\n", "RDS 00100 2\r\n"})},
        {"write refused",
         driverCommand("DM0", T::WordType),
         true,
         {"WRS DM00000 1 00001\r\n", "E4\r\n"},
         "Response During an Error:E4\r\n",
         kvConnections(openPort, {"WRS DM00000 1 00001\r\n"})},
        // A write counts on "OK" only: of "E12" the first four bytes are no acknowledge.
        {"write answered E12",
         driverCommand("DM0", T::WordType),
         true,
         {"WRS DM00000 1 00001\r\n", "E12\r\n"},
         "invalid response E12\r",
         kvLines({"CR\r\n", "WRS DM00000 1 00001\r\n"})},
        {"bit not acknowledged",
         driverCommand("T0", T::BitType),
         true,
         {"ST T0000\r\n", "NG\r\n"},
         "invalid response",
         kvLines({"CR\r\n", "ST T0000\r\n"})},
        {"silent bit write",
         driverCommand("T0", T::BitType),
         true,
         {},
         "packet loss",
         kvLines({"CR\r\n", "ST T0000\r\n"})},
    };
    for (const Case &c : cases) {
        Port port;
        if (!c.answer.first.isEmpty())
            port.channel.answer(c.answer.first, {c.answer.second});
        const QByteArray data = QByteArray("\x01\x00", 2).left(c.command.dataType == T::BitType ? 1 : 2);
        EXPECT_EQ(failureOf(port.driver, &port.channel, c.command, c.write, data), QLatin1String(c.error)) << c.name;
        EXPECT_EQ(port.channel.sent, c.sent) << c.name;
    }
}

TEST(Kv1kDriver, TheConnectionAndItsReleaseMustBeAnsweredAsAsked)
{
    struct Case { const char *name; QList<QByteArray> cc; QList<QByteArray> cf; const char *error; int sent; };
    const Case cases[] = {
        {"no CC", {""}, {"CF\r\n"}, "packet loss", 1},
        {"CC cut", {"CC\r"}, {"CF\r\n"}, "packet loss", 1},
        {"error to CR", {"E1\r\n"}, {"CF\r\n"}, "Response During an Error:E1\r\n", 1},
        {"something else to CR", {"CF\r\n"}, {"CF\r\n"}, "invalid response", 1},
        {"no CF", {"CC\r\n"}, {""}, "packet loss", 3},
        {"error to CQ", {"CC\r\n"}, {"E2\r\n"}, "Response During an Error:E2\r\n", 3},
    };
    for (const Case &c : cases) {
        Port port;
        port.channel.answer("CR\r\n", c.cc);
        port.channel.answer("CQ\r\n", c.cf);
        port.channel.answer("RDS DM00100 1\r\n", {"01234\r\n"});
        EXPECT_TRUE(port.driver.read(&port.channel, driverCommand("DM100", T::WordType)).isEmpty()) << c.name;
        EXPECT_EQ(port.driver.getLastError(), QLatin1String(c.error)) << c.name;
        EXPECT_EQ(port.channel.sent.size(), c.sent) << c.name;
    }
}

TEST(Kv1kDriver, ASilentPortIsAskedOncePerAttemptAndValuesResumeAfterwards)
{
    KvUnitChannel channel;
    channel.setRetryTimes(3);
    DriverKv1k driver;
    EXPECT_TRUE(driver.read(&channel, driverCommand("DM100", T::WordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("packet loss"));
    EXPECT_EQ(channel.sent, kvLines({"CR\r\n", "CR\r\n", "CR\r\n", "CR\r\n"}));

    // The first attempt's reply comes cut, the second whole.
    channel.answer("CR\r\n", {"CC\r\n"});
    channel.answer("CQ\r\n", {"CF\r\n"});
    channel.answer("RDS DM00100 1\r\n", {"0123", "01234\r\n"});
    EXPECT_EQ(driver.read(&channel, driverCommand("DM100", T::WordType)).toHex(), QByteArray("d204"));
    EXPECT_FALSE(driver.hasError());
}

TEST(Kv1kDriver, RequestsThePortCannotBeAskedFailWithNothingSent)
{
    struct Case { const char *name; CommunicatorCommand command; bool write; QByteArray data; const char *error; };
    const Case cases[] = {
        {"value write to CTC", driverCommand("CTC1", T::DWordType), true, QByteArray(4, '\1'),
         "can't write word to CTC1"},
        {"not letters then digits", driverCommand("DM1A", T::WordType), false, {}, "read DM1A: invalid address"},
        {"relay of six digits", driverCommand("R100000", T::BitType), false, {}, "read R100000: invalid address"},
        // 256 words take 6 × 256 + 1 bytes: within the receive buffer; 257 do not.
        {"reply too long", driverCommand("DM0", T::WordType, 257), false, {}, "read DM0: request too long"},
        {"bits too many", driverCommand("R0", T::BitRunType, 769), false, {}, "read R0: request too long"},
        {"write too long", driverCommand("DM0", T::WordType, 300), true, QByteArray(600, '\1'),
         "write DM0: request too long"},
        {"no data", driverCommand("DM0", T::WordType), true, {}, "write DM0: invalid length"},
        {"bit of no device the port sets", driverCommand("X5", T::BitType), true, QByteArray(1, '\1'),
         "write X5: invalid address"},
        {"a line in a bit address", driverCommand("T5\r\nST", T::BitType), true, QByteArray(1, '\1'),
         "write T5\r\nST: invalid address"},
    };
    for (const Case &c : cases) {
        KvUnitChannel channel;
        channel.setRetryTimes(3);
        channel.answer("CR\r\n", {"CC\r\n"});
        DriverKv1k driver;
        EXPECT_EQ(failureOf(driver, &channel, c.command, c.write, c.data), QLatin1String(c.error)) << c.name;
        EXPECT_TRUE(channel.sent.isEmpty()) << c.name << ": " << channel.sent.value(0).constData();
    }
    // 256 words are asked for.
    Port port;
    port.channel.answer("RDS DM00000 256\r\n", {QByteArray("00001 ").repeated(255) + "00001\r\n"});
    EXPECT_EQ(port.driver.read(&port.channel, driverCommand("DM0", T::WordType, 256)).size(), 512)
        << qPrintable(port.driver.getLastError());
}
