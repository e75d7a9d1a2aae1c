// The MicroLogix and PLC-5 drivers on a scripted channel: the commands
// each address kind sends, what comes back to the panel, the attempt loop,
// and what is refused without traffic.
#include "df1frame.h"
#include "driverinterface.h"
#include "drivermicrologixdf1.h"
#include "driverplc5df1crc.h"
#include "scriptedchannel.h"
#include "testcommands.h"

#include <QList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Blanks only separate the fields of a command for the reader; they are removed before decoding,
// so "a2 06 07" gives three bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A controller that acknowledges every request and answers a read of n
// bytes with the first n bytes of `data` (zeros past its end).
class Controller
{
public:
    // The responder captures `this`, so the controller has to stay where it is, neither copied nor
    // moved, for as long as the channel may still call it.
    explicit Controller(ScriptedChannel &channel)
    {
        channel.setResponder([this](const QByteArray &frame) { return answer(frame); });
    }

    QByteArray data;
    // Requests that get no answer at all, first.
    int silentRequests = 0;
    // What was asked, from the function byte on, without header, DLE doubling or CRC. Requests
    // left unanswered through `silentRequests` are listed too.
    QList<QByteArray> commands;

private:
    // Turns one frame written by the driver into the bytes the channel hands back. The request is
    // unwrapped and recorded before anything decides whether to answer it, so tests can count
    // commands that met silence.
    QByteArray answer(const QByteArray &frame)
    {
        if (frame.size() < 8)
            return QByteArray(); // the master's acknowledgement
        // Two bytes of DLE STX go at the front and four at the end (DLE ETX and the CRC), hence
        // size - 6.
        QByteArray body = frame.mid(2, frame.size() - 6);
        // Folding comes before any indexing: a transaction number or size byte of 0x10 travels
        // doubled and would shift the offsets used below.
        DF1FoldDLE(body, 0, body.size());
        // The first six bytes are the header: two node bytes, command, status and the two-byte
        // transaction number. The function code follows at index 6.
        commands << body.mid(6);
        if (silentRequests > 0) {
            --silentRequests;
            return QByteArray();
        }
        const unsigned char function = uchar(body.at(6));
        // Stays 0 for the write functions, whose reply is then a bare header. For 0xA2 the byte
        // count follows the function code; for 0x01 it is the last byte, as the closing 06 in "01
        // 0000 0300 06 07 0a 06".
        int size = 0;
        if (function == 0xA2)
            size = uchar(body.at(7));
        else if (function == 0x01)
            size = uchar(body.back());
        // Bytes 4 and 5 of the request are its transaction number, and the reply must repeat them,
        // because the driver refuses a reply with another number.
        QByteArray reply = hex("00014f00") + body.mid(4, 2) + data.left(size);
        // Pads to header plus size. With size 6 and two bytes in `data` the reply holds 8 bytes
        // and gets 4 zeros. left(size) keeps the count from going negative.
        reply.append(QByteArray(6 + size - reply.size(), '\0'));
        DF1ToDataLinkLayerPacket(reply);
        return DF1_DLE_ACK + reply;
    }
};

// One transfer and the traffic it must cause. In the rows, data types 0 and 6 are used for bits, 1
// for bytes, 2 for words and 3 for four-byte values. The length of `result` matters as well: one
// bit of type 0 comes back as two bytes ("0100"), two bits as one ("01").
struct DriverCase
{
    const char *name;
    int dataType;
    int length;
    const char *address;
    const char *controllerData; // reads: what the controller holds there
    const char *written;        // writes: the panel's data; reads: nullptr
    QList<QByteArray> commands;
    const char *result;         // reads: the value
};

// Runs each case on its own channel and controller but on one shared driver, so an error or other
// state left by one case would show in the next. Transaction numbers run on between the cases;
// they are not part of the recorded commands.
void expectCases(DriverInterface &driver, const std::vector<DriverCase> &cases)
{
    for (const DriverCase &c : cases) {
        ScriptedChannel channel;
        Controller controller(channel);
        controller.data = hex(c.controllerData);
        const CommunicatorCommand command = modbusCommand(c.dataType, c.length, c.address);
        // The null pointer, not an empty string, marks a read.
        if (c.written) {
            EXPECT_TRUE(driver.write(&channel, command, hex(c.written))) << c.name << ": "
                                                                          << qPrintable(driver.getLastError());
        } else {
            EXPECT_EQ(driver.read(&channel, command).toHex(), QByteArray(c.result).replace(' ', ""))
                << c.name << ": " << qPrintable(driver.getLastError());
        }
        EXPECT_FALSE(driver.hasError()) << c.name;
        QList<QByteArray> expected;
        for (const QByteArray &e : c.commands)
            expected << hex(e.constData());
        // Compares number and order too, so a write that is split into several requests must send
        // them exactly as listed.
        EXPECT_EQ(controller.commands, expected) << c.name;
    }
}

} // namespace

