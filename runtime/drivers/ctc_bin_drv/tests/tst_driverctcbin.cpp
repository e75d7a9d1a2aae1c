// The CTC driver on a scripted channel: the requests of every area and what
// they hand back, data-table runs across requests and tables, output runs
// across the masks, the reply checks, what is refused before sending, and
// which failures are tried again.
#include "ctctestframes.h"
#include "driverctcbin.h"
#include "drivertools.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

namespace {

using Type = CommunicatorCommand::DataType;

// fromHex skips characters that are not hex digits, so a mistyped digit shortens the bytes without
// any error.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The register number goes low byte first: 10102 is 0x2776 and is sent as 76 27. ctcRequest frames
// the payload, as the literal 01 05 09 64 00 92 FF for NR100 shows: 05 counts the payload, check
// and end byte, and 92 is FF less the payload's sum 6D.
QByteArray nrRead(int nr)
{
    return ctcRequest(ctcBytes({9, nr & 0xFF, nr >> 8}));
}

// The value must already be four bytes, low byte first, as nothing here pads it.
QByteArray nrWrite(int nr, const QByteArray &value)
{
    return ctcRequest(ctcBytes({11, nr & 0xFF, nr >> 8}) + value);
}

// Takes hex text of any length, so a test can also build a register reply of the wrong size.
QByteArray nrValue(const char *value)
{
    return ctcReply(10, hex(value));
}

// Index and count take one byte each, while the table number takes two, low byte first.
QByteArray tableRead(int table, int index, int count)
{
    return ctcRequest(ctcBytes({57, table & 0xFF, table >> 8, index, count}));
}

// Entries count up from first as 16-bit words, low byte first: three entries from 0x0101 give 01
// 01 02 01 03 01. The high byte keeps entries past 255 distinct, so a swapped or repeated chunk in
// a long run shows.
QByteArray tableEntries(int count, int first)
{
    QByteArray entries;
    for (int i = 0; i < count; ++i) {
        entries += char((first + i) & 0xFF);
        entries += char((first + i) >> 8);
    }
    return entries;
}

// The count stands before the entries, and the driver checks it against the number it asked for.
QByteArray tableReply(int count, int first)
{
    return ctcReply(58, char(count) + tableEntries(count, first));
}

// The count is derived from the bytes, two to an entry, so entries must have an even size.
QByteArray tableWrite(int table, int index, const QByteArray &entries)
{
    return ctcRequest(ctcBytes({59, table & 0xFF, table >> 8, index, int(entries.size()) / 2})
                      + entries);
}

// Each mask is 16 bytes, one bit for each of the outputs 0 to 127, with output n at bit n % 8 of
// byte n / 8. An output to switch off loses its keep bit; one to switch on gets its set bit and
// stays kept.
QByteArray outputMasks(QByteArray keep, QByteArray set)
{
    return ctcRequest(char(25) + keep + set);
}

// The starting point for a keep mask: with every bit set, no output is switched off. Tests replace
// single bytes for the outputs that are.
QByteArray allKept()
{
    return QByteArray(16, '\xFF');
}

// The starting point for a set mask, in which no output is switched on.
QByteArray noneSet()
{
    return QByteArray(16, '\0');
}

// The payload is filled with zeros to 247 bytes whatever the variable. The cases use type 1 for
// NVAR, 8 for FVAR and 4 for SVAR.
QByteArray variableRead(int variable, int type)
{
    QByteArray payload = ctcBytes({93, variable & 0xFF, variable >> 8, type, 0, 0, 0});
    // Text reads end their header after the three zeros; number reads carry one more byte, which
    // has to go in before the padding.
    if (type != 4)
        payload += char(6);
    return ctcRequest(payload.leftJustified(247, '\0'));
}

// The tail differs by type, but in every case here the value starts 16 bytes into it, at payload
// byte 23: 1 + 15 bytes for numbers, 6 + 2 + 8 for texts. That leaves 247 - 23 = 224 bytes for a
// text.
QByteArray variableWrite(int variable, int type, const QByteArray &tail)
{
    const QByteArray payload = ctcBytes({95, variable & 0xFF, variable >> 8, type, 0, 0, 0}) + tail;
    return ctcRequest(payload.leftJustified(247, '\0'));
}

} // namespace

