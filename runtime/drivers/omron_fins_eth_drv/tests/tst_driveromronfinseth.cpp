// The FINS Ethernet driver on a scripted line: the node address exchange and
// SIDs, the requests each address and data type make, the byte layout handed
// over, the reply checks in their order with their texts, what closes the
// channel, and the commands refused before sending.
#include "driveromronfinseth.h"
#include "driversetting.h"
#include "finsreplies.h"


#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A PLC at the end of a scripted line: it assigns node 5 and is node 1,
// answers every read with `readData` and every write with end code 0;
// `change` may alter or replace a reply.
struct Plc
{
    // The responder captures `this`, so a Plc must stay where it was built and not be copied. It
    // reads the members when a request arrives, which lets a test set nodes, data or `change`
    // after construction and swap them between two calls.
    Plc()
    {
        line.setResponder([this](const QByteArray &request) {
            QByteArray reply;
            if (isNodeAddressRequest(request))
                reply = nodeAddressReply(client, server);
            else
                reply = finsReply(request, 0, finsFields(request).subCommand == 1 ? readData : QByteArray());
            // `change` sees node address replies as well as memory replies, so a test that wants
            // to spoil just one kind has to tell them apart by the request. An empty array stands
            // for a PLC that stays silent.
            return change ? change(request, reply) : reply;
        });
    }

    // The memory area requests sent, node address requests left out.
    QList<FinsRequestFields> requests() const
    {
        // Built anew from the sent frames on each call, in sending order, so index 0 is the first
        // memory request even though a node exchange went out before it.
        QList<FinsRequestFields> found;
        for (const QByteArray &frame : line.sent)
            if (!isNodeAddressRequest(frame))
                found << finsFields(frame);
        return found;
    }
    int nodeRequests() const
    {
        return int(std::count_if(line.sent.begin(), line.sent.end(), isNodeAddressRequest));
    }

    FinsLine line;
    quint32 client = 5;
    quint32 server = 1;
    QByteArray readData;
    std::function<QByteArray(const QByteArray &request, const QByteArray &reply)> change;
};

TEST(DriverOmronFinsEth, TheFirstRequestFollowsTheNodeExchangeAndCarriesSid1)
{
    Plc plc;
    plc.client = 0x21;
    plc.server = 0x0A;
    plc.readData = hex("1234");
    DriverOmronFinsEth driver;
    // The PLC sends 12 34, high byte first; the driver hands over host order, low byte first,
    // hence 3412.
    EXPECT_EQ(driver.read(&plc.line, command("D100", CommunicatorCommand::WordType)).toHex(), QByteArray("3412"));
    EXPECT_EQ(driver.read(&plc.line, command("D100", CommunicatorCommand::WordType)).toHex(), QByteArray("3412"));
    // One node exchange and two reads: the second read reuses both the connection and the nodes.
    ASSERT_EQ(plc.line.sent.size(), 3);
    // "FINS", length 12 (command, error code and one node number of 4 bytes each), command 0,
    // error code 0, and client node 0, which leaves the choice of node to the PLC.
    EXPECT_EQ(plc.line.sent.at(0).toHex(), QByteArray("46494e530000000c000000000000000000000000"));
    EXPECT_EQ(plc.line.connects, 1);
    const auto requests = plc.requests();
    EXPECT_EQ(requests.at(0).sid, 1);
    EXPECT_EQ(requests.at(1).sid, 2);
    EXPECT_EQ(requests.at(0).destinationNode, 0x0A);
    EXPECT_EQ(requests.at(0).sourceNode, 0x21);
    EXPECT_FALSE(driver.hasError());
}

// The SID is one byte and starts at 1, so request index 254 carries 255, index 255 carries 0 and
// index 256 carries 1. SID 0 is an ordinary value: reaching it neither fails the read nor starts a
// new node exchange.
TEST(DriverOmronFinsEth, TheSidWrapsFrom255To0)
{
    Plc plc;
    plc.readData = hex("0000");
    DriverOmronFinsEth driver;
    for (int i = 0; i < 257; ++i)
        ASSERT_FALSE(driver.read(&plc.line, command("D0", CommunicatorCommand::WordType)).isEmpty()) << i;
    const auto requests = plc.requests();
    EXPECT_EQ(requests.at(254).sid, 255);
    EXPECT_EQ(requests.at(255).sid, 0);
    EXPECT_EQ(requests.at(256).sid, 1);
    EXPECT_EQ(plc.nodeRequests(), 1);
}