// The commands read: function, byte count, file, file type, element, sub-element. Words and masks
// go low byte first. An element that does not fit one byte is sent as ff and two bytes: 300 is
// 0x012C, so "ff 2c 01". A timer, counter or control element is three words, read whole from
// sub-element 0 even when one word or bit is wanted, which is why "T4:0/DN" asks for 6 bytes.
TEST(Df1Drivers, MicroLogixCommandsAndValues)
{
    // Reads pick from whole elements. Two ACC words at C5:0 take 12 bytes, and the third word of
    // each element is kept: 0500 and 0700. Four DN bits take bit 13 of each control word: 2000,
    // 0000, E000, 2000 give 1, 0, 1, 1, packed lowest bit first as 0d. Five bits from B3:1/14 run
    // over into the next word: 1, 1 from C000 and 1, 0, 1 from 0005 make 17.
    DriverMicroLogixDf1 driver;
    // Bit writes (ab) carry a mask and then the value, so the other bits of the word are left
    // alone: bit 9 is mask 0x0200, sent as "0002", and clearing it sends the value 0000. Words for
    // T4:0.PRE and T4:1.PRE are not adjacent in the file, so each needs a command of its own.
    expectCases(driver, {
        {"3 words at N7:10", 2, 3, "N7:10", "341278569abc", nullptr, {"a2 06 07 89 0a 00"}, "341278569abc"},
        {"the control word of T4:2", 2, 1, "T4:2", "0020 e803 1900", nullptr, {"a2 06 04 86 02 00"}, "0020"},
        {"2 words at C5:0.ACC", 2, 2, "C5:0.ACC", "0000 0a00 0500 0000 0b00 0700", nullptr, {"a2 0c 05 87 00 00"},
         "05000700"},
        {"R6:3.LEN", 2, 1, "R6:3.LEN", "0000 1000 0200", nullptr, {"a2 06 06 88 03 00"}, "1000"},
        {"5 bits at B3:1/14", 6, 5, "B3:1/14", "00c0 0500", nullptr, {"a2 04 03 85 01 00"}, "170000"},
        {"T4:0/DN", 0, 1, "T4:0/DN", "0020 0000 0000", nullptr, {"a2 06 04 86 00 00"}, "0100"},
        {"T4:0/13", 0, 1, "T4:0/13", "0020 0000 0000", nullptr, {"a2 06 04 86 00 00"}, "0100"},
        {"4 DN bits", 6, 4, "T4:0/DN", "0020 0000 0000 0000 0000 0000 00e0 0000 0000 0020 0000 0000", nullptr,
         {"a2 18 04 86 00 00"}, "0d0000"},
        {"C5:1/CU", 0, 1, "C5:1/cu", "0080 0000 0000", nullptr, {"a2 06 05 87 01 00"}, "0100"},
        {"R6:0/ER", 0, 1, "R6:0/ER", "0008 0000 0000", nullptr, {"a2 06 06 88 00 00"}, "0100"},
        {"T4:0.ACC/3", 0, 2, "T4:0.ACC/3", "0000 0000 0800", nullptr, {"a2 06 04 86 00 00"}, "01"},
        {"6 bytes at F8:0", 1, 6, "F8:0", "0000803f 00000040", nullptr, {"a2 08 08 8a 00 00"}, "0000803f0000"},
        {"a float at F8:2", 3, 1, "F8:2", "0000803f", nullptr, {"a2 04 08 8a 02 00"}, "0000803f"},
        {"a double word at N7:4", 3, 1, "N7:4", "34127856", nullptr, {"a2 04 07 89 04 00"}, "34127856"},
        {"element 300", 2, 1, "N7:300", "2a00", nullptr, {"a2 02 07 89 ff 2c 01 00"}, "2a00"},
        {"set B3:0/5", 0, 1, "B3:0/5", "", "01", {"ab 02 03 85 00 00 2000 2000"}, ""},
        {"clear N7:5/9", 0, 1, "N7:5/9", "", "00", {"ab 02 07 89 05 00 0002 0000"}, ""},
        {"set T4:0/DN", 0, 1, "T4:0/DN", "", "01", {"ab 02 04 86 00 00 0020 0020"}, ""},
        {"set C5:2/OV", 0, 1, "C5:2/OV", "", "01", {"ab 02 05 87 02 00 0010 0010"}, ""},
        {"set T4:1.PRE/2", 0, 1, "T4:1.PRE/2", "", "01", {"ab 02 04 86 01 01 0400 0400"}, ""},
        {"2 words to T4:0.PRE", 2, 2, "T4:0.PRE", "", "e8030a00",
         {"aa 02 04 86 00 01 e803", "aa 02 04 86 01 01 0a00"}, ""},
        {"a control word to T4:3", 2, 1, "T4:3", "", "0020", {"aa 02 04 86 03 00 0020"}, ""},
        {"3 bytes to N7:0", 1, 3, "N7:0", "", "010203", {"aa 03 07 89 00 00 010203"}, ""},
        {"a float to F8:1", 3, 1, "F8:1", "", "0000803f", {"aa 04 08 8a 01 00 0000803f"}, ""},
        {"3 bytes to F8:0", 1, 3, "F8:0", "", "000080", {"aa 03 08 8a 00 00 000080"}, ""},
    });
}