// Each case gets a new channel and driver, and must yield its value from exactly one request.
TEST(DriverCtcBin, ReadsSendTheirAreasRequestAndHandBackItsBytes)
{
    // Outputs and inputs are read 16 to a register: Output20 is bit 4 of register 10102 and
    // Input35 is bit 3 of register 11103. Several bit cases set every other bit, as EFFF for
    // Output20, so that testing the wrong bit would give 1. A text shorter than the block is
    // filled with zeros, and a longer one is cut.
    const struct
    {
        const char *address;
        Type type;
        int length;
        QByteArray request;
        QByteArray reply;
        const char *result;  // hex
    } cases[] = {
        {"NR100", Type::DWordType, 1, hex("0105096400" "92FF"), hex("070A10270000BEFF"), "10270000"},
        {"NR100", Type::WordType, 1, nrRead(100), nrValue("10270000"), "1027"},
        {"NR100", Type::WordType, 2, nrRead(100), nrValue("10270300"), "10270300"},
        {"NR7", Type::ByteType, 1, nrRead(7), nrValue("AB000000"), "ab"},
        {"Analog_In3", Type::WordType, 1, nrRead(8504), nrValue("34120100"), "3412"},
        // A 16-bit item in a double word: its high half is zero.
        {"Analog_In3", Type::DWordType, 1, nrRead(8504), nrValue("34120100"), "34120000"},
        {"Analog_Out4", Type::WordType, 1, nrRead(8004), nrValue("FFFF0000"), "ffff"},
        {"Servo_Posn2", Type::DWordType, 1, nrRead(14002), nrValue("FEFFFFFF"), "feffffff"},
        {"Servo_Err1", Type::DWordType, 1, nrRead(14101), nrValue("0A000000"), "0a000000"},
        {"Output16", Type::WordType, 1, nrRead(10102), nrValue("01800000"), "0180"},
        {"Input40", Type::WordType, 1, nrRead(11103), nrValue("55AA0000"), "55aa"},
        {"NVAR7", Type::DWordType, 1, variableRead(7, 1), ctcReply(94, ctcVariableData(7, 1, hex("78563412"))),
         "78563412"},
        {"FVAR2", Type::DWordType, 1, variableRead(2, 8), ctcReply(94, ctcVariableData(2, 8, hex("0000803F"))),
         "0000803f"},
        {"SVAR5000", Type::BlockType, 6, variableRead(5, 4), ctcReply(94, ctcTextData(5, "abc", 3)),
         "616263000000"},
        {"SVAR5000", Type::BlockType, 2, variableRead(5, 4), ctcReply(94, ctcTextData(5, "abc", 3)), "6162"},
        {"Data_Table2010", Type::WordType, 3, tableRead(2, 10, 3), tableReply(3, 0x0101), "010102010301"},
        // Bits: one from its register.
        {"Output20", Type::BitType, 1, nrRead(10102), nrValue("10000000"), "01"},
        {"Output20", Type::BitType, 1, nrRead(10102), nrValue("EFFF0000"), "00"},
        {"Input35", Type::BitType, 1, nrRead(11103), nrValue("08000000"), "01"},
        {"NR100.3", Type::BitType, 1, nrRead(100), nrValue("08000000"), "01"},
        {"NR100.31", Type::BitRunType, 1, nrRead(100), nrValue("FFFFFF7F"), "00"},
        {"NR100.31", Type::BitType, 1, nrRead(100), nrValue("00000080"), "01"},
        {"Flag1", Type::BitType, 1, ctcRequest(hex("1100")), ctcReply(18, hex("FF")), "01"},
        {"Flag3", Type::BitType, 1, ctcRequest(hex("1102")), ctcReply(18, hex("00")), "00"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.answerInTurn({c.reply});
        DriverCtcBin driver;
        const QByteArray values = driver.read(&channel, driverCommand(QLatin1String(c.address), c.type, c.length));
        EXPECT_EQ(values.toHex(), QByteArray(c.result)) << c.address << " " << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.address;
        // Comparing the whole list checks the bytes of the request and also that nothing else was
        // sent.
        EXPECT_EQ(channel.sent, QList<QByteArray>{c.request}) << c.address;
        // The channel is flushed once for the one request, so that bytes left from earlier traffic
        // are not taken for its reply.
        EXPECT_EQ(channel.flushes, 1) << c.address;
    }
}

// Follows a write from the data handed in to the exact frames sent, including those that need
// several requests.
TEST(DriverCtcBin, WritesSendTheirAreasRequests)
{
    // A word written to a register fills the double word with zeros, so 3412 goes out as 34120000
    // and the old high half is not kept. From 128 on, output n has register 1001 + n: Output130 is
    // 1131, or 0x046B. A flag is switched on with FF, not 01.
    const struct
    {
        const char *address;
        Type type;
        int length;
        QByteArray data;
        // Replies are given in the order of the requests. A register bit needs two, the register's
        // value for the read and then the acknowledgement of the write.
        QList<QByteArray> replies;
        QList<QByteArray> requests;
    } cases[] = {
        {"NR100", Type::DWordType, 1, hex("78563412"), {ctcDone()}, {nrWrite(100, hex("78563412"))}},
        {"NR100", Type::WordType, 1, hex("3412"), {ctcDone()}, {nrWrite(100, hex("34120000"))}},
        {"Analog_Out4", Type::WordType, 1, hex("FF7F"), {ctcDone()}, {nrWrite(8004, hex("FF7F0000"))}},
        {"NVAR7", Type::DWordType, 1, hex("01020304"), {ctcDone()},
         {variableWrite(7, 1, char(6) + QByteArray(15, '\0') + hex("01020304"))}},
        {"FVAR2", Type::DWordType, 1, hex("0000803F"), {ctcDone()},
         {variableWrite(2, 8, char(4) + QByteArray(15, '\0') + hex("0000803F"))}},
        {"SVAR3000", Type::BlockType, 5, "hello", {ctcDone()},
         {variableWrite(3, 4, QByteArray(6, '\0') + hex("0500") + QByteArray(8, '\0') + "hello")}},
        {"Data_Table1005", Type::WordType, 2, hex("01000200"), {ctcDone()}, {tableWrite(1, 5, hex("01000200"))}},
        // Flags by index, from 0.
        {"Flag1", Type::BitType, 1, hex("01"), {ctcDone()}, {hex("01051300FFEDFF")}},
        {"Flag10", Type::BitType, 1, hex("00"), {ctcDone()}, {ctcRequest(hex("130900"))}},
        // Output5 with 1, 0, 1: set 5 and 7, clear 6.
        {"Output5", Type::BitRunType, 3, hex("05"), {ctcDone()},
         {outputMasks(allKept().replace(0, 1, hex("BF")), noneSet().replace(0, 1, hex("A0")))}},
        {"Output127", Type::BitType, 1, hex("00"), {ctcDone()},
         {outputMasks(allKept().replace(15, 1, hex("7F")), noneSet())}},
        // From 128 on, each output on its own register.
        {"Output130", Type::BitType, 1, hex("01"), {ctcDone()}, {hex("01090B6B040100000084FF")}},
        {"Output200", Type::BitRunType, 2, hex("02"), {ctcDone()},
         {nrWrite(1201, hex("00000000")), nrWrite(1202, hex("01000000"))}},
        // A run across 127: the masks, then the register of 128 and 129.
        {"Output126", Type::BitRunType, 4, hex("0E"), {ctcDone()},
         {outputMasks(allKept().replace(15, 1, hex("BF")), noneSet().replace(15, 1, hex("80"))),
          nrWrite(1129, hex("01000000")), nrWrite(1130, hex("01000000"))}},
        // A register bit: read, changed, written back.
        {"NR100.3", Type::BitType, 1, hex("01"), {nrValue("F0000080"), ctcDone()},
         {nrRead(100), nrWrite(100, hex("F8000080"))}},
        {"NR100.31", Type::BitType, 1, hex("00"), {nrValue("F0000080"), ctcDone()},
         {nrRead(100), nrWrite(100, hex("F0000000"))}},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.answerInTurn(c.replies);
        DriverCtcBin driver;
        EXPECT_TRUE(driver.write(&channel, driverCommand(QLatin1String(c.address), c.type, c.length), c.data))
            << c.address << " " << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.address;
        // This has to be fatal, as the loop below indexes the sent frames by the expected count.
        ASSERT_EQ(channel.sent.size(), c.requests.size()) << c.address;
        for (int i = 0; i < c.requests.size(); ++i)
            EXPECT_EQ(channel.sent.at(i).toHex(), c.requests.at(i).toHex()) << c.address << " request " << i;
        // Each request has its own flush, the read inside a register-bit write included.
        EXPECT_EQ(channel.flushes, c.requests.size()) << c.address;
    }
}

// Runs are split at two limits, the end of a table at index 254 and the number of entries a
// request may carry, which is 27 for reads and 124 for writes.
TEST(DriverCtcBin, DataTableRunsGoInRequestsToTheRightTableAndIndex)
{
    // The run of 300 from index 240 of table 1 takes 15 entries up to 254, then all 255 of table 2
    // as nine requests of 27 and one of 12, then 30 from table 3 as 27 and 3. The second argument
    // of each reply is the number of entries before it, so the joined values count up without a
    // gap.
    const struct
    {
        const char *address;
        int entries;
        QList<QByteArray> requests;
        QList<QByteArray> replies;
    } cases[] = {
        {"Data_Table1000", 27, {tableRead(1, 0, 27)}, {tableReply(27, 0)}},
        {"Data_Table1000", 30, {tableRead(1, 0, 27), tableRead(1, 27, 3)}, {tableReply(27, 0), tableReply(3, 27)}},
        // Past index 254 the run goes on at index 0 of the next table.
        {"Data_Table1250", 10, {tableRead(1, 250, 5), tableRead(2, 0, 5)}, {tableReply(5, 0), tableReply(5, 5)}},
        {"Data_Table3254", 2, {tableRead(3, 254, 1), tableRead(4, 0, 1)}, {tableReply(1, 0), tableReply(1, 1)}},
        {"Data_Table1240", 300,
         {tableRead(1, 240, 15), tableRead(2, 0, 27), tableRead(2, 27, 27), tableRead(2, 54, 27), tableRead(2, 81, 27),
          tableRead(2, 108, 27), tableRead(2, 135, 27), tableRead(2, 162, 27), tableRead(2, 189, 27),
          tableRead(2, 216, 27), tableRead(2, 243, 12), tableRead(3, 0, 27), tableRead(3, 27, 3)},
         {tableReply(15, 0), tableReply(27, 15), tableReply(27, 42), tableReply(27, 69), tableReply(27, 96),
          tableReply(27, 123), tableReply(27, 150), tableReply(27, 177), tableReply(27, 204), tableReply(27, 231),
          tableReply(12, 258), tableReply(27, 270), tableReply(3, 297)}},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.answerInTurn(c.replies);
        DriverCtcBin driver;
        const QByteArray values =
            driver.read(&channel, driverCommand(QLatin1String(c.address), Type::WordType, c.entries));
        EXPECT_EQ(values.toHex(), tableEntries(c.entries, 0).toHex()) << c.address << " " << c.entries;
        EXPECT_EQ(channel.sent, c.requests) << c.address << " " << c.entries;

        ScriptedChannel written;
        // One acknowledgement is scripted, and it serves for however many requests the write
        // needs.
        written.answerInTurn({ctcDone()});
        const QByteArray entries = tableEntries(c.entries, 0);
        ASSERT_TRUE(driver.write(&written, driverCommand(QLatin1String(c.address), Type::WordType, c.entries), entries))
            << c.address;
        // Written alike, up to 124 entries a request.
        QByteArray carried;
        for (const QByteArray &request : written.sent) {
            ASSERT_EQ(request.at(2), char(59));
            // Read as unsigned, because a count above 127 could otherwise turn negative and pass
            // the limit below.
            const int count = quint8(request.at(6));
            EXPECT_LE(count, 124);
            // Nine bytes surround the entries: start, length, the five bytes of the table header,
            // check and end.
            EXPECT_EQ(request.size(), 9 + 2 * count);
            carried += request.mid(7, 2 * count);
        }
        // The joined entries prove order and completeness, but not the table and index of each
        // request; the write after the loop checks those.
        EXPECT_EQ(carried.toHex(), entries.toHex()) << c.address;
    }

    ScriptedChannel channel;
    channel.answerInTurn({ctcDone()});
    DriverCtcBin driver;
    // 130 entries need two requests within one table: 124 entries, or 248 bytes, at index 0, and
    // the other 6 at index 124. At 124 entries the length byte is at its limit: 5 + 248 + 2 = 255.
    const QByteArray entries = tableEntries(130, 7);
    ASSERT_TRUE(driver.write(&channel, driverCommand("Data_Table2000", Type::WordType, 130), entries));
    EXPECT_EQ(channel.sent, QList<QByteArray>({tableWrite(2, 0, entries.left(248)), tableWrite(2, 124, entries.mid(248))}));
}

// The controller's error code, whatever the code, fails its request alone,
// asked once.
TEST(DriverCtcBin, AnErrorCodeFailsItsRequestOnce)
{
    const struct
    {
        const char *what;
        QByteArray reply;
        const char *error;
    } cases[] = {
        {"error code", ctcReply(0x07), "read NR100: error code = 07H"},
        {"error code with data", ctcReply(0xAB, hex("10270000")), "read NR100: error code = ABH"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        // Two retries are allowed, so a single request in the log shows that the driver chose not
        // to ask again.
        channel.setRetryTimes(2);
        channel.answerInTurn({c.reply});
        DriverCtcBin driver;
        EXPECT_TRUE(driver.read(&channel, driverCommand("NR100", Type::DWordType)).isEmpty()) << c.what;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.what;
        // The kind marks the address as refused, as opposed to a broken exchange.
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << c.what;
        EXPECT_EQ(channel.sent.size(), 1) << c.what;

        // A good acknowledgement waits behind the refusal, so a write that was repeated would
        // succeed and fail this expectation.
        channel.answerInTurn({c.reply, ctcDone()});
        channel.sent.clear();
        EXPECT_FALSE(driver.write(&channel, driverCommand("NR100", Type::DWordType), hex("01000000"))) << c.what;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << c.what;
        EXPECT_EQ(channel.sent.size(), 1) << c.what;
    }
}

// Unlike a refusal, these replies may be damaged or belong to another request, so asking again can
// help. The code 64H of a write's acknowledgement counts among them, although its error text has
// the same form as a refusal's.
TEST(DriverCtcBin, RepliesThatAreNotTheRequestsFailAndAreTriedAgain)
{
    // The sound reply ends in BE, so BD breaks only the check. The early end stops after four of
    // the eight bytes its length calls for, and is told apart from no bytes at all.
    const struct
    {
        const char *what;
        QByteArray reply;
        const char *error;
    } cases[] = {
        {"checksum", hex("070A10270000BDFF"), "read NR100: checksum error"},
        {"too short", hex("020AF5"), "read NR100: invalid response length"},
        {"another size", ctcReply(10, hex("102700")), "read NR100: invalid response length"},
        {"a write's reply", ctcDone(), "read NR100: error code = 64H"},
        {"early end", hex("070A1027"), "packet loss"},
        {"nothing", QByteArray(), "PLC no response"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.setRetryTimes(2);
        channel.answerInTurn({c.reply});
        DriverCtcBin driver;
        EXPECT_TRUE(driver.read(&channel, driverCommand("NR100", Type::DWordType)).isEmpty()) << c.what;
        EXPECT_TRUE(driver.hasError()) << c.what;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.what;
        // The first request and the two retries make three.
        EXPECT_EQ(channel.sent.size(), 3) << c.what;

        // A write fails alike (but on its own reply), and the next good
        // reply is taken.
        if (c.reply == ctcDone())
            continue;
        // The good reply comes on the last attempt allowed, so the write succeeds only if both
        // failures before it are retried.
        channel.answerInTurn({c.reply, c.reply, ctcDone()});
        channel.sent.clear();
        EXPECT_TRUE(driver.write(&channel, driverCommand("NR100", Type::DWordType), hex("01000000"))) << c.what;
        EXPECT_EQ(channel.sent.size(), 3) << c.what;
    }

    // A write answered as a read is not done.
    ScriptedChannel channel;
    // A sound frame with the code of a register read must not pass as the acknowledgement of a
    // write.
    channel.answerInTurn({nrValue("01000000")});
    DriverCtcBin driver;
    EXPECT_FALSE(driver.write(&channel, driverCommand("NR100", Type::DWordType), hex("01000000")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read NR100: error code = 0AH"));
}

// These frames have a valid check and the expected code, so only the look at their contents can
// reject them. An empty result with an error keeps a short or contradictory reply from being shown
// as a value.
TEST(DriverCtcBin, RepliesWithoutTheirDataAreNoValues)
{
    // A table reply that announces 3 entries when 2 were asked for is an invalid response, while
    // one that announces 2 and carries 1 has an invalid length. For texts, 225 is one more than
    // the 224 bytes a text can have.
    const struct
    {
        const char *address;
        Type type;
        int length;
        QByteArray reply;
        const char *error;
    } cases[] = {
        {"SVAR5000", Type::BlockType, 4, ctcReply(94, ctcTextData(5, "", 0)), "read SVAR5000: invalid response"},
        {"SVAR5000", Type::BlockType, 4, ctcReply(94, ctcTextData(5, "abc", 225)), "read SVAR5000: invalid response"},
        {"NVAR1", Type::DWordType, 1, ctcReply(94, hex("0100")), "read NVAR1: invalid response length"},
        {"Data_Table1000", Type::WordType, 2, ctcReply(58, hex("03" "0100" "0200")), "read Data_Table1000: invalid response"},
        {"Data_Table1000", Type::WordType, 2, ctcReply(58, hex("02" "0100")), "read Data_Table1000: invalid response length"},
        {"Flag1", Type::BitType, 1, ctcReply(18), "read Flag1: invalid response length"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.answerInTurn({c.reply});
        DriverCtcBin driver;
        EXPECT_TRUE(driver.read(&channel, driverCommand(QLatin1String(c.address), c.type, c.length)).isEmpty())
            << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.address;
    }
}

// Addresses, types and lengths are checked before the channel is used, so a bad command costs no
// traffic and no retries.
TEST(DriverCtcBin, WhatTheFramesCannotCarryIsRefusedBeforeSending)
{
    // The limits follow from the fields: a register number has two bytes, so NR70000 is out, and
    // so is Servo_Posn60000, which would pass 65535 once its offset of 14000 is added. Flags run
    // from 1 to 256 for an index byte of 0 to 255, register bits from 0 to 31, and table indexes
    // to 254. Runs of several bits are accepted only when writing outputs.
    const struct
    {
        const char *address;
        Type type;
        int length;
        bool write;
        const char *error;
    } cases[] = {
        {"Input3", Type::WordType, 1, true, "no support write byte(s) to Input3"},
        {"Servo_Posn1", Type::DWordType, 1, true, "no support write byte(s) to Servo_Posn1"},
        {"Input3", Type::BitType, 1, true, "no support write bit(s) to Input3"},
        {"Analog_Out1", Type::BitType, 1, true, "no support write bit(s) to Analog_Out1"},
        {"Flag1", Type::WordType, 1, false, "invalid address: Flag1"},
        {"Timer1", Type::WordType, 1, false, "invalid address: Timer1"},
        {"NVAR1", Type::BitType, 1, false, "invalid bit address: NVAR1"},
        {"NR100.3", Type::BitRunType, 2, false, "invalid bit count: NR100.3"},
        {"Output3", Type::BitRunType, 8, false, "invalid bit count: Output3"},
        {"Flag1", Type::BitRunType, 2, true, "invalid bit count: Flag1"},
        {"NR100", Type::BitType, 1, false, "invalid address: NR100"},
        {"NR100.40", Type::BitType, 1, true, "invalid address: NR100.40"},
        {"Flag0", Type::BitType, 1, false, "invalid address: Flag0"},
        {"Flag257", Type::BitType, 1, true, "invalid address: Flag257"},
        {"NR70000", Type::DWordType, 1, false, "invalid address: NR70000"},
        {"Servo_Posn60000", Type::DWordType, 1, false, "invalid address: Servo_Posn60000"},
        {"Data_Table1255", Type::WordType, 1, false, "invalid address: Data_Table1255"},
        {"Data_Table1999", Type::WordType, 1, true, "invalid address: Data_Table1999"},
        {"SVAR1000", Type::BlockType, 0, false, "invalid length: SVAR1000"},
        {"SVAR1000", Type::BlockType, 225, true, "invalid string length: SVAR1000"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.setRetryTimes(3);
        // The channel would acknowledge anything sent, so a command that slipped through would
        // show in the log.
        channel.answerInTurn({ctcDone()});
        DriverCtcBin driver;
        const CommunicatorCommand command = driverCommand(QLatin1String(c.address), c.type, c.length);
        if (c.write)
            EXPECT_FALSE(driver.write(&channel, command, QByteArray(qMax(1, GetSafeDataLen(command)), '\x01')))
                << c.address;
        else
            EXPECT_TRUE(driver.read(&channel, command).isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.address;
        EXPECT_TRUE(channel.sent.isEmpty()) << c.address;
    }
}

TEST(DriverCtcBin, AFailingRequestEndsTheRunWithoutAValue)
{
    // A data-table read whose second request fails delivers nothing; a
    // write stops at the failing request.
    ScriptedChannel channel;
    // The first 27 entries arrive intact and the request for the other 3 is refused. Handing back
    // the 27 would pass a partial run off as a whole one.
    channel.answerInTurn({tableReply(27, 0), ctcReply(7)});
    DriverCtcBin driver;
    EXPECT_TRUE(driver.read(&channel, driverCommand("Data_Table1000", Type::WordType, 30)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read Data_Table1000: error code = 07H"));

    ScriptedChannel outputs;
    outputs.answerInTurn({ctcDone(), ctcReply(7)});
    // Output127 goes by the masks and is acknowledged; Output128 goes to its own register and is
    // refused.
    EXPECT_FALSE(driver.write(&outputs, driverCommand("Output127", Type::BitRunType, 3), hex("07")));
    // The message names the output of the failing request, not the start of the run.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read Output128: error code = 07H"));
    // Output129 would have been a third request. What was acknowledged before the failure is not
    // undone.
    EXPECT_EQ(outputs.sent.size(), 2);

    // A register bit whose register does not read is not written.
    ScriptedChannel bit;
    bit.answerInTurn({ctcReply(7)});
    EXPECT_FALSE(driver.write(&bit, driverCommand("NR5.1", Type::BitType), hex("01")));
    // Only the read is sent. Without the old value the other 31 bits are unknown, and writing the
    // register would overwrite them.
    EXPECT_EQ(bit.sent, QList<QByteArray>{nrRead(5)});
}

// A register holds four bytes, so an eight-byte read gives nothing and sends nothing, although the
// channel has a good register reply ready.
TEST(DriverCtcBin, EightByteReadsAreNotServed)
{
    ScriptedChannel channel;
    channel.answerInTurn({nrValue("01000000")});
    DriverCtcBin driver;
    EXPECT_TRUE(driver.read(&channel, driverCommand("NR1", Type::QWordType)).isEmpty());
    EXPECT_TRUE(channel.sent.isEmpty());
}