TEST(DriverOmronFinsEth, ReadsByAddressAndDataType)
{
    // The last two digits of a bit address are the bit, those before them the word: D10015 is bit
    // 15 of word 100. Three bits from there reach into word 101, so two words are read. From 8000
    // and 0003 come the bits 1, 1, 1, packed lowest first into 07; from 0000 and 0002 come 0, 0,
    // 1, packed into 04.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        // What follows the end code, in the PLC's order. Flags come as one byte each and a nonzero
        // byte counts as set, so ff gives 1; ten flags with the first, third and tenth set pack
        // into 05 02.
        const char *plcData;
        // Bit reads of word memory use the word area (0x82 for D), not the bit area that writes
        // use. The bank of an E address is part of the code: E2 gives 0xA2, while E10 gives 0x60
        // and E18 gives 0x68.
        int area;
        // The number plus the offset of its kind: counters start at 0x8000 (C5 is 0x8005), index
        // registers at 0x0100 (IR2 is 0x0102), data registers at 0x0200 (DR3 is 0x0203).
        int address_;
        // Counted in units of the area, rounded up: 3 bytes from D100 need 2 words, 5 bytes from
        // IR0 need 2 registers of 4 bytes, and 10 timer flags are 10.
        int count;
        // Host order, low byte first. For a double word the first PLC word is the low half: 0001
        // 0002 is 0x00020001 and so 01 00 02 00.
        const char *values;
    } cases[] = {
        // Bit 15 of DM 100 and bits 0 and 1 of DM 101.
        {"D10015", CommunicatorCommand::BitType, 3, "80000003", 0x82, 100, 2, "07"},
        {"D10015", CommunicatorCommand::BitRunType, 3, "00000002", 0x82, 100, 2, "04"},
        {"CIO100", CommunicatorCommand::BitType, 1, "0001", 0xB0, 1, 1, "01"},
        // Ten timer completion flags, one byte each.
        {"TS5", CommunicatorCommand::BitRunType, 10, "01000100000000000001", 0x09, 5, 10, "0502"},
        {"CS5", CommunicatorCommand::BitType, 1, "ff", 0x09, 0x8005, 1, "01"},
        {"TK2", CommunicatorCommand::BitType, 2, "0001", 0x06, 2, 2, "02"},
        // Index registers: the low word, or the whole register.
        {"IR2", CommunicatorCommand::WordType, 1, "11223344", 0xDC, 0x0102, 1, "4433"},
        {"IR2", CommunicatorCommand::DWordType, 1, "11223344", 0xDC, 0x0102, 1, "44332211"},
        {"IR0", CommunicatorCommand::ByteType, 5, "1122334455667788", 0xDC, 0x0100, 2, "4433221188"},
        {"E2_100", CommunicatorCommand::WordType, 1, "0102", 0xA2, 100, 1, "0201"},
        {"E10_5", CommunicatorCommand::WordType, 1, "0102", 0x60, 5, 1, "0201"},
        {"e10_5", CommunicatorCommand::WordType, 1, "0102", 0x60, 5, 1, "0201"},
        {"E18_5", CommunicatorCommand::WordType, 1, "0102", 0x68, 5, 1, "0201"},
        {"E0_1503", CommunicatorCommand::BitType, 1, "0008", 0xA0, 15, 1, "01"},
        {"EM7", CommunicatorCommand::WordType, 1, "0102", 0x98, 7, 1, "0201"},
        // Low byte of 100, its high byte and the low byte of 101.
        {"D100", CommunicatorCommand::ByteType, 3, "aabbccdd", 0x82, 100, 2, "bbaadd"},
        {"D100", CommunicatorCommand::DWordType, 1, "00010002", 0x82, 100, 2, "01000200"},
        {"C5", CommunicatorCommand::WordType, 1, "0009", 0x89, 0x8005, 1, "0900"},
        {"T5", CommunicatorCommand::WordType, 1, "0009", 0x89, 5, 1, "0900"},
        {"DR3", CommunicatorCommand::WordType, 1, "0009", 0xBC, 0x0203, 1, "0900"},
        {"W3", CommunicatorCommand::WordType, 2, "00090008", 0xB1, 3, 2, "09000800"},
        {"H3", CommunicatorCommand::WordType, 1, "0009", 0xB2, 3, 1, "0900"},
        {"A3", CommunicatorCommand::WordType, 1, "0009", 0xB3, 3, 1, "0900"},
        {"cio10", CommunicatorCommand::WordType, 1, "0009", 0xB0, 10, 1, "0900"},
    };
    for (const auto &c : cases) {
        // A new PLC and driver for each row, so that no nodes, SID or error carries over from the
        // row before.
        Plc plc;
        plc.readData = hex(c.plcData);
        DriverOmronFinsEth driver;
        EXPECT_EQ(driver.read(&plc.line, command(c.address, c.type, c.length)).toHex(), QByteArray(c.values))
            << c.address << " " << c.type;
        EXPECT_FALSE(driver.hasError()) << c.address << ": " << qPrintable(driver.getLastError());
        ASSERT_EQ(plc.requests().size(), 1) << c.address;
        const FinsRequestFields sent = plc.requests().first();
        EXPECT_EQ(sent.subCommand, 1) << c.address;
        EXPECT_EQ(sent.area, c.area) << c.address;
        EXPECT_EQ(sent.address, c.address_) << c.address;
        // Even a read that starts at bit 15 asks from bit 0, because whole words are fetched and
        // the wanted bits are picked out of the reply.
        EXPECT_EQ(sent.bit, 0) << c.address;
        EXPECT_EQ(sent.count, c.count) << c.address;
    }
}

