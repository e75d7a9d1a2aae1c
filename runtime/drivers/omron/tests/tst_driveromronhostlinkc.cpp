// The C-mode Host Link drivers on a scripted line: the mode check, the frames
// of word, bit and flag reads and writes with their answer lengths, the data
// layout, the answer checks, the requests split into frames, and the commands
// refused before sending.
#include "driveromronhostlinkc.h"
#include "hostlinkanswers.h"
#include "scriptedchannel.h"

#include <QMap>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A C-series PLC at the end of a scripted line, in monitor mode unless told
// otherwise: it answers MS and SC, reads words of its areas (by area letter)
// and completion flags, and takes word writes and forced bits. `change` may
// alter or replace an answer.
struct Plc
{
    // Each request goes through answerTo and then through `change`, if one is set. The captured
    // this ties the responder to this object, so a Plc must not be copied or moved.
    Plc()
    {
        line.setStation(0);
        line.setResponder([this](const QByteArray &request) {
            const QByteArray answer = answerTo(request);
            return change ? change(request, answer) : answer;
        });
    }

    // The two-letter header at 3 chooses the branch. SC, WG, KS, KR and KC are just acknowledged
    // with end code 00 and change nothing here, so tests of these commands look at the frames
    // sent.
    QByteArray answerTo(const QByteArray &request)
    {
        const QByteArray head = request.left(5);
        const QByteArray header = request.mid(3, 2);
        // Five characters come before the operands and four after them (FCS, "*", CR), hence 9:
        // "@00RD0100000156*" CR leaves "01000001".
        const QByteArray operands = request.mid(5, request.size() - 9);
        if (header == "MS")
            return hostLinkFrame(head + "00" + mode + "00");
        // RG also starts with R, so it must be tested before the general word read, which would
        // answer four digits an item.
        if (header == "RG") {
            QByteArray digits;
            // Address and count are four decimal digits each, unlike the hexadecimal word data:
            // "00050003" asks for flags 5, 6 and 7, one digit each.
            for (int i = 0; i < operands.mid(4, 4).toInt(); ++i)
                digits += flags.value(operands.left(4).toInt() + i) ? '1' : '0';
            return hostLinkFrame(head + "00" + digits);
        }
        if (header.startsWith('R')) {
            // The second letter of the header is the key into `words`: RD reads words['D'].
            const char area = header.at(1);
            QByteArray digits;
            for (int i = 0; i < operands.mid(4, 4).toInt(); ++i)
                digits += QByteArray::number(words[area].value(operands.left(4).toInt() + i), 16)
                              .rightJustified(4, '0').toUpper();
            return hostLinkFrame(head + "00" + digits);
        }
        if (header.startsWith('W') && header != "WG") {
            const int first = operands.left(4).toInt();
            // Each four digits after the address are one word: "0100057F" puts 0x057F at 100.
            // Digits left over that do not fill a word are ignored.
            for (int at = 4; at + 4 <= operands.size(); at += 4)
                words[header.at(1)][first + (at - 4) / 4] = quint16(operands.mid(at, 4).toUInt(nullptr, 16));
        }
        return hostLinkFrame(head + "00");
    }

    QList<QByteArray> headers() const
    {
        QList<QByteArray> found;
        for (const QByteArray &frame : line.sent)
            found << frame.mid(3, 2);
        return found;
    }

    ScriptedChannel line;
    // The mode digits of the MS answer: "02" is monitor mode, the one SC asks for, and "00" is
    // program mode.
    QByteArray mode = "02";
    // A test sets a word under the letter its read header carries: IR words under 'R', DM words
    // under 'D'.
    QMap<char, QMap<int, quint16>> words;
    QMap<int, bool> flags;
    // Runs on each answer, those to MS and SC too, so a test aimed at one command has to look at
    // the header itself.
    std::function<QByteArray(const QByteArray &request, const QByteArray &answer)> change;
};