// Reads (01) and plain writes (00) carry an offset, a total in words and the address; reads end
// with the byte count. Three words give total 0300 and count 06. Without a sub-element, T4:2 means
// ACC here, while the MicroLogix driver takes the control word.
TEST(Df1Drivers, Plc5CommandsAndValues)
{
    // Floats travel with their high word first, so "803f 0000" on the wire is 0000803f at the
    // panel. Three bytes written to F8:0 are first filled with a zero to 00008000 and then swapped
    // to "8000 0000".
    DriverPlc5Df1Crc driver;
    // Function 26 sends an AND mask and an OR mask per word. For 1, 0, 1 from B3:0/15 the first
    // word gets OR 0x8000 and the second AND 0xFFFE with OR 0x0002, which clears bit 0 and sets
    // bit 1. An AND mask of 0000 replaces the whole word, as in the ACC writes, where one command
    // serves both timers.
    expectCases(driver, {
        {"3 words at N7:10", 2, 3, "N7:10", "341278569abc", nullptr, {"01 0000 0300 06 07 0a 06"}, "341278569abc"},
        {"ACC of T4:2", 2, 1, "T4:2", "0020 e803 1900", nullptr, {"01 0000 0300 06 04 02 06"}, "1900"},
        {"PRE of T4:2", 2, 1, "T4:2.PRE", "0020 e803 1900", nullptr, {"01 0000 0300 06 04 02 06"}, "e803"},
        {"2 floats at F8:0", 3, 2, "F8:0", "803f0000 00400000", nullptr, {"01 0000 0400 06 08 00 08"},
         "0000803f00000040"},
        {"5 bits at B3:1/14", 6, 5, "B3:1/14", "00c0 0500", nullptr, {"01 0000 0200 06 03 01 04"}, "170000"},
        {"4 DN bits", 6, 4, "T4:0/DN", "0020 0000 0000 0000 0000 0000 00e0 0000 0000 0020 0000 0000", nullptr,
         {"01 0000 0c00 06 04 00 18"}, "0d0000"},
        {"2 words to N7:10", 2, 2, "N7:10", "", "34127856", {"00 0000 0200 06 07 0a 3412 7856"}, ""},
        {"2 words to T4:0", 2, 2, "T4:0", "", "e8030a00", {"26 0e 04 00 02 0000 e803 0e 04 01 02 0000 0a00"}, ""},
        {"a word to R6:1.LEN", 2, 1, "R6:1.LEN", "", "0a00", {"26 0e 06 01 01 0000 0a00"}, ""},
        {"3 bits at B3:0/15", 0, 3, "B3:0/15", "", "05", {"26 06 03 00 ffff 0080 06 03 01 feff 0200"}, ""},
        {"a float to F8:1", 3, 1, "F8:1", "", "0000803f", {"00 0000 0200 06 08 01 803f 0000"}, ""},
        {"3 bytes to F8:0, padded to a float", 1, 3, "F8:0", "", "000080", {"00 0000 0200 06 08 00 8000 0000"}, ""},
    });
}