TEST(DriverOmronFinsEth, WritesByAddressAndDataType)
{
    // Words are swapped into the PLC's order: 3b 2a goes out as 2a 3b. An index register takes 4
    // bytes whatever the type, so a word written to IR2 sends zeros for the upper half and clears
    // it.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *value;
        // Bit writes go to the bit area of the memory (0x02 for D, where words use 0x82), so the
        // neighbouring bits of the word need not be read and written back.
        int area;
        int address_;
        // Where the run of bits starts. Three bits from D10015 send bit 15 and count 3, and the
        // PLC carries on into word 101.
        int bit;
        // One byte per bit for bit writes: the packed value 05 with 3 bits becomes 01 00 01.
        const char *sentData;
    } cases[] = {
        {"D100", CommunicatorCommand::WordType, 1, "3b2a", 0x82, 100, 0, "2a3b"},
        {"C5", CommunicatorCommand::WordType, 1, "0100", 0x89, 0x8005, 0, "0001"},
        {"DR3", CommunicatorCommand::WordType, 1, "0100", 0xBC, 0x0203, 0, "0001"},
        {"CIO10", CommunicatorCommand::WordType, 1, "0100", 0xB0, 10, 0, "0001"},
        {"T7", CommunicatorCommand::WordType, 1, "0100", 0x89, 7, 0, "0001"},
        // The first word of a double word is its low half.
        {"D100", CommunicatorCommand::DWordType, 1, "44332211", 0x82, 100, 0, "33441122"},
        // An odd byte count clears the high byte of the last word.
        {"D100", CommunicatorCommand::ByteType, 3, "aabbcc", 0x82, 100, 0, "bbaa00cc"},
        {"E2_100", CommunicatorCommand::WordType, 1, "0100", 0xA2, 100, 0, "0001"},
        {"E11_100", CommunicatorCommand::WordType, 1, "0100", 0x61, 100, 0, "0001"},
        {"IR2", CommunicatorCommand::DWordType, 1, "44332211", 0xDC, 0x0102, 0, "11223344"},
        {"IR2", CommunicatorCommand::WordType, 1, "4433", 0xDC, 0x0102, 0, "00003344"},
        {"D10015", CommunicatorCommand::BitType, 1, "01", 0x02, 100, 15, "01"},
        {"D10015", CommunicatorCommand::BitRunType, 3, "05", 0x02, 100, 15, "010001"},
        {"W312", CommunicatorCommand::BitType, 1, "00", 0x31, 3, 12, "00"},
        {"CIO0", CommunicatorCommand::BitType, 1, "01", 0x30, 0, 0, "01"},
        {"H1", CommunicatorCommand::BitType, 1, "01", 0x32, 0, 1, "01"},
        {"A1", CommunicatorCommand::BitType, 1, "01", 0x33, 0, 1, "01"},
        {"EM1", CommunicatorCommand::BitType, 1, "01", 0x0A, 0, 1, "01"},
        {"E2_515", CommunicatorCommand::BitType, 1, "01", 0x22, 5, 15, "01"},
        {"E10_515", CommunicatorCommand::BitType, 1, "01", 0xE0, 5, 15, "01"},
        // A bit value shorter than its bits counts the missing ones as 0.
        {"D0", CommunicatorCommand::BitRunType, 10, "ff", 0x02, 0, 0, "01010101010101010000"},
    };
    for (const auto &c : cases) {
        Plc plc;
        DriverOmronFinsEth driver;
        EXPECT_TRUE(driver.write(&plc.line, command(c.address, c.type, c.length), hex(c.value)))
            << c.address << ": " << qPrintable(driver.getLastError());
        ASSERT_EQ(plc.requests().size(), 1) << c.address;
        const FinsRequestFields sent = plc.requests().first();
        EXPECT_EQ(sent.subCommand, 2) << c.address;
        EXPECT_EQ(sent.area, c.area) << c.address;
        EXPECT_EQ(sent.address, c.address_) << c.address;
        EXPECT_EQ(sent.bit, c.bit) << c.address;
        EXPECT_EQ(sent.data.toHex(), QByteArray(c.sentData)) << c.address;
        // The size of one counted unit, which ties the count to the data sent: 4 bytes for an
        // index register, 1 for a bit, 2 for a word. Three bytes written to D100 make count 2 and
        // 4 data bytes. The type is looked at as well as the bit, since a bit write may start at
        // bit 0, as CIO0 does.
        const int elementBytes = sent.area == 0xDC ? 4 : sent.bit || c.type == CommunicatorCommand::BitType
                                                             || c.type == CommunicatorCommand::BitRunType
                                                         ? 1 : 2;
        EXPECT_EQ(sent.count * elementBytes, sent.data.size()) << c.address;
    }
}