// The first read costs MS, SC with 02 and RD, the second RD alone, which makes four frames. The
// driver object remembers the switch, so both reads must use the same one.
TEST(DriverOmronHostLinkC, TheFirstCallReadsTheModeAndSwitchesToMonitorModeOnce)
{
    Plc plc;
    plc.mode = "03";
    plc.words['D'][100] = 0x0102;
    DriverOmronHostLinkC driver;
    ASSERT_EQ(driver.read(&plc.line, hostLinkCommand("DM0100", CommunicatorCommand::WordType)).toHex(), QByteArray("0201"));
    ASSERT_EQ(driver.read(&plc.line, hostLinkCommand("DM0100", CommunicatorCommand::WordType)).toHex(), QByteArray("0201"));
    ASSERT_EQ(plc.line.sent.size(), 4);
    EXPECT_EQ(plc.line.sent.at(0), QByteArray("@00MS5E*\r"));
    EXPECT_EQ(plc.line.sent.at(1), QByteArray("@00SC0252*\r"));
    EXPECT_EQ(plc.line.sent.at(2), QByteArray("@00RD0100000156*\r"));
    EXPECT_EQ(plc.line.flushes, 4);
    EXPECT_FALSE(driver.hasError());
}

// A failed mode check is not remembered: each call sends MS again and stops there, before SC and
// before its own command. Once the PLC has left program mode, the same driver goes on by itself.
TEST(DriverOmronHostLinkC, AProgramModePlcGetsNothingButMsAndFailsUntilItLeavesIt)
{
    Plc plc;
    plc.mode = "00";
    DriverOmronHostLinkC driver;
    EXPECT_TRUE(driver.read(&plc.line, hostLinkCommand("DM0100", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC is in program mode"));
    EXPECT_FALSE(driver.write(&plc.line, hostLinkCommand("DM0100", CommunicatorCommand::WordType), "\x01\x00"));
    EXPECT_EQ(plc.headers(), (QList<QByteArray>{"MS", "MS"}));
    plc.mode = "02";
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("DM0100", CommunicatorCommand::WordType)).size(), 2);
    // SC is sent although the PLC already reports mode 02.
    EXPECT_EQ(plc.headers().mid(2), (QList<QByteArray>{"MS", "SC", "RD"}));
}

TEST(DriverOmronHostLinkC, TwoWordsOfDm0100AreReadLowByteFirst)
{
    Plc plc;
    // Only the RD answer is replaced; MS and SC keep theirs, as the read is sent only after them.
    plc.change = [](const QByteArray &request, const QByteArray &answer) {
        return request.mid(3, 2) == "RD" ? hostLinkFrame("@00RD000102ABCD") : answer;
    };
    DriverOmronHostLinkC driver;
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("DM0100", CommunicatorCommand::WordType, 2)).toHex(),
              QByteArray("0201cdab"));
    EXPECT_EQ(plc.line.sent.last(), QByteArray("@00RD0100000255*\r"));
    // Head 5, end code 2, two words 8, and 4 for FCS, "*" and CR.
    EXPECT_EQ(hostLinkFrame("@00RD000102ABCD").size(), 19);
}

TEST(DriverOmronHostLinkC, WordCommandsReadTheirAreasWithTheirCounts)
{
    // The count is in words whatever the type: one double word or four bytes are 2. The area name
    // sets the header, IR giving RR, AR giving RJ and TC giving RC, and small letters are
    // accepted.
    const struct { const char *address; CommunicatorCommand::DataType type; int length; const char *text; } cases[] = {
        {"IR0010", CommunicatorCommand::WordType, 1, "RR00100001"},
        {"hr0010", CommunicatorCommand::WordType, 3, "RH00100003"},
        {"AR0002", CommunicatorCommand::DWordType, 1, "RJ00020002"},
        {"LR0003", CommunicatorCommand::ByteType, 4, "RL00030002"},
        {"TC0005", CommunicatorCommand::WordType, 1, "RC00050001"},
        {"DM9999", CommunicatorCommand::WordType, 1, "RD99990001"},
        // A text of odd length takes its whole words.
        {"DM0001", CommunicatorCommand::BlockType, 5, "RD00010002"},
    };
    for (const auto &c : cases) {
        Plc plc;
        DriverOmronHostLinkC driver;
        const QByteArray values = driver.read(&plc.line, hostLinkCommand(c.address, c.type, c.length));
        EXPECT_FALSE(driver.hasError()) << c.address << driver.getLastError().toStdString();
        EXPECT_EQ(plc.line.sent.last().mid(3, 10), QByteArray(c.text)) << c.address;
        // Two bytes for each word of the expected count, so the text of length 5 gives 4 bytes.
        EXPECT_EQ(values.size(), 2 * QByteArray(c.text).right(4).toInt()) << c.address;
    }
}