TEST(Df1Drivers, RefusalsSendNothing)
{
    const struct
    {
        bool plc5;
        bool write;
        int dataType, length;
        const char *address;
        // The texts are compared exactly, including the blank after the colon that some read
        // errors have and the write errors lack. The same bad address can also give different
        // texts by direction: "N7" on the MicroLogix driver is one.
        const char *error; // nullptr: no error text (data type 4)
    } cases[] = {
        {false, false, 4, 1, "N7:0", nullptr},
        {true, false, 4, 1, "N7:0", nullptr},
        {false, true, 4, 1, "N7:0", nullptr},
        {false, true, 0, 1, "N7:0/EN", "invalid address:N7:0/EN"},
        {false, true, 0, 1, "C5:0/XY", "invalid address:C5:0/XY"},
        {false, true, 0, 1, "R6:0/TT", "invalid address:R6:0/TT"},
        {false, false, 0, 1, "C5:0/XY", "invalid address:C5:0/XY"},
        {false, true, 2, 1, "T4:0.XYZ", "invalid address:T4:0.XYZ"},
        {true, true, 2, 1, "T4:0.XYZ", "invalid address:T4:0.XYZ"},
        {false, false, 2, 1, "F8:0.PRE", "invalid address: F8:0.PRE"},
        {true, false, 3, 1, "F8:0/3", "invalid address: F8:0/3"},
        {false, false, 2, 1, "N7:0.ACC", "invalid bit address format"},
        {false, false, 2, 1, "N7", "invalid address format"},
        {false, false, 0, 1, "N7:0", "invalid bit address format"},
        {false, true, 2, 1, "N7", "invalid bit address format"},
        {true, true, 0, 1, "T4:0/DN", "invalid bit address format"},
        {true, true, 0, 1, "T4:0.ACC/2", "invalid bit address format"},
        // More than one request carries: never its low 8 bits.
        {false, false, 2, 119, "N7:0", "invalid data size:N7:0"},
        {true, false, 2, 40, "T4:0", "invalid data size:T4:0"},
        {false, false, 3, 64, "F8:0", "invalid data size:F8:0"},
        {true, false, 3, 60, "F8:0", "invalid data size:F8:0"},
        {false, true, 1, 256, "N7:0", "invalid data size:N7:0"},
    };
    // The size rows sit just past what a request takes: 119 words are 238 bytes, 40 whole timers
    // 240, and 64 floats 256, whose low 8 bits would be 0.
    for (const auto &c : cases) {
        std::unique_ptr<DriverInterface> driver;
        if (c.plc5)
            driver = std::make_unique<DriverPlc5Df1Crc>();
        else
            driver = std::make_unique<DriverMicroLogixDf1>();
        ScriptedChannel channel;
        // With retries allowed, a refusal that slipped into the attempt loop would leave frames in
        // `sent`.
        channel.setRetryTimes(2);
        Controller controller(channel);
        const CommunicatorCommand command = modbusCommand(c.dataType, c.length, c.address);
        // Four bytes per item is enough for each data type in the table, so a write is not refused
        // merely for lack of data.
        if (c.write)
            EXPECT_FALSE(driver->write(&channel, command, QByteArray(c.length * 4, '\1'))) << c.address;
        else
            EXPECT_TRUE(driver->read(&channel, command).isEmpty()) << c.address;
        EXPECT_TRUE(channel.sent.isEmpty()) << c.address;
        EXPECT_EQ(driver->hasError(), c.error != nullptr) << c.address;
        // Besides having no text to compare, a null `error` must not reach the string comparison.
        if (c.error) {
            EXPECT_EQ(driver->getLastError().toStdString(), c.error);
        }
    }
}

// Three retries mean four frames in total, and the delay applies to the first attempt as well as
// to the later ones.
TEST(Df1Drivers, EachAttemptIsANewExchangeAfterTheDelay)
{
    for (bool plc5 : {false, true}) {
        std::unique_ptr<DriverInterface> driver;
        if (plc5)
            driver = std::make_unique<DriverPlc5Df1Crc>();
        else
            driver = std::make_unique<DriverMicroLogixDf1>();
        ScriptedChannel channel;
        channel.setRetryTimes(3);
        channel.setDelay(20);
        EXPECT_TRUE(driver->read(&channel, modbusCommand(2, 1, "N7:0")).isEmpty());
        EXPECT_EQ(driver->getLastError(), QStringLiteral("PLC no response"));
        // An ASSERT, because the loop below indexes four entries.
        ASSERT_EQ(channel.sent.size(), 4);
        for (int i = 0; i < 4; ++i) {
            // A new transaction number each time, and the delay before it.
            EXPECT_EQ(channel.sent.at(i).mid(6, 2), QByteArray(1, char(i + 1)) + '\0') << i;
            // Only a lower bound: the waits add up to 20, 40, 60 and 80 ms, and a slow machine may
            // take longer.
            EXPECT_GE(channel.sentAtMs.at(i), 20 * (i + 1)) << i;
        }
        // An answer at the second attempt clears the error.
        ScriptedChannel second;
        // The driver is the one that has just failed with "PLC no response", so hasError() being
        // false afterwards shows that success clears an old error.
        second.setRetryTimes(3);
        Controller controller(second);
        controller.data = hex("0102");
        controller.silentRequests = 1;
        EXPECT_EQ(driver->read(&second, modbusCommand(2, 1, "N7:0")).toHex(), QByteArray("0102"));
        EXPECT_FALSE(driver->hasError());
    }
}