// What a reply does to the call, the channel and the nodes.
struct ReplyCase
{
    const char *name;
    // Gets the request and the proper reply, as Plc::change does, and returns what the line
    // delivers instead.
    std::function<QByteArray(const QByteArray &request, const QByteArray &reply)> change;
    const char *error;
    // True when the driver itself must drop the connection after this reply. An end code alone
    // does not call for it, as the reply was well formed and belonged to the request.
    bool closes;
};

TEST(DriverOmronFinsEth, RepliesAreCheckedInOrder)
{
    // Overwrites bytes of a memory reply from offset `at` on and lets node address replies
    // through, so the failure falls on the read and not on the exchange before it. It keeps the
    // pointer `bytes`, not a copy, so pass string literals.
    const auto patch = [](int at, const char *bytes) {
        return [at, bytes](const QByteArray &request, const QByteArray &reply) {
            if (isNodeAddressRequest(request))
                return reply;
            QByteArray patched = reply;
            // Two hex digits make one byte, so "0401" replaces 2 bytes with 2 and the frame keeps
            // its size; only the patched field is wrong.
            patched.replace(at, int(strlen(bytes)) / 2, hex(bytes));
            return patched;
        };
    };
    // For replies that need another shape and not just other bytes: `make` builds one from the
    // request, and the PLC's usual reply is dropped.
    const auto memoryOnly = [](std::function<QByteArray(const QByteArray &)> make) {
        return [make](const QByteArray &request, const QByteArray &reply) {
            return isNodeAddressRequest(request) ? reply : make(request);
        };
    };
    // Offsets into the reply: 0 the magic, 4 the length, 12 the error code, 22 to 24 the source
    // network, node and unit, 25 the SID, 28 the end code. The length 0x7ed is 2029, one more than
    // FinsEthMaxReply; a length below 8 could not even cover command and error code.
    const ReplyCase cases[] = {
        {"end code", patch(28, "0401"), "read D100> end code = 0401H", false},
        {"error code", patch(12, "00000003"), "read D100> error code 03H", true},
        {"error code before source", patch(12, "00000021"), "read D100> error code 21H", true},
        {"source network", patch(22, "01"), "read D100> illegal source address", true},
        {"source node", patch(23, "02"), "read D100> illegal source address", true},
        {"source unit", patch(24, "10"), "read D100> illegal source address", true},
        {"source before SID", [](const QByteArray &request, const QByteArray &reply) {
             if (isNodeAddressRequest(request))
                 return reply;
             // Source node and SID are both wrong here; the text shows which check comes first.
             QByteArray patched = reply;
             patched[23] = char(9);
             patched[25] = char(77);
             return patched;
         }, "read D100> illegal source address", true},
        {"SID", patch(25, "4d"), "read D100> illegal SID", true},
        {"SID before end code", [](const QByteArray &request, const QByteArray &reply) {
             if (isNodeAddressRequest(request))
                 return reply;
             // With a wrong SID the end code belongs to some other request. Were it looked at
             // first, the read would report a foreign end code and keep the channel open.
             QByteArray patched = reply;
             patched[25] = char(77);
             patched[28] = char(1);
             return patched;
         }, "read D100> illegal SID", true},
        {"header", patch(0, "46494e54"), "read D100> invalid response header", true},
        {"too long", patch(4, "000007ed"), "read D100> invalid response frame length", true},
        {"length below 8", patch(4, "00000007"), "read D100> invalid response frame length", true},
        {"nothing", memoryOnly([](const QByteArray &) { return QByteArray(); }),
         "read D100> failed to receive packet> ", true},
        {"cut", memoryOnly([](const QByteArray &request) { return finsReply(request, 0, hex("0001")).left(31); }),
         "read D100> packet loss> ", true},
        {"cut header", memoryOnly([](const QByteArray &request) { return finsReply(request).left(10); }),
         "read D100> packet loss> ", true},
        // A whole packet whose data is shorter than the words asked.
        {"short data", memoryOnly([](const QByteArray &request) { return finsReply(request, 0, hex("0001")); }),
         "read D100> packet loss> ", true},
        {"no end code", memoryOnly([](const QByteArray &request) { return finsReply(request).left(28); }),
         "read D100> packet loss> ", true},
    };
    for (const ReplyCase &c : cases) {
        Plc plc;
        plc.readData = hex("00010002");
        plc.change = c.change;
        // No retries, so the error belongs to this one reply and a second attempt cannot hide it.
        plc.line.setRetryTimes(0);
        DriverOmronFinsEth driver;
        EXPECT_TRUE(driver.read(&plc.line, command("D100", CommunicatorCommand::WordType, 2)).isEmpty()) << c.name;
        EXPECT_TRUE(driver.hasError()) << c.name;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.name;
        EXPECT_EQ(plc.line.isConnected(), !c.closes) << c.name;

        // The next call asks for the nodes again only after a close.
        plc.change = nullptr;
        // With `change` empty the PLC answers properly again. The same driver must recover without
        // help, and the old error must be gone after a good read.
        EXPECT_EQ(driver.read(&plc.line, command("D100", CommunicatorCommand::WordType, 2)).toHex(),
                  QByteArray("01000200")) << c.name;
        EXPECT_FALSE(driver.hasError()) << c.name;
        EXPECT_EQ(plc.nodeRequests(), c.closes ? 2 : 1) << c.name;
    }
}