TEST(DriverOmronHostLinkC, WordWritesSendEachWordMostSignificantDigitFirst)
{
    // The two bytes of a word are swapped for the line: 7F 05 goes out as 057F. A third byte gets
    // a word of its own with 00 above it, "0003".
    const struct { QByteArray data; CommunicatorCommand::DataType type; int length; const char *digits; } cases[] = {
        {QByteArray("\x7F\x05", 2), CommunicatorCommand::WordType, 1, "057F"},
        {QByteArray("\x01\x02\x03", 3), CommunicatorCommand::ByteType, 3, "02010003"},
        {QByteArray("\x44\x33\x22\x11", 4), CommunicatorCommand::DWordType, 1, "33441122"},
        // The data take the command's size.
        {QByteArray("\x01\x02\x03\x04", 4), CommunicatorCommand::WordType, 1, "0201"},
    };
    for (const auto &c : cases) {
        Plc plc;
        DriverOmronHostLinkC driver;
        EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("DM0100", c.type, c.length), c.data));
        const QByteArray frame = plc.line.sent.last();
        EXPECT_EQ(frame.mid(3, 6), QByteArray("WD0100"));
        // The 13 characters left out are the 9 of unit, header and address and the 4 of FCS, "*"
        // and CR.
        EXPECT_EQ(frame.mid(9, frame.size() - 13), QByteArray(c.digits));
        EXPECT_EQ(frame, hostLinkFrame(frame.left(frame.size() - 4)));
    }
}

// IR00105 is word 1, bit 5. HR0014 is word 0, bit 14, so a run of four takes bits 14 and 15 and
// then bits 0 and 1 of word 1: 0, 1, 0, 1, one byte each and not packed.
TEST(DriverOmronHostLinkC, BitReadsTakeTheirWordsAndAnswerOneBytePerBit)
{
    Plc plc;
    plc.words['R'][1] = 1 << 5;
    plc.words['H'][0] = 0x8000;
    plc.words['H'][1] = 0x0002;
    DriverOmronHostLinkC driver;
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("IR00105", CommunicatorCommand::BitType)).toHex(), QByteArray("01"));
    EXPECT_EQ(plc.line.sent.last().mid(3, 10), QByteArray("RR00010001"));
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("HR0014", CommunicatorCommand::BitRunType, 4)).toHex(),
              QByteArray("00010001"));
    EXPECT_EQ(plc.line.sent.last().mid(3, 10), QByteArray("RH00000002"));
    EXPECT_FALSE(driver.hasError());
}

// TC005 is flag 5, sent with four digits as 0005. Flags 5 and 7 are set and 6 is not, so three
// flags read as 01 00 01.
TEST(DriverOmronHostLinkC, CompletionFlagsAreReadAndWrittenByRgAndWg)
{
    Plc plc;
    plc.flags[5] = true;
    plc.flags[7] = true;
    DriverOmronHostLinkC driver;
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("TC005", CommunicatorCommand::BitType)).toHex(), QByteArray("01"));
    EXPECT_EQ(plc.line.sent.last(), hostLinkFrame("@00RG00050001"));
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("TC005", CommunicatorCommand::BitRunType, 3)).toHex(),
              QByteArray("010001"));
    // The simulated PLC does not store a WG, so the frame alone shows the value, 1 or 0 in its
    // last digit.
    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("tc012", CommunicatorCommand::BitType), QByteArray(1, '\1')));
    EXPECT_EQ(plc.line.sent.last(), hostLinkFrame("@00WG00121"));
    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("TC012", CommunicatorCommand::BitType), QByteArray(1, '\0')));
    EXPECT_EQ(plc.line.sent.last(), hostLinkFrame("@00WG00120"));
}