TEST(DriverOmronFinsEth, AReplyOfTheLongestLengthIsTaken)
{
    Plc plc;
    // The largest data a reply can hold: FinsEthMaxReply less the 30 bytes before the data, 2028 -
    // 30 = 1998 bytes or 999 words.
    plc.readData = QByteArray(1998, '\x11');
    DriverOmronFinsEth driver;
    EXPECT_EQ(driver.read(&plc.line, command("D0", CommunicatorCommand::WordType, 999)).size(), 1998);
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
}

// The PLC's end code is its answer, whatever its main code (the local
// node, destination node, controller and routing errors too, with or
// without the relay bit): not asked again, and the connection stays.
TEST(DriverOmronFinsEth, AnEndCodeIsNotAskedAgainAndKeepsTheConnection)
{
    const struct { int code; const char *text; } codes[] = {
        {0x0401, "0401"}, {0x0101, "0101"}, {0x0205, "0205"}, {0x0302, "0302"}, {0x0501, "0501"}, {0x8205, "8205"},
    };
    for (const auto &c : codes) {
        SCOPED_TRACE(c.text);
        Plc plc;
        // Leaves room for two more attempts, so a driver that retried on an end code would show up
        // in the request count below.
        plc.line.setRetryTimes(2);
        const int code = c.code;
        plc.change = [code](const QByteArray &request, const QByteArray &reply) {
            return isNodeAddressRequest(request) ? reply : finsReply(request, code);
        };
        DriverOmronFinsEth driver;
        EXPECT_TRUE(driver.read(&plc.line, command("D100", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read D100> end code = %1H").arg(QLatin1String(c.text)));
        // The error kind tells callers that the PLC turned down this address, as opposed to a
        // fault of the line.
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
        EXPECT_EQ(plc.requests().size(), 1);
        EXPECT_EQ(plc.nodeRequests(), 1);
        EXPECT_EQ(plc.line.disconnects, 0);
        EXPECT_FALSE(driver.write(&plc.line, command("D100", CommunicatorCommand::WordType), hex("0100")));
        EXPECT_EQ(driver.getLastError(), QStringLiteral("write D100> end code = %1H").arg(QLatin1String(c.text)));
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
        // The total for read and write together, so the write was sent once as well.
        EXPECT_EQ(plc.requests().size(), 2);
    }
}

// Its retries open no connection of their own: the next read does.
TEST(DriverOmronFinsEth, AWrongSidClosesAndTheNextReadExchangesNodesAgain)
{
    Plc plc;
    plc.line.setRetryTimes(1);
    plc.readData = hex("0007");
    int memoryReplies = 0;
    plc.change = [&](const QByteArray &request, const QByteArray &reply) {
        // The counter moves for memory requests only, because || stops at a node address request.
        // The first memory reply finds 0 and is spoiled; later ones pass unchanged.
        if (isNodeAddressRequest(request) || memoryReplies++)
            return reply;
        QByteArray wrong = reply;
        // Goes through uchar so that the sum is taken on 0 to 255 and narrowed to one byte: a SID
        // of 255 would become 0, still a mismatch.
        wrong[25] = char(uchar(wrong.at(25)) + 1);
        return wrong;
    };
    DriverOmronFinsEth driver;
    EXPECT_TRUE(driver.read(&plc.line, command("D100", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read D100> illegal SID"));
    EXPECT_EQ(plc.line.disconnects, 1);
    // One retry was allowed, yet the connection was opened once: the close ends the call, and a
    // retry does not reopen.
    EXPECT_EQ(plc.line.connects, 1);
    EXPECT_EQ(driver.read(&plc.line, command("D100", CommunicatorCommand::WordType)).toHex(), QByteArray("0700"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(plc.line.connects, 2);
    EXPECT_EQ(plc.nodeRequests(), 2);
    // The SID counts on across the reconnect, and the node exchange uses none: the spoiled read
    // had 1, this one has 2.
    EXPECT_EQ(plc.requests().at(1).sid, 2);
}

// Node 0 in a request to the PLC means "assign me one", so it cannot serve as an assigned address.
// The driver must refuse such a reply, forget the nodes and close, which makes the next read start
// with a new exchange.
TEST(DriverOmronFinsEth, ANodeZeroIsRefusedClosedAndAskedAgain)
{
    Plc plc;
    plc.line.setRetryTimes(1);
    plc.readData = hex("0007");
    int exchanges = 0;
    plc.change = [&](const QByteArray &request, const QByteArray &reply) {
        // Spoils the first exchange only; && keeps memory requests from moving the counter.
        if (isNodeAddressRequest(request) && exchanges++ == 0)
            return nodeAddressReply(0, 1);
        return reply;
    };
    DriverOmronFinsEth driver;
    // The read whose connection was closed ends; the next asks again.
    EXPECT_TRUE(driver.read(&plc.line, command("D100", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read D100> invalid node address"));
    EXPECT_EQ(plc.line.disconnects, 1);
    // The exchange failed, so the memory read itself was not sent.
    EXPECT_TRUE(plc.requests().isEmpty());
    EXPECT_EQ(driver.read(&plc.line, command("D100", CommunicatorCommand::WordType)).toHex(), QByteArray("0700"));
    ASSERT_EQ(plc.requests().size(), 1);
    EXPECT_EQ(plc.requests().first().sourceNode, 5);

    // Never a request from node 0: each read asks again, and fails.
    for (const QByteArray &assigned : {nodeAddressReply(5, 0), nodeAddressReply(0x100, 1), finsPacket(1, 0, {})}) {
        // Server node 0, a client node above 255, and a reply without any nodes. 0x100 matters
        // because requests carry the low 8 bits of a node: cut down, it would become node 0.
        Plc zero;
        zero.line.setRetryTimes(2);
        zero.change = [&](const QByteArray &request, const QByteArray &reply) {
            return isNodeAddressRequest(request) ? assigned : reply;
        };
        DriverOmronFinsEth fresh;
        EXPECT_TRUE(fresh.read(&zero.line, command("D100", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_EQ(fresh.getLastError(), QStringLiteral("read D100> invalid node address")) << assigned.toHex().constData();
        // One exchange per read in spite of two allowed retries; the second read below brings the
        // count to 2.
        EXPECT_EQ(zero.nodeRequests(), 1);
        EXPECT_TRUE(fresh.read(&zero.line, command("D100", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_EQ(zero.nodeRequests(), 2);
        EXPECT_TRUE(zero.requests().isEmpty());
    }
}

// A failure before the memory request, in connecting or in the exchange, ends the call at once.
// Retrying there would multiply the wait for a PLC that is not there.
TEST(DriverOmronFinsEth, FailedExchangesAndConnectsAreNotRetried)
{
    Plc plc;
    plc.line.setRetryTimes(3);
    plc.change = [](const QByteArray &request, const QByteArray &reply) {
        // The body holds the usable nodes 5 and 1, so only the error code makes this reply bad; it
        // has to be checked before the nodes are taken.
        return isNodeAddressRequest(request) ? finsPacket(1, 0x21, hex("0000000500000001")) : reply;
    };
    DriverOmronFinsEth driver;
    EXPECT_TRUE(driver.read(&plc.line, command("D100", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read D100> error code 21H"));
    EXPECT_EQ(plc.nodeRequests(), 1);
    EXPECT_FALSE(plc.line.isConnected());

    // The same driver on another line: its nodes were not set by the failed exchange, and the old
    // error must give way to the new one.
    Plc refusing;
    refusing.line.setRetryTimes(3);
    refusing.line.refuseConnect = true;
    EXPECT_FALSE(driver.write(&refusing.line, command("D100", CommunicatorCommand::WordType), hex("0100")));
    EXPECT_TRUE(driver.hasError());
    // The reason after "connect PLC>" is the channel's own getLastError().
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write D100> connect PLC>Connection refused"));
    EXPECT_EQ(refusing.line.connects, 1);
    EXPECT_TRUE(refusing.line.sent.isEmpty());
}

// The nodes are dropped when the driver closes the channel after a bad reply, but not when the
// channel is found closed. The next read then reconnects and sends its request with the nodes it
// has, without a new exchange.
TEST(DriverOmronFinsEth, AChannelThatClosedByItselfKeepsTheNodes)
{
    Plc plc;
    plc.readData = hex("0007");
    DriverOmronFinsEth driver;
    ASSERT_FALSE(driver.read(&plc.line, command("D1", CommunicatorCommand::WordType)).isEmpty());
    // Called on the line and not through the driver, which learns of it only when it next looks at
    // isConnected().
    plc.line.FinsLine::disconnect(); // the peer went away
    ASSERT_FALSE(driver.read(&plc.line, command("D1", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(plc.line.connects, 2);
    EXPECT_EQ(plc.nodeRequests(), 1);
    EXPECT_EQ(plc.requests().at(1).sourceNode, 5);
}

TEST(DriverOmronFinsEth, CommandsThatCannotBeSentAreRefusedBeforeSending)
{
    // Offsets are added before the 16-bit check: C32768 is 0x8000 + 0x8000 = 0x10000, and IR65280
    // is 0x0100 + 0xFF00 = 0x10000. Cut to 16 bits, both would reach address 0. Read limits come
    // from 1998 data bytes in a reply: 1000 words, or 500 double words, need 2000. Write limits
    // come from 2042 - 34 = 2008 bytes in a request: 1005 words need 2010, 503 index registers
    // 2012, and 2009 bits one byte each.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        bool writing;
        const char *error;
    } cases[] = {
        {"X100", CommunicatorCommand::WordType, 1, false, "read X100> invalid address"},
        {"E100", CommunicatorCommand::WordType, 1, false, "read E100> invalid address"},
        {"100", CommunicatorCommand::WordType, 1, true, "write 100> invalid address"},
        {"E19_0", CommunicatorCommand::WordType, 1, false, "read E19_0> invalid address"},
        {"EFFFFFFFFF_0", CommunicatorCommand::WordType, 1, false, "read EFFFFFFFFF_0> invalid address"},
        {"IR2", CommunicatorCommand::BitType, 1, false, "read IR2> invalid address"},
        {"TS5", CommunicatorCommand::WordType, 1, false, "read TS5> invalid address"},
        {"CS5", CommunicatorCommand::WordType, 1, true, "write CS5> invalid address"},
        // A counter whose offset wraps past 0xFFFF, and numbers beyond 16 bits.
        {"C32768", CommunicatorCommand::WordType, 1, false, "read C32768> invalid address"},
        {"C32768", CommunicatorCommand::WordType, 1, true, "write C32768> invalid address"},
        {"CS32768", CommunicatorCommand::BitType, 1, false, "read CS32768> invalid address"},
        {"C3276800", CommunicatorCommand::BitType, 1, false, "read C3276800> invalid address"},
        {"D65536", CommunicatorCommand::WordType, 1, false, "read D65536> invalid address"},
        {"IR65280", CommunicatorCommand::DWordType, 1, false, "read IR65280> invalid address"},
        // Bits without a bit area of their own, and flags, are not written.
        {"DR305", CommunicatorCommand::BitType, 1, true, "write DR305> invalid address"},
        {"T305", CommunicatorCommand::BitType, 1, true, "write T305> invalid address"},
        {"C305", CommunicatorCommand::BitType, 1, true, "write C305> invalid address"},
        {"TS5", CommunicatorCommand::BitType, 1, true, "write TS5> invalid address"},
        {"IR2", CommunicatorCommand::BitType, 1, true, "write IR2> invalid address"},
        // Counts of 0 and beyond what one request or reply holds.
        {"D100", CommunicatorCommand::WordType, 0, true, "write D100> invalid length"},
        {"D100", CommunicatorCommand::BitType, 0, true, "write D100> invalid length"},
        {"D100", CommunicatorCommand::WordType, 0, false, "read D100> invalid length"},
        {"D0", CommunicatorCommand::WordType, 1000, false, "read D0> invalid length"},
        {"D0", CommunicatorCommand::DWordType, 500, false, "read D0> invalid length"},
        {"IR0", CommunicatorCommand::DWordType, 500, false, "read IR0> invalid length"},
        {"TS0", CommunicatorCommand::BitType, 1999, false, "read TS0> invalid length"},
        {"D0", CommunicatorCommand::WordType, 1005, true, "write D0> invalid length"},
        {"IR0", CommunicatorCommand::DWordType, 503, true, "write IR0> invalid length"},
        {"D0", CommunicatorCommand::BitRunType, 2009, true, "write D0> invalid length"},
    };
    for (const auto &c : cases) {
        Plc plc;
        DriverOmronFinsEth driver;
        const CommunicatorCommand asked = command(c.address, c.type, c.length);
        // The value is longer than any row needs, so a refused write is due to its address or
        // length and not to missing data.
        if (c.writing)
            EXPECT_FALSE(driver.write(&plc.line, asked, QByteArray(8 * 1024, '\x01'))) << c.address;
        else
            EXPECT_TRUE(driver.read(&plc.line, asked).isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        EXPECT_TRUE(plc.line.sent.isEmpty()) << c.address;
        // Address and length are checked before the channel is touched, so a bad command does not
        // even open a connection.
        EXPECT_EQ(plc.line.connects, 0) << c.address;
    }
}

TEST(DriverOmronFinsEth, TheLargestCommandsGoOut)
{
    // The other side of the limits above: 999 words and 1998 flags fill the 1998 bytes of a reply,
    // while 1004 words, 502 index registers and 2008 bits fill the 2008 bytes of a request. 499
    // index registers take 1996, as a 500th would not fit. C32767 is 0x8000 + 0x7FFF = 0xFFFF, the
    // last address there is.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        bool writing;
        int count;
    } cases[] = {
        {"D0", CommunicatorCommand::WordType, 999, false, 999},
        {"IR0", CommunicatorCommand::DWordType, 499, false, 499},
        {"TS0", CommunicatorCommand::BitRunType, 1998, false, 1998},
        {"D0", CommunicatorCommand::WordType, 1004, true, 1004},
        {"IR0", CommunicatorCommand::DWordType, 502, true, 502},
        {"D0", CommunicatorCommand::BitRunType, 2008, true, 2008},
        {"C32767", CommunicatorCommand::WordType, 1, false, 1},
    };
    for (const auto &c : cases) {
        Plc plc;
        // The same data for each read, more than some ask for: C32767 wants 2 bytes and gets 1998.
        // Surplus data in a reply is no error, whereas too little is.
        plc.readData = QByteArray(1998, '\0');
        DriverOmronFinsEth driver;
        const CommunicatorCommand asked = command(c.address, c.type, c.length);
        if (c.writing)
            EXPECT_TRUE(driver.write(&plc.line, asked, QByteArray(4096, '\x01'))) << c.address;
        else
            EXPECT_FALSE(driver.read(&plc.line, asked).isEmpty()) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address << ": " << qPrintable(driver.getLastError());
        ASSERT_EQ(plc.requests().size(), 1) << c.address;
        // The whole count went out in one request; the driver does not split a command.
        EXPECT_EQ(plc.requests().first().count, c.count) << c.address;
    }
}

// A type the driver does not handle gives an empty read or a false write but sets no error.
// Callers that look only at hasError() will not notice that nothing was transferred.
TEST(DriverOmronFinsEth, OtherDataTypesAreAnsweredAtOnceWithoutAnError)
{
    Plc plc;
    DriverOmronFinsEth driver;
    EXPECT_TRUE(driver.read(&plc.line, command("D100", CommunicatorCommand::QWordType)).isEmpty());
    EXPECT_FALSE(driver.hasError());
    EXPECT_FALSE(driver.write(&plc.line, command("D100", CommunicatorCommand::QWordType), hex("0100")));
    EXPECT_FALSE(driver.hasError());
    EXPECT_TRUE(driver.getLastError().isEmpty());
    EXPECT_TRUE(plc.line.sent.isEmpty());
}

} // namespace