// Four frames go out: MS, SC, the force and KC. KS sets and KR resets. The area name is padded to
// four characters and followed by four digits of word and two of bit, so HR1015 ends in 001015. IR
// is sent as CIO.
TEST(DriverOmronHostLinkC, ABitWriteForcesTheBitAndThenReleasesEveryForcedBit)
{
    const struct { const char *address; char value; const char *force; } cases[] = {
        {"HR1015", 1, "@00KSHR  001015"},
        {"IR00105", 0, "@00KRCIO 000105"},
        {"AR0203", 1, "@00KSAR  000203"},
        {"LR1500", 0, "@00KRLR  001500"},
    };
    for (const auto &c : cases) {
        Plc plc;
        DriverOmronHostLinkC driver;
        EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand(c.address, CommunicatorCommand::BitType), QByteArray(1, c.value)));
        ASSERT_EQ(plc.line.sent.size(), 4) << c.address;
        EXPECT_EQ(plc.line.sent.at(2), hostLinkFrame(c.force)) << c.address;
        // KC names no bit, so its release is not limited to the bit just written.
        EXPECT_EQ(plc.line.sent.at(3), QByteArray("@00KC48*\r"));
    }
    // The loop compares with hostLinkFrame itself; this literal ties the helper to a frame written
    // out in full.
    EXPECT_EQ(hostLinkFrame("@00KSHR  001015"), QByteArray("@00KSHR  00101547*\r"));
}

TEST(DriverOmronHostLinkC, AForcedSetWithoutAGoodKcAnswerFails)
{
    Plc plc;
    plc.line.setRetryTimes(1);
    // KS is answered and only KC meets silence, so the failure comes after the PLC has accepted
    // the force. With one retry KC goes out twice and KS is not repeated. A false from a bit write
    // therefore does not mean that the PLC was left unchanged.
    plc.change = [](const QByteArray &request, const QByteArray &answer) {
        return request.mid(3, 2) == "KC" ? QByteArray() : answer;
    };
    DriverOmronHostLinkC driver;
    EXPECT_FALSE(driver.write(&plc.line, hostLinkCommand("HR1015", CommunicatorCommand::BitType), QByteArray(1, '\1')));
    EXPECT_EQ(plc.headers().mid(2), (QList<QByteArray>{"KS", "KC", "KC"}));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("SerialIOError: (interface->read error.)"));
}

TEST(DriverOmronHostLinkC, TheUnitGoesOutInDecimalAndOneAbove31IsRefused)
{
    for (const int station : {10, 31}) {
        Plc plc;
        plc.line.setStation(station);
        // A new driver for each unit, because only a first call begins with MS, the frame looked
        // at below.
        DriverOmronHostLinkC driver;
        plc.change = [](const QByteArray &request, const QByteArray &) {
            return hostLinkFrame(request.left(5) + "00" + (request.mid(3, 2) == "MS" ? "0200" : ""));
        };
        EXPECT_TRUE(
            driver.write(&plc.line, hostLinkCommand("DM0001", CommunicatorCommand::WordType), QByteArray(2, '\0')));
        EXPECT_EQ(plc.line.sent.first().left(5), "@" + QByteArray::number(station) + "MS");
    }
    // Refused even before MS. In a byte 256 would turn into 0 and -1 into 255, so the message must
    // show the number as it was set.
    for (const int station : {32, 256, -1}) {
        Plc other;
        other.line.setStation(station);
        DriverOmronHostLinkC refusing;
        EXPECT_TRUE(refusing.read(&other.line, hostLinkCommand("DM0001", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_TRUE(refusing.hasError());
        EXPECT_EQ(refusing.getLastError(), QStringLiteral("Station number error (setting no is %1)").arg(station));
        EXPECT_TRUE(other.line.sent.isEmpty());
    }
}

// Answers the driver must not take: each is tried again while attempts
// remain, and the next good answer gives the value.
TEST(DriverOmronHostLinkC, AnswersThatFailTheirChecksAreRetriedWithTheirReasons)
{
    // A good answer for one word has 15 characters; left(14) lacks just the CR and gets the same
    // text as silence. The other station and header carry a matching FCS, so they fail on their
    // content. "00012G" is end code 00 and a word whose last digit is not hexadecimal.
    const struct { const char *name; std::function<QByteArray(const QByteArray &)> bad; const char *error; } cases[] = {
        {"wrong FCS", [](const QByteArray &a) { QByteArray b = a; b[b.size() - 3] = b.at(b.size() - 3) == '0' ? '1' : '0'; return b; },
         "checksum error"},
        {"another station", [](const QByteArray &a) { return hostLinkFrame("@01" + a.mid(3, a.size() - 7)); },
         "invalid response"},
        {"another header", [](const QByteArray &a) { return hostLinkFrame("@00RH" + a.mid(5, a.size() - 9)); },
         "invalid response"},
        {"cut answer", [](const QByteArray &a) { return a.left(14); }, "SerialIOError: (interface->read error.)"},
        {"silence", [](const QByteArray &) { return QByteArray(); }, "SerialIOError: (interface->read error.)"},
        {"no hexadecimal data", [](const QByteArray &) { return hostLinkFrame("@00RD00012G"); }, "invalid response"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Plc plc;
        plc.line.setRetryTimes(3);
        plc.words['D'][100] = 0x1234;
        int bad = 0;
        int badCount = 4;
        plc.change = [&](const QByteArray &request, const QByteArray &answer) {
            // Only RD answers are counted, as && stops at the header test, so MS and SC always
            // succeed. Four bad answers use up the first try and its three retries.
            return request.mid(3, 2) == "RD" && bad++ < badCount ? c.bad(answer) : answer;
        };
        DriverOmronHostLinkC driver;
        EXPECT_TRUE(driver.read(&plc.line, hostLinkCommand("DM0100", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        EXPECT_EQ(plc.headers().count("RD"), 4);
        // One more bad answer, then the value.
        badCount = 5;
        EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("DM0100", CommunicatorCommand::WordType)).toHex(), QByteArray("3412"));
        EXPECT_FALSE(driver.hasError());
        EXPECT_EQ(plc.headers().count("RD"), 6);
    }
}

// The PLC's end code is its answer, whatever the code (13, its FCS error,
// too): the read or write fails alone and is not asked again.
TEST(DriverOmronHostLinkC, AnErrorEndCodeFailsItsCommandOnce)
{
    for (const char *code : {"01", "13", "15"}) {
        SCOPED_TRACE(code);
        Plc plc;
        plc.change = [code](const QByteArray &request, const QByteArray &answer) {
            const QByteArray header = request.mid(3, 2);
            // The refusal has 11 characters where a read of one word expects 15; it must still be
            // taken as an end code and not as a cut answer.
            return header == "WD" || header == "RD" ? hostLinkFrame("@00" + header + code) : answer;
        };
        plc.line.setRetryTimes(3);
        DriverOmronHostLinkC driver;
        EXPECT_TRUE(driver.read(&plc.line, hostLinkCommand("DM0100", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("end code: ") + QLatin1String(code));
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
        // Sent once although three retries are allowed.
        EXPECT_EQ(plc.headers().count("RD"), 1);
        EXPECT_FALSE(
            driver.write(&plc.line, hostLinkCommand("DM0100", CommunicatorCommand::WordType), QByteArray(2, '\0')));
        EXPECT_EQ(driver.getLastError(), QStringLiteral("end code: ") + QLatin1String(code));
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
        EXPECT_EQ(plc.headers().count("WD"), 1);
    }
}

// 300 words go as 255 and 45. MS and SC are frames 0 and 1, so the word reads are 2 and 3, the
// writes 4 and 5, and the flag reads 6 and 7.
TEST(DriverOmronHostLinkC, LongRequestsAreSplitIntoFramesOf255Words)
{
    Plc plc;
    for (int i = 0; i < 300; ++i)
        plc.words['D'][i] = quint16(i);
    DriverOmronHostLinkC driver;
    const QByteArray values = driver.read(&plc.line, hostLinkCommand("DM0000", CommunicatorCommand::WordType, 300));
    ASSERT_EQ(values.size(), 600);
    // 299 is 0x012B, so the bytes are 2B and 01; a value above 255 checks the high byte too.
    EXPECT_EQ(quint8(values.at(2 * 299)), 299 & 0xFF);
    EXPECT_EQ(quint8(values.at(2 * 299 + 1)), 299 >> 8);
    EXPECT_EQ(plc.line.sent.at(2).mid(3, 10), QByteArray("RD00000255"));
    EXPECT_EQ(plc.line.sent.at(3).mid(3, 10), QByteArray("RD02550045"));

    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("DM1000", CommunicatorCommand::WordType, 300), QByteArray(600, '\1')));
    // Unit 3, header 2, address 4, data 1020 and the end 4 make 1033 characters.
    EXPECT_EQ(plc.line.sent.at(4).size(), 3 + 2 + 4 + 4 * 255 + 4);
    EXPECT_EQ(plc.line.sent.at(5).mid(3, 6), QByteArray("WD1255"));
    EXPECT_EQ(plc.words['D'][1299], 0x0101);

    const QByteArray flags = driver.read(&plc.line, hostLinkCommand("TC0000", CommunicatorCommand::BitRunType, 256));
    EXPECT_EQ(flags.size(), 256);
    // Flags have the same limit of 255 a frame, so the last of 256 needs a frame of its own.
    EXPECT_EQ(plc.line.sent.at(7).mid(3, 10), QByteArray("RG02550001"));
}

TEST(DriverOmronHostLinkC, AddressesTheDriverCannotServeAreRefusedBeforeSending)
{
    // DM offers no bits, three bytes do not fill whole words, two words from DM9999 run past the
    // last address, and HR00016 names bit 16. The rule on odd byte counts holds for reads; a write
    // of three bytes goes out with its last word filled up.
    const struct { const char *address; CommunicatorCommand::DataType type; int length; } cases[] = {
        {"X0100", CommunicatorCommand::WordType, 1},
        {"DM00105", CommunicatorCommand::BitType, 1},
        {"DM0100", CommunicatorCommand::ByteType, 3},
        {"DM10000", CommunicatorCommand::WordType, 1},
        {"DM9999", CommunicatorCommand::WordType, 2},
        {"HR00016", CommunicatorCommand::BitType, 1},
        {"T0105", CommunicatorCommand::BitType, 1},
        {"", CommunicatorCommand::WordType, 1},
        {"DM0100", CommunicatorCommand::WordType, 0},
    };
    for (const auto &c : cases) {
        Plc plc;
        DriverOmronHostLinkC driver;
        EXPECT_TRUE(driver.read(&plc.line, hostLinkCommand(c.address, c.type, c.length)).isEmpty()) << c.address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("Get address (%1) error.").arg(QLatin1String(c.address)));
        // The address is checked after the mode, so MS and SC have gone out but no read has. The
        // unit number is checked earlier, before MS.
        EXPECT_EQ(plc.headers(), (QList<QByteArray>{"MS", "SC"})) << c.address;
    }
}

// These are turned away before the mode check, so not even MS goes out. Word area bits can be
// written one at a time, but not as a run.
TEST(DriverOmronHostLinkC, EightByteCommandsAndBitRunWritesSendNothing)
{
    Plc plc;
    DriverOmronHostLinkC driver;
    EXPECT_TRUE(driver.read(&plc.line, hostLinkCommand("DM0100", CommunicatorCommand::QWordType)).isEmpty());
    EXPECT_FALSE(driver.write(&plc.line, hostLinkCommand("DM0100", CommunicatorCommand::QWordType), QByteArray(8, '\0')));
    EXPECT_FALSE(driver.write(&plc.line, hostLinkCommand("HR0100", CommunicatorCommand::BitRunType, 4), QByteArray(1, '\0')));
    EXPECT_TRUE(plc.line.sent.isEmpty());
}

} // namespace
