/*
 * Talks to a scripted PPI station over a serial line and compares its answers byte by byte. Small
 * builders make a PDU and wrap it in a frame. A job is acknowledged with the single byte E5, and
 * its reply waits until a second frame, the poll, fetches it, so an exchange takes two steps in
 * that order. Memory is preset and checked on the control port, where faults are ordered as well.
 * One test hands a whole session to a separate S7 dissector, so the PDUs are not judged by these
 * builders alone.
 */
#include "bytesum.h"
#include "dissectedframes.h"
#include "serialdevice.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

namespace {

const quint8 station = 2;
const quint8 panel = 0;
// Has two meanings, depending on what it answers: a request was taken, or a poll found no reply
// waiting.
const QByteArray shortAck("\xE5", 1);

// Hex text with spaces, as the frames are written down.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The sum leaves out the start delimiter, which mid(1) skips, and is taken before the end
// delimiter is added. For a poll of station 2 it is 02 + 00 + 5C = 5E.
QByteArray sd1(quint8 da, quint8 sa, quint8 fc)
{
    QByteArray frame;
    frame.append(char(0x10)).append(char(da)).append(char(sa)).append(char(fc));
    return frame.append(char(byteSum(frame.mid(1)))).append(char(0x16));
}

// The length byte, sent twice, counts the two addresses, the function code and the PDU: a PDU of
// 24 bytes gives 27, or 1B. One byte holds at most 255, so a PDU can have no more than 252.
QByteArray sd2(quint8 da, quint8 sa, quint8 fc, const QByteArray &pdu)
{
    QByteArray body;
    body.append(char(da)).append(char(sa)).append(char(fc)).append(pdu);
    QByteArray frame;
    frame.append(char(0x68)).append(char(body.size())).append(char(body.size())).append(char(0x68));
    return frame.append(body).append(char(byteSum(body))).append(char(0x16));
}

QByteArray request(const QByteArray &pdu, quint8 da = station)
{
    return sd2(da, panel, 0x6C, pdu);
}

QByteArray poll(quint8 da = station)
{
    return sd1(da, panel, 0x5C);
}

// The addresses change places against request(): the panel is now the destination and the station
// the source.
QByteArray reply(const QByteArray &pdu)
{
    return sd2(panel, station, 0x08, pdu);
}

// A PDU header of `messageType` with its reference and lengths (the job's
// ten bytes; replies add the error class and code).
QByteArray pduHeader(quint8 messageType, quint16 ref, int parameterLength, int dataLength)
{
    // Numbers go high byte first, and char() keeps just the low eight bits of what it is given. A
    // parameter part of 14 bytes becomes 00 0E.
    QByteArray header;
    header.append(char(0x32)).append(char(messageType)).append(char(0)).append(char(0));
    header.append(char(ref >> 8)).append(char(ref));
    header.append(char(parameterLength >> 8)).append(char(parameterLength));
    return header.append(char(dataLength >> 8)).append(char(dataLength));
}

// The reply PDU of a job: header with the job's reference and no error,
// the parameter part 04/05 n and the data part.
QByteArray replyPdu(quint16 ref, const QByteArray &parameter, const QByteArray &data)
{
    // The two zero bytes are the error class and code, which make this header 12 bytes long
    // against the job's 10.
    return pduHeader(3, ref, parameter.size(), data.size()) + hex("00 00") + parameter + data;
}

// Has neither parameter nor data part, so the PDU ends after the two error bytes, 12 bytes in all.
QByteArray errorPdu(quint16 ref, quint8 errorClass, quint8 errorCode)
{
    return pduHeader(2, ref, 0, 0) + char(errorClass) + char(errorCode);
}

// A job PDU around its parameter and data parts.
QByteArray jobPdu(quint16 ref, const QByteArray &parameter, const QByteArray &data = {})
{
    return pduHeader(1, ref, parameter.size(), data.size()) + parameter + data;
}

// 04 is the read function and 01 the number of items, so this fits exactly one item. Jobs with
// more are put together with jobPdu().
QByteArray readJob(quint16 ref, const QByteArray &item)
{
    return jobPdu(ref, hex("04 01") + item);
}

// Twelve bytes, of which the 0A counts the ten after it. In the byte areas the address counts
// bits, so VB100 is 800, sent as 00 03 20. Timers and counters take their number instead: T37 is
// 00 00 25.
QByteArray item(quint8 transportSize, quint16 count, quint16 db, quint8 area, quint32 address)
{
    QByteArray bytes = hex("12 0A 10");
    bytes.append(char(transportSize)).append(char(count >> 8)).append(char(count));
    bytes.append(char(db >> 8)).append(char(db)).append(char(area));
    return bytes.append(char(address >> 16)).append(char(address >> 8)).append(char(address));
}

// A write data item: bits count bits, bytes and octets count bytes.
QByteArray dataItem(quint8 transportSize, const QByteArray &data)
{
    // Two bytes sent as 0x04 give the length 16, a single bit as 0x03 gives 1, and five bytes as
    // 0x09 give 5. No fill byte is added here, so a job with several items has to put it in
    // itself.
    const int length = transportSize == 0x04 ? data.size() * 8 : (transportSize == 0x03 ? 1 : data.size());
    QByteArray bytes = hex("00");
    bytes.append(char(transportSize)).append(char(length >> 8)).append(char(length));
    return bytes.append(data);
}

// The PDU as the S7 PDUs travel on ISO on TCP: TPKT and a COTP data header.
QByteArray isoOnTcp(const QByteArray &pdu)
{
    // The 7 are the four bytes of the TPKT header, its own length field among them, and the three
    // of the COTP header. A job of 24 bytes gives 31, sent as 00 1F.
    const int length = pdu.size() + 7;
    QByteArray bytes = hex("03 00");
    bytes.append(char(length >> 8)).append(char(length));
    return bytes.append(hex("02 F0 80")).append(pdu);
}

// Memory set before a job, and what the reply and the memory are after it.
struct Preset
{
    const char *area;
    int start;
    QList<int> values;
};

// `job` and `reply` are bare PDUs, which expectJob() wraps in frames. `before` is set ahead of the
// job and `after` is read back once the reply has been fetched. Either may be empty.
struct JobCase
{
    const char *name;
    std::vector<Preset> before;
    QByteArray job;
    QByteArray reply;
    std::vector<Preset> after;
};

// GoogleTest makes a new fixture for each test, so a test starts with a fresh device, no reply
// waiting and no fault left from another.
struct Ppi : ::testing::Test
{
    // When an ASSERT fails in SetUp, GoogleTest skips the test's body, so no test talks to a
    // device that did not start.
    void SetUp() override { ASSERT_TRUE(line.start()) << line.lastError().toStdString(); }
    ScriptedDevice &device() { return line.device(); }

    // The answer to a poll, as long as `expected`.
    QByteArray polled(const QByteArray &expected)
    {
        return line.ask(poll(), expected.size());
    }

    // The reply PDU to a job, after the short acknowledgement.
    void expectJob(const QByteArray &job, const QByteArray &replyPduBytes, const char *name)
    {
        // The job must be acknowledged before it is polled. The poll then takes the reply away, so
        // nothing is left for the next job.
        EXPECT_EQ(line.ask(request(job), 1), shortAck) << name;
        const QByteArray expected = reply(replyPduBytes);
        EXPECT_EQ(polled(expected), expected) << name;
    }

    void expectEach(const std::vector<JobCase> &cases)
    {
        // All cases run against one device, and memory carries over from case to case. A case that
        // depends on a value has to set it in `before` or rely on what the test set first.
        for (const JobCase &c : cases) {
            for (const Preset &p : c.before)
                ASSERT_TRUE(device().set(p.area, p.start, p.values)) << c.name;
            expectJob(c.job, c.reply, c.name);
            for (const Preset &p : c.after)
                EXPECT_EQ(device().get(p.area, p.start, p.values.size()), p.values) << c.name << " " << p.area;
        }
    }

    // The reply PDU of a job, fetched by the poll (empty when none came).
    QByteArray replyOf(const QByteArray &job)
    {
        // A job without its acknowledgement is not polled at all.
        if (line.ask(request(job), 1) != shortAck)
            return {};
        // The length of the reply is not known in advance, so the first four bytes are read to
        // learn it. A lone E5 is shorter than that and counts as no reply.
        QByteArray frame = line.ask(poll(), 4);
        if (frame.size() < 4 || frame.at(0) != 0x68)
            return {};
        // The cast keeps lengths from 0x80 up positive where char is signed. Around the counted
        // bytes stand six more: four at the start, the sum and the end delimiter. With a length of
        // 25 the frame has 31 bytes, 27 are still to come, and the PDU is the 22 from index 7 on.
        const int length = quint8(frame.at(1));
        frame += line.receive(length + 6 - frame.size());
        return frame.mid(7, length - 3);
    }

    // Nothing arrives within a quiet while.
    void expectSilence(const QByteArray &frame, const char *name)
    {
        // Asks for a single byte, so even a lone E5 would be noticed.
        EXPECT_EQ(line.ask(frame, 1, 200), QByteArray()) << name;
    }

    // Started without a station argument. The tests find it at station 2, and PpiStation covers
    // the choice of another.
    SerialDevice line{QStringLiteral("ppi/ppidevice.py")};
};

// Holds the builders against frames written out in hex, as the other tests take their expected
// answers from them. The second poll sums 7E + 00 + 5C to DA.
TEST(PpiFrames, TheTestsFramesAreThePanels)
{
    EXPECT_EQ(sd1(2, 0, 0x5C), hex("10 02 00 5C 5E 16"));
    EXPECT_EQ(sd1(126, 0, 0x5C), hex("10 7E 00 5C DA 16"));
    EXPECT_EQ(request(readJob(1, hex("12 0A 10 02 00 04 00 01 84 00 03 20"))),
              hex("68 1B 1B 68 02 00 6C 32 01 00 00 00 01 00 0E 00 00 04 01 12 0A 10 02 00 04 00 01 84 00 03 20 8F 16"));
}

TEST_F(Ppi, TheVb100ReadIsAcknowledgedAndItsReplyFetchedOnceByThePoll)
{
    ASSERT_TRUE(device().set("V", 100, {1, 2, 3, 4}));
    EXPECT_EQ(line.ask(hex("68 1B 1B 68 02 00 6C 32 01 00 00 00 01 00 0E 00 00 04 01 12 0A 10 02 00 04 00 01 84 00 03 20 8F 16"), 1),
              shortAck);
    // After the header come 04 01, the return code FF, the data type 04 and the length 00 20,
    // which counts bits: 32 for the four bytes.
    const QByteArray expected = hex("68 19 19 68 00 02 08 32 03 00 00 00 01 00 02 00 08 00 00 04 01 FF 04 00 20 01 02 03 04 7C 16");
    EXPECT_EQ(line.ask(hex("10 02 00 5C 5E 16"), expected.size()), expected);
    // The first poll took the reply away, so the second gets the bare acknowledgement and not a
    // repeat.
    EXPECT_EQ(line.ask(hex("10 02 00 5C 5E 16"), 1), shortAck) << "no reply waits any more";
    EXPECT_EQ(line.drain(), QByteArray());
}

// Addresses of byte areas are eight times the byte plus the bit: VW200 is 1600 or 0x0640, V10.7 is
// 87 or 0x57, and VB10239 is 81912 or 0x13FF8. V alone is asked for with DB 1, the other areas
// with 0.
TEST_F(Ppi, ReadsOfEveryAreaGiveTheMemoryBigEndian)
{
    // Timers and high-speed counters answer five bytes an element and counters three, with the
    // value last. Where Tbit is set the timer's first byte is 02, and where Cbit is set the
    // counter's is 10. Their length counts bytes, as their data type is 09. Between two items,
    // data of odd length gets a fill byte, which the header's data length includes, and none
    // follows the last item.
    const std::vector<JobCase> cases = {
        {"VW200, 3 words, reference 5", {{"V", 200, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}},
         hex("32 01 00 00 00 05 00 0E 00 00 04 01 12 0A 10 04 00 03 00 01 84 00 06 40"),
         replyPdu(5, hex("04 01"), hex("FF 04 00 30 12 34 56 78 9A BC")), {}},
        {"HC0", {{"HC", 0, {0x01020304}}}, readJob(2, hex("12 0A 10 20 00 01 00 00 20 00 00 00")),
         replyPdu(2, hex("04 01"), hex("FF 09 00 05 00 01 02 03 04")), {}},
        {"HC4, HC5", {{"HC", 4, {-1, 0x7F}}}, readJob(3, hex("12 0A 10 20 00 02 00 00 20 00 00 04")),
         replyPdu(3, hex("04 01"), hex("FF 09 00 0A 00 FF FF FF FF 00 00 00 00 7F")), {}},
        {"T37 on", {{"T", 37, {100}}, {"Tbit", 37, {1}}}, readJob(4, hex("12 0A 10 1F 00 01 00 00 1F 00 00 25")),
         replyPdu(4, hex("04 01"), hex("FF 09 00 05 02 00 00 00 64")), {}},
        {"T0, T1 off", {{"T", 0, {0x1234, 7}}, {"Tbit", 0, {0, 0}}}, readJob(5, hex("12 0A 10 1F 00 02 00 00 1F 00 00 00")),
         replyPdu(5, hex("04 01"), hex("FF 09 00 0A 00 00 00 12 34 00 00 00 00 07")), {}},
        {"C5, C6", {{"C", 5, {10, 0x1234}}, {"Cbit", 5, {0, 1}}}, readJob(6, hex("12 0A 10 1E 00 02 00 00 1E 00 00 05")),
         replyPdu(6, hex("04 01"), hex("FF 09 00 06 00 00 0A 10 12 34")), {}},
        {"IB0", {{"I", 0, {0xA5}}}, readJob(7, hex("12 0A 10 02 00 01 00 00 81 00 00 00")),
         replyPdu(7, hex("04 01"), hex("FF 04 00 08 A5")), {}},
        {"QW14", {{"Q", 14, {0x01, 0x02}}}, readJob(8, hex("12 0A 10 04 00 01 00 00 82 00 00 70")),
         replyPdu(8, hex("04 01"), hex("FF 04 00 10 01 02")), {}},
        {"MD28", {{"M", 28, {0xDE, 0xAD, 0xBE, 0xEF}}}, readJob(9, hex("12 0A 10 06 00 01 00 00 83 00 00 E0")),
         replyPdu(9, hex("04 01"), hex("FF 04 00 20 DE AD BE EF")), {}},
        {"SMB549", {{"SM", 549, {0x42}}}, readJob(10, hex("12 0A 10 02 00 01 00 00 05 00 11 28")),
         replyPdu(10, hex("04 01"), hex("FF 04 00 08 42")), {}},
        {"SB31", {{"S", 31, {0x03}}}, readJob(11, hex("12 0A 10 02 00 01 00 00 04 00 00 F8")),
         replyPdu(11, hex("04 01"), hex("FF 04 00 08 03")), {}},
        {"AIW62", {{"AIW", 62, {0x7D, 0x00}}}, readJob(12, hex("12 0A 10 04 00 01 00 00 06 00 01 F0")),
         replyPdu(12, hex("04 01"), hex("FF 04 00 10 7D 00")), {}},
        {"AQW0, 2 words", {{"AQW", 0, {1, 2, 3, 4}}}, readJob(13, hex("12 0A 10 04 00 02 00 00 07 00 00 00")),
         replyPdu(13, hex("04 01"), hex("FF 04 00 20 01 02 03 04")), {}},
        {"VB10239", {{"V", 10239, {0x99}}}, readJob(14, hex("12 0A 10 02 00 01 00 01 84 01 3F F8")),
         replyPdu(14, hex("04 01"), hex("FF 04 00 08 99")), {}},
        {"bit I0.3 on", {{"I", 0, {0x08}}}, readJob(15, hex("12 0A 10 01 00 01 00 00 81 00 00 03")),
         replyPdu(15, hex("04 01"), hex("FF 03 00 01 01")), {}},
        {"bit V10.7 off", {{"V", 10, {0x7F}}}, readJob(16, hex("12 0A 10 01 00 01 00 01 84 00 00 57")),
         replyPdu(16, hex("04 01"), hex("FF 03 00 01 00")), {}},
        {"VB0 and MB0: a fill byte between", {{"V", 0, {0x11}}, {"M", 0, {0x22}}},
         jobPdu(17, hex("04 02 12 0A 10 02 00 01 00 01 84 00 00 00 12 0A 10 02 00 01 00 00 83 00 00 00")),
         replyPdu(17, hex("04 02"), hex("FF 04 00 08 11 00 FF 04 00 08 22")), {}},
        {"reference 0xFFFF", {{"I", 0, {0xA5}}}, readJob(0xFFFF, hex("12 0A 10 02 00 01 00 00 81 00 00 00")),
         replyPdu(0xFFFF, hex("04 01"), hex("FF 04 00 08 A5")), {}},
    };
    expectEach(cases);
}

TEST_F(Ppi, WritesChangeTheMemory)
{
    // A write is answered with one return code an item and no data. Bit address 8 is already Q1.0,
    // so Q0.7 on and the next bit off turn {00, FF} into {80, FE}. Setting V100.0 makes F1 of F0,
    // which keeps the other seven bits. A counter's value sits in the last two of its three bytes,
    // and writing it leaves Cbit alone.
    const std::vector<JobCase> cases = {
        {"0x2A5C to VW10, reference 9", {{"V", 10, {0, 0}}},
         hex("32 01 00 00 00 09 00 0E 00 06 05 01 12 0A 10 04 00 01 00 01 84 00 00 50 00 04 00 10 2A 5C"),
         replyPdu(9, hex("05 01"), hex("FF")), {{"V", 10, {0x2A, 0x5C}}}},
        {"10 to C5, reference 6", {{"C", 5, {0}}, {"Cbit", 5, {1}}},
         hex("32 01 00 00 00 06 00 0E 00 07 05 01 12 0A 10 1E 00 01 00 00 1E 00 00 05 00 04 00 18 00 00 0A"),
         replyPdu(6, hex("05 01"), hex("FF")), {{"C", 5, {10}}, {"Cbit", 5, {1}}}},
        {"100 to T37, reference 7", {{"T", 37, {0}}},
         hex("32 01 00 00 00 07 00 0E 00 09 05 01 12 0A 10 1F 00 01 00 00 1F 00 00 25 00 04 00 28 00 00 00 00 64"),
         replyPdu(7, hex("05 01"), hex("FF")), {{"T", 37, {100}}}},
        {"1 and 0 from Q0.7, reference 8", {{"Q", 0, {0x00, 0xFF}}},
         hex("32 01 00 00 00 08 00 1A 00 0B 05 02 12 0A 10 01 00 01 00 00 82 00 00 07 12 0A 10 01 00 01 00 00 82 00 00 08 "
             "00 03 00 01 01 00 00 03 00 01 00"),
         replyPdu(8, hex("05 02"), hex("FF FF")), {{"Q", 0, {0x80, 0xFE}}}},
        {"MD4 as double word", {{"M", 4, {0, 0, 0, 0}}},
         jobPdu(10, hex("05 01 12 0A 10 06 00 01 00 00 83 00 00 20"), hex("00 04 00 20 01 02 03 04")),
         replyPdu(10, hex("05 01"), hex("FF")), {{"M", 4, {1, 2, 3, 4}}}},
        {"IB1, SMB30, SB2, AQW4 bytes", {},
         jobPdu(11, hex("05 04 12 0A 10 02 00 01 00 00 81 00 00 08 12 0A 10 02 00 01 00 00 05 00 00 F0 "
                        "12 0A 10 02 00 01 00 00 04 00 00 10 12 0A 10 04 00 01 00 00 07 00 00 20"),
                hex("00 04 00 08 11 00 00 04 00 08 22 00 00 04 00 08 33 00 00 04 00 10 44 55")),
         replyPdu(11, hex("05 04"), hex("FF FF FF FF")),
         {{"I", 1, {0x11}}, {"SM", 30, {0x22}}, {"S", 2, {0x33}}, {"AQW", 4, {0x44, 0x55}}}},
        {"two counters with octet data", {{"C", 0, {0, 0}}},
         jobPdu(12, hex("05 01 12 0A 10 1E 00 02 00 00 1E 00 00 00"), hex("00 09 00 06 00 00 01 00 7F FF")),
         replyPdu(12, hex("05 01"), hex("FF")), {{"C", 0, {1, 0x7FFF}}}},
        {"set bit V100.0", {{"V", 100, {0xF0}}},
         jobPdu(13, hex("05 01 12 0A 10 01 00 01 00 01 84 00 03 20"), hex("00 03 00 01 01")),
         replyPdu(13, hex("05 01"), hex("FF")), {{"V", 100, {0xF1}}}},
    };
    expectEach(cases);
}

// Refusal goes item by item: the reply is still an ordinary one, and a good item beside a bad one
// is served.
TEST_F(Ppi, ItemsTheControllerCannotServeGetTheirReturnCodeAndWriteNothing)
{
    ASSERT_TRUE(device().set("V", 0, {7}));
    ASSERT_TRUE(device().set("HC", 0, {5}));
    // 0A stands for an area, DB or count that does not exist, 05 for an address outside the area
    // or off its grid, 06 for a type that does not fit the area, 03 for a write to AIW or HC and
    // 07 for data of the wrong size. The word at VB10239 gets 05, as its second byte would be past
    // the end. A refused read item is the code and three zero bytes.
    const std::vector<JobCase> cases = {
        {"area 0", {}, readJob(1, hex("12 0A 10 02 00 01 00 00 00 00 00 00")), replyPdu(1, hex("04 01"), hex("0A 00 00 00")), {}},
        {"V with DB 0", {}, readJob(2, hex("12 0A 10 02 00 01 00 00 84 00 00 00")), replyPdu(2, hex("04 01"), hex("0A 00 00 00")), {}},
        {"count 0", {}, readJob(3, hex("12 0A 10 02 00 00 00 01 84 00 00 00")), replyPdu(3, hex("04 01"), hex("0A 00 00 00")), {}},
        {"past the end of V", {}, readJob(4, hex("12 0A 10 04 00 01 00 01 84 01 3F F8")), replyPdu(4, hex("04 01"), hex("05 00 00 00")), {}},
        {"T256", {}, readJob(5, hex("12 0A 10 1F 00 01 00 00 1F 00 01 00")), replyPdu(5, hex("04 01"), hex("05 00 00 00")), {}},
        {"a byte item with a bit part", {}, readJob(6, hex("12 0A 10 02 00 01 00 00 81 00 00 03")), replyPdu(6, hex("04 01"), hex("05 00 00 00")), {}},
        {"AIW1", {}, readJob(7, hex("12 0A 10 04 00 01 00 00 06 00 00 08")), replyPdu(7, hex("04 01"), hex("05 00 00 00")), {}},
        {"AIW as bytes", {}, readJob(8, hex("12 0A 10 02 00 02 00 00 06 00 00 00")), replyPdu(8, hex("04 01"), hex("06 00 00 00")), {}},
        {"timers as bytes", {}, readJob(9, hex("12 0A 10 02 00 02 00 00 1F 00 00 00")), replyPdu(9, hex("04 01"), hex("06 00 00 00")), {}},
        {"two bits in one item", {}, readJob(10, hex("12 0A 10 01 00 02 00 00 81 00 00 00")), replyPdu(10, hex("04 01"), hex("06 00 00 00")), {}},
        {"a good and a bad item", {}, jobPdu(11, hex("04 02 12 0A 10 02 00 01 00 01 84 00 00 00 12 0A 10 02 00 01 00 00 99 00 00 00")),
         replyPdu(11, hex("04 02"), hex("FF 04 00 08 07 00 0A 00 00 00")), {}},
        {"write to AIW0", {}, jobPdu(12, hex("05 01 12 0A 10 04 00 01 00 00 06 00 00 00"), hex("00 04 00 10 01 02")),
         replyPdu(12, hex("05 01"), hex("03")), {{"AIW", 0, {0, 0}}}},
        {"write to HC0", {}, jobPdu(13, hex("05 01 12 0A 10 20 00 01 00 00 20 00 00 00"), hex("00 09 00 05 00 00 00 00 09")),
         replyPdu(13, hex("05 01"), hex("03")), {{"HC", 0, {5}}}},
        {"write of 1 byte for a word", {}, jobPdu(14, hex("05 01 12 0A 10 04 00 01 00 01 84 00 00 00"), hex("00 04 00 08 09")),
         replyPdu(14, hex("05 01"), hex("07")), {{"V", 0, {7}}}},
        {"bit write with byte data", {}, jobPdu(15, hex("05 01 12 0A 10 01 00 01 00 01 84 00 00 00"), hex("00 04 00 08 00")),
         replyPdu(15, hex("05 01"), hex("07")), {{"V", 0, {7}}}},
        {"a refused and a good write", {{"M", 0, {0}}},
         jobPdu(16, hex("05 02 12 0A 10 02 00 01 00 00 85 00 00 00 12 0A 10 02 00 01 00 00 83 00 00 00"),
                hex("00 04 00 08 01 00 00 04 00 08 02")),
         replyPdu(16, hex("05 02"), hex("0A FF")), {{"M", 0, {2}}}},
    };
    expectEach(cases);
}

TEST_F(Ppi, MalformedJobsAndRepliesTooLongForAFrameAreRefusedWhole)
{
    ASSERT_TRUE(device().set("V", 0, {7}));
    const QByteArray item = hex("12 0A 10 02 00 01 00 01 84 00 00 00");
    // The copies are spoiled in one header byte each. Index 7 is the low byte of the parameter
    // length, which now claims one byte more than there is.
    QByteArray wrongLengths = readJob(3, item);
    wrongLengths[7] = char(wrongLengths[7] + 1);
    QByteArray notS7 = readJob(4, item);
    // Index 0 is the protocol id, 0x32 in a valid PDU, and index 1 below is the message type, 1
    // for a job.
    notS7[0] = char(0x33);
    QByteArray replyType = readJob(5, item);
    replyType[1] = char(3);
    struct Case { const char *name; QByteArray job; QByteArray reply; };
    // A job that cannot be taken apart gets no return codes but an error PDU with its own
    // reference. That holds even for the header cut after seven bytes, as the reference stands at
    // bytes 4 and 5. The read of 235 bytes is well formed but gets 85 00, because its reply would
    // need 12 + 2 + 4 + 235 = 253 bytes and a frame carries 252.
    const Case cases[] = {
        {"function 0x28", jobPdu(1, hex("28 00 00 00 00 00 00 FD 00 00 09 50 5F 50 52 4F 47 52 41 4D")), errorPdu(1, 0x81, 0x04)},
        {"no items", jobPdu(2, hex("04 00")), errorPdu(2, 0x81, 0x04)},
        {"parameter length past the PDU", wrongLengths, errorPdu(3, 0x81, 0x04)},
        {"protocol id 0x33", notS7, errorPdu(4, 0x81, 0x04)},
        {"message type 3", replyType, errorPdu(5, 0x81, 0x04)},
        {"an item not 12 0A 10", readJob(6, hex("12 0A 11 02 00 01 00 01 84 00 00 00")), errorPdu(6, 0x81, 0x04)},
        {"item count 2 with one item", jobPdu(7, hex("04 02") + item), errorPdu(7, 0x81, 0x04)},
        {"write data short of its item", jobPdu(8, hex("05 01") + item, hex("00 04 00 10 01")), errorPdu(8, 0x81, 0x04)},
        {"a header cut short", hex("32 01 00 00 00 09 00"), errorPdu(9, 0x81, 0x04)},
        {"235 bytes from VB0", readJob(10, hex("12 0A 10 02 00 EB 00 01 84 00 00 00")), errorPdu(10, 0x85, 0x00)},
    };
    for (const Case &c : cases)
        expectJob(c.job, c.reply, c.name);
    EXPECT_EQ(device().get("V", 0, 1), QList<int>{7}) << "the refused write wrote nothing";

    // One byte fewer is the largest read that works: the PDU has 252 bytes and the frame's length
    // byte is 255. The data length 07 50 is 234 * 8 = 1872 bits.
    QByteArray vb0To233(234, '\0');
    vb0To233[0] = 7;
    expectJob(readJob(12, hex("12 0A 10 02 00 EA 00 01 84 00 00 00")), replyPdu(12, hex("04 01"), hex("FF 04 07 50") + vb0To233),
              "234 bytes fill the frame");
}

TEST_F(Ppi, TheLinkLayerAnswersOnlyGoodFramesForItsStation)
{
    ASSERT_TRUE(device().set("V", 0, {0x55}));
    const QByteArray job = readJob(1, hex("12 0A 10 02 00 01 00 01 84 00 00 00"));
    const QByteArray good = reply(replyPdu(1, hex("04 01"), hex("FF 04 00 08 55")));
    // In a frame the sum is the last byte but one and the end delimiter the last. The copies below
    // change one byte each, so each is turned down for a single reason.
    QByteArray badFcs = request(job);
    badFcs[badFcs.size() - 2] = char(badFcs.at(badFcs.size() - 2) + 1);
    QByteArray badEnd = request(job);
    badEnd[badEnd.size() - 1] = char(0x17);
    QByteArray ler = request(job);
    ler[2] = char(ler.at(2) + 1);
    QByteArray badPollFcs = poll();
    badPollFcs[4] = char(0x5F);

    EXPECT_EQ(line.ask(poll(), 1), shortAck) << "nothing waits yet";
    expectSilence(request(job, 3), "another station");
    expectSilence(poll(3), "a poll for another station");
    expectSilence(badFcs, "a wrong FCS");
    expectSilence(badEnd, "end delimiter 0x17");
    expectSilence(ler, "LEr not LE");
    // Function code 08 marks a reply, which the station must not take for a request although the
    // frame is addressed to it.
    expectSilence(sd2(station, panel, 0x08, job), "a reply of another station");
    // Had one of the refused requests been carried out, its reply would be waiting now and this
    // poll would fetch it.
    EXPECT_EQ(line.ask(poll(), 1), shortAck) << "none of them left a reply";

    // A good frame with an unknown function code is answered, unlike the damaged ones: a short
    // frame with code 03 says that the service is not there.
    EXPECT_EQ(line.ask(sd2(station, panel, 0x49, job), 6), sd1(panel, station, 0x03)) << "a service not offered";
    EXPECT_EQ(line.ask(request(job), 1), shortAck);
    // The damaged poll must not use up the reply that waits from the line before. The next poll
    // still gets it, even with noise in front.
    expectSilence(badPollFcs, "a poll with a wrong FCS");
    EXPECT_EQ(line.ask(hex("E5 DC 02 00 42 17") + poll(), good.size()), good) << "noise before the poll is dropped";

    EXPECT_EQ(line.ask(sd2(station, 5, 0x7C, job), 1), shortAck) << "master 5, frame count bits set";
    // The reply belongs to the master that sent the job. The panel's poll neither gets it nor
    // throws it away, so master 5 can fetch it afterwards.
    EXPECT_EQ(line.ask(poll(), 1), shortAck) << "the reply is master 5's";
    const QByteArray toFive = sd2(5, station, 0x08, replyPdu(1, hex("04 01"), hex("FF 04 00 08 55")));
    EXPECT_EQ(line.ask(sd1(station, 5, 0x7C), toFive.size()), toFive);
}

TEST_F(Ppi, TheLogHoldsEveryFrameReceivedAndEveryAnswerSent)
{
    const QByteArray job = readJob(1, hex("12 0A 10 02 00 01 00 00 83 00 00 00"));
    QByteArray badPoll = poll();
    // Index 4 is the sum of a short frame. Flipping its lowest bit makes it wrong.
    badPoll[4] = char(badPoll.at(4) ^ 0x01);
    const QByteArray answer = reply(replyPdu(1, hex("04 01"), hex("FF 04 00 08 00")));
    expectSilence(request(job, 9), "another station");
    expectSilence(badPoll, "a wrong FCS");
    EXPECT_EQ(line.ask(request(job), 1), shortAck);
    EXPECT_EQ(polled(answer), answer);
    // The request log also has the frames that got no answer, one for station 9 and one with a bad
    // sum, in the order they came. The reply log has just the two answers that went out.
    const QStringList frames{QString::fromLatin1(request(job, 9).toHex()), QString::fromLatin1(badPoll.toHex()),
                             QString::fromLatin1(request(job).toHex()), QString::fromLatin1(poll().toHex())};
    EXPECT_EQ(device().requests(), frames);
    EXPECT_EQ(device().replies(), (QStringList{"e5", QString::fromLatin1(answer.toHex())}));
}

TEST_F(Ppi, AFrameCutByTheIdleLineIsDroppedAndANewRequestReplacesAWaitingReply)
{
    ASSERT_TRUE(device().set("V", 0, {0x01, 0x02}));
    const QByteArray first = request(readJob(1, hex("12 0A 10 02 00 01 00 01 84 00 00 00")));
    // Ten bytes and then 200 ms without another. The pause must end the frame, or the next request
    // would be read as the rest of this one.
    EXPECT_EQ(line.ask(first.left(10), 1, 200), QByteArray());
    EXPECT_EQ(line.ask(first, 1), shortAck) << "the cut frame does not swallow the next";
    // The reply to reference 1 is never polled. This job reads VB1 with reference 2, so the value
    // and the reference both show which reply the poll brings.
    EXPECT_EQ(line.ask(request(readJob(2, hex("12 0A 10 02 00 01 00 01 84 00 00 08"))), 1), shortAck);
    const QByteArray second = reply(replyPdu(2, hex("04 01"), hex("FF 04 00 08 02")));
    EXPECT_EQ(polled(second), second);
}

TEST_F(Ppi, FamilyFaultsChangeOneExchangeOnly)
{
    ASSERT_TRUE(device().set("V", 100, {1, 2, 3, 4}));
    // Each case has its own reference, so a reply left over from an earlier case cannot pass for
    // the one expected.
    auto job = [](quint16 ref) { return readJob(ref, hex("12 0A 10 02 00 04 00 01 84 00 03 20")); };
    auto pdu = [](quint16 ref) { return replyPdu(ref, hex("04 01"), hex("FF 04 00 20 01 02 03 04")); };
    QByteArray badFcs = reply(pdu(5));
    badFcs[badFcs.size() - 2] = char(badFcs.at(badFcs.size() - 2) + 1);
    QByteArray badEnd = reply(pdu(6));
    badEnd[badEnd.size() - 1] = char(0x17);
    QByteArray ler = reply(pdu(7));
    ler[2] = char(ler.at(2) + 1);
    QByteArray ler99 = reply(pdu(8));
    ler99[2] = char(0x99);
    QByteArray endBd = reply(pdu(22));
    endBd[endBd.size() - 1] = char(0xBD);
    struct Case { const char *mode; QJsonObject parameters; quint16 ref; QByteArray onRequest; QByteArray onPoll; };
    // nak takes the place of the acknowledgement and the job leaves no reply, so the poll gets E5.
    // The other modes acknowledge as usual and change the reply. Those built with sd2() or reply()
    // have a sum that fits, so a reader has to notice the content. short_data keeps its lengths
    // consistent, 24 bits for three bytes, while overlong claims 48 bits and still sends four
    // bytes.
    const Case cases[] = {
        {"nak", {}, 1, hex("10 00 02 02 04 16"), shortAck},
        {"nak", {{"fc", 3}}, 2, hex("10 00 02 03 05 16"), shortAck},
        {"nak", {{"sa", 3}}, 3, hex("10 00 03 02 05 16"), shortAck},
        {"nak", {{"keep", 3}, {"da", 1}}, 4, hex("10 01 02"), shortAck},
        {"bad_fcs", {}, 5, shortAck, badFcs},
        {"end_delimiter", {}, 6, shortAck, badEnd},
        {"ler_not_le", {}, 7, shortAck, ler},
        {"ler_not_le", {{"ler", 0x99}}, 8, shortAck, ler99},
        {"wrong_station", {}, 9, shortAck, sd2(panel, station + 1, 0x08, pdu(9))},
        {"wrong_station", {{"sa", 7}, {"da", 4}}, 10, shortAck, sd2(4, 7, 0x08, pdu(10))},
        {"wrong_fc", {}, 11, shortAck, sd2(panel, station, 0x00, pdu(11))},
        {"wrong_fc", {{"fc", 0x0A}}, 12, shortAck, sd2(panel, station, 0x0A, pdu(12))},
        {"error_class", {}, 13, shortAck, reply(errorPdu(13, 0x85, 0x00))},
        {"error_class", {{"class", 0x81}, {"code", 0x04}}, 14, shortAck, reply(errorPdu(14, 0x81, 0x04))},
        {"return_code", {}, 15, shortAck, reply(replyPdu(15, hex("04 01"), hex("0A 00 00 00")))},
        {"return_code", {{"code", 0x05}}, 16, shortAck, reply(replyPdu(16, hex("04 01"), hex("05 00 00 00")))},
        {"wrong_ref", {}, 17, shortAck, reply(pdu(18))},
        {"wrong_ref", {{"ref", 0}}, 0xFFFF, shortAck, reply(pdu(0))},
        {"short_data", {}, 19, shortAck, reply(replyPdu(19, hex("04 01"), hex("FF 04 00 18 01 02 03")))},
        {"short_data", {{"missing", 4}}, 20, shortAck, reply(replyPdu(20, hex("04 01"), hex("FF 04 00 00")))},
        {"overlong", {{"extra", 2}}, 21, shortAck, reply(replyPdu(21, hex("04 01"), hex("FF 04 00 30 01 02 03 04")))},
        {"end_delimiter", {{"ed", 0xBD}}, 22, shortAck, endBd},
        {"message_type", {}, 23, shortAck, reply(hex("32 01") + pdu(23).mid(2))},
        {"message_type", {{"type", 7}}, 24, shortAck, reply(hex("32 07") + pdu(24).mid(2))},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(c.mode, 1, c.parameters)) << c.mode;
        EXPECT_EQ(line.ask(request(job(c.ref)), c.onRequest.size()), c.onRequest) << c.mode;
        EXPECT_EQ(line.ask(poll(), c.onPoll.size()), c.onPoll) << c.mode;
        // No bytes may trail the faulty answer, or they would be read as the start of the next.
        EXPECT_EQ(line.drain(), QByteArray()) << c.mode;
        // Reference 100 belongs to no case. A complete normal exchange shows that the fault was
        // used up and left nothing waiting.
        EXPECT_EQ(line.ask(request(job(100)), 1), shortAck) << "after " << c.mode;
        EXPECT_EQ(polled(reply(pdu(100))), reply(pdu(100))) << "after " << c.mode;
    }
}

TEST_F(Ppi, AReplyNotReadyWaitsForTheNextPoll)
{
    ASSERT_TRUE(device().set("M", 0, {9}));
    const QByteArray job = readJob(1, hex("12 0A 10 02 00 01 00 00 83 00 00 00"));
    const QByteArray good = reply(replyPdu(1, hex("04 01"), hex("FF 04 00 08 09")));
    // Two polls are told to come again, and the third gets the reply, which must outlive the first
    // two.
    ASSERT_TRUE(device().fault("e5_on_poll", 2));
    EXPECT_EQ(line.ask(request(job), 1), shortAck);
    EXPECT_EQ(line.ask(poll(), 1), shortAck);
    EXPECT_EQ(line.ask(poll(), 1), shortAck);
    EXPECT_EQ(polled(good), good);
}

TEST_F(Ppi, OnlyRefusedJobsAndLostRequestsLeaveTheMemoryAlone)
{
    // Every write goes to VB0 with a value of its own, so the byte read back tells which job was
    // carried out last.
    auto write = [](quint16 ref, int value) {
        return jobPdu(ref, hex("05 01 12 0A 10 02 00 01 00 01 84 00 00 00"), hex("00 04 00 08") + QByteArray(1, char(value)));
    };
    const QByteArray done = hex("05 01");
    ASSERT_TRUE(device().fault("nak"));
    EXPECT_EQ(line.ask(request(write(1, 1)), 6), hex("10 00 02 02 04 16"));
    ASSERT_TRUE(device().fault("error_class"));
    expectJob(write(2, 2), errorPdu(2, 0x85, 0x00), "error_class");
    ASSERT_TRUE(device().fault("return_code", 1, {{"code", 0x03}}));
    expectJob(write(3, 3), replyPdu(3, done, hex("03")), "return_code");
    ASSERT_TRUE(device().fault("silence"));
    expectSilence(request(write(4, 4)), "silence");
    EXPECT_EQ(line.ask(poll(), 1), shortAck) << "a lost request leaves no reply";
    // All four writes so far were turned down or lost, so the 0 from the start is still there.
    EXPECT_EQ(device().get("V", 0, 1), QList<int>{0});

    ASSERT_TRUE(device().fault("wrong_ref"));
    // The reply names reference 6 for job 5, but the write itself is done. A driver that repeats
    // it would write twice.
    expectJob(write(5, 5), replyPdu(6, done, hex("FF")), "wrong_ref");
    EXPECT_EQ(device().get("V", 0, 1), QList<int>{5});
    ASSERT_TRUE(device().fault("bad_fcs"));
    EXPECT_EQ(line.ask(request(write(7, 7)), 1), shortAck);
    // Memory changes when the request arrives and not when the reply is fetched, so a reply
    // damaged later does not undo the write.
    EXPECT_EQ(device().get("V", 0, 1), QList<int>{7}) << "carried out before the poll";
}

TEST_F(Ppi, TheKitsFaultsTakeTheFrameTheyName)
{
    ASSERT_TRUE(device().set("V", 0, {0x33}));
    const QByteArray job = readJob(1, hex("12 0A 10 02 00 01 00 01 84 00 00 00"));
    const QByteArray good = reply(replyPdu(1, hex("04 01"), hex("FF 04 00 08 33")));

    // Naming the frame decides which half of the exchange is hit. The request is acknowledged as
    // usual and its reply outlasts the silent poll.
    ASSERT_TRUE(device().fault("silence", 1, {{"frame", "poll"}}));
    EXPECT_EQ(line.ask(request(job), 1), shortAck) << "the poll's silence waits for the poll";
    expectSilence(poll(), "silenced poll");
    EXPECT_EQ(polled(good), good) << "the reply went on waiting";

    ASSERT_TRUE(device().fault("cut", 1, {{"keep", 9}}));
    EXPECT_EQ(line.ask(request(job), 1), shortAck);
    EXPECT_EQ(line.ask(poll(), 9), good.left(9));
    EXPECT_EQ(line.drain(), QByteArray());
    // A cut reply counts as sent, unlike a silenced one, so the driver has to send the job again.
    EXPECT_EQ(line.ask(poll(), 1), shortAck) << "the cut reply is gone";

    ASSERT_TRUE(device().fault("garble", 1, {{"frame", "request"}, {"index", 0}}));
    // garble inverts the byte, and E5 becomes 1A. The job was taken nevertheless, so its reply can
    // be polled.
    EXPECT_EQ(line.ask(request(job), 1), hex("1A"));
    EXPECT_EQ(polled(good), good) << "the job behind the garbled acknowledgement was carried out";

    // With no frame named, the silence takes requests. The four jobs are lost altogether, and the
    // fifth is served.
    ASSERT_TRUE(device().fault("silence", 4));
    for (int i = 0; i < 4; ++i)
        expectSilence(request(job), "silence, 4 requests");
    EXPECT_EQ(line.ask(request(job), 1), shortAck);
    EXPECT_EQ(polled(good), good);
}

TEST_F(Ppi, FaultsWaitForAFrameOfTheirKind)
{
    const QByteArray job = readJob(1, hex("12 0A 10 02 00 01 00 01 84 00 00 00"));
    const QByteArray good = reply(replyPdu(1, hex("04 01"), hex("FF 04 00 08 00")));
    ASSERT_TRUE(device().fault("bad_fcs"));
    // The fault has to be still there after this frame and the request below. Only the poll, whose
    // reply has a sum to spoil, uses it up.
    expectSilence(request(job, 3), "a request for another station takes no fault");
    EXPECT_EQ(line.ask(request(job), 1), shortAck) << "a request does not take a poll's fault";
    QByteArray badFcs = good;
    badFcs[badFcs.size() - 2] = char(badFcs.at(badFcs.size() - 2) + 1);
    EXPECT_EQ(polled(badFcs), badFcs);

    ASSERT_TRUE(device().fault("nak"));
    EXPECT_EQ(line.ask(poll(), 1), shortAck) << "a poll does not take a request's fault";
    EXPECT_EQ(line.ask(request(job), 6), hex("10 00 02 02 04 16"));
}

// A bit write of n values: n items and n data items of 5 bytes, a fill byte
// between two.
QByteArray bitWriteJob(quint16 ref, int bits)
{
    QByteArray items;
    QByteArray data;
    for (int bit = 0; bit < bits; ++bit) {
        items += item(0x01, 1, 1, 0x84, quint32(bit));
        // Every third bit is on, beginning with bit 0, so a value stored in the wrong place
        // changes the result. The fill byte follows all data items but the last.
        data += dataItem(0x03, QByteArray(1, char(bit % 3 == 0))) + (bit + 1 < bits ? hex("00") : QByteArray());
    }
    return jobPdu(ref, QByteArray(1, char(0x05)) + char(bits) + items, data);
}

TEST_F(Ppi, ThirteenBitsFromV0Point0AreTheLargestBitWriteAFrameCarries)
{
    const QByteArray job = bitWriteJob(1, 13);
    // Ten bytes of header and two of function and count, then twelve for an item, five for its
    // data and a fill byte less than there are items: 12 + 17n + (n - 1) = 11 + 18n, which is 245
    // for 13.
    ASSERT_EQ(job.size(), 11 + 18 * 13);
    ASSERT_LE(job.size(), 252);
    ASSERT_GT(bitWriteJob(2, 14).size(), 252) << "14 values take 263 bytes";
    expectJob(job, replyPdu(1, hex("05 0D"), QByteArray(13, '\xFF')), "13 bits");
    // Bits 0, 3 and 6 give 01 + 08 + 40 = 49. Bits 9 and 12 are bits 1 and 4 of the second byte,
    // 02 + 10 = 12.
    EXPECT_EQ(device().get("V", 0, 2), (QList<int>{0x49, 0x12})) << "bits 0, 3, 6, 9 and 12";
}

TEST_F(Ppi, ABitWriteWhoseHeaderCountsFiveBytesADataItemIsRefused)
{
    QByteArray job = bitWriteJob(3, 2);
    ASSERT_EQ(job.mid(8, 2), hex("00 0B"));
    // Byte 9 is the low byte of the data length. It now says 9, while 5 + 1 + 5 = 11 bytes follow,
    // as the fill byte between the items counts too.
    job[9] = char(2 * 5 - 1);
    expectJob(job, errorPdu(3, 0x81, 0x04), "data length 9 for 11 data bytes");
    // The job would have turned on V0.0, so a 1 here would mean that it was carried out in part.
    EXPECT_EQ(device().get("V", 0, 1), QList<int>{0});
}

TEST_F(Ppi, TsharksS7DissectorReadsEveryJobAndReplyOfASession)
{
    struct Write { quint8 ts; quint16 count; quint16 db; quint8 area; quint32 address; quint8 dataTs; QByteArray data; };
    // Addresses are written as byte times 8 to keep the byte readable. The bit Q0.7, C5 and T37
    // take theirs as they are.
    const Write writes[] = {
        {0x02, 2, 1, 0x84, 100 * 8, 0x04, hex("12 34")},
        {0x04, 1, 1, 0x84, 200 * 8, 0x04, hex("56 78")},
        {0x06, 1, 1, 0x84, 300 * 8, 0x04, hex("01 02 03 04")},
        {0x02, 1, 0, 0x81, 1 * 8, 0x04, hex("0F")},
        {0x02, 1, 0, 0x82, 2 * 8, 0x04, hex("F0")},
        {0x04, 1, 0, 0x83, 4 * 8, 0x04, hex("AB CD")},
        {0x02, 1, 0, 0x05, 40 * 8, 0x04, hex("11")},
        {0x02, 1, 0, 0x04, 3 * 8, 0x04, hex("22")},
        {0x04, 1, 0, 0x07, 2 * 8, 0x04, hex("7D 00")},
        {0x01, 1, 0, 0x82, 7, 0x03, hex("01")},
        {0x1E, 1, 0, 0x1E, 5, 0x04, hex("00 00 0A")},
        {0x1F, 1, 0, 0x1F, 37, 0x04, hex("00 00 00 00 64")},
    };
    QList<QByteArray> jobs;
    quint16 ref = 0;
    for (const Write &w : writes) {
        // Each write is followed by a read of the same item, so the pair shows both directions of
        // a type. The references run on from 1.
        jobs << jobPdu(++ref, hex("05 01") + item(w.ts, w.count, w.db, w.area, w.address), dataItem(w.dataTs, w.data));
        jobs << readJob(++ref, item(w.ts, w.count, w.db, w.area, w.address));
    }
    // AIW and HC refuse writes over the line, so their values come from the control port and they
    // are only read.
    ASSERT_TRUE(device().set("AIW", 0, {0x12, 0x34}));
    ASSERT_TRUE(device().set("HC", 0, {100000}));
    jobs << readJob(++ref, item(0x04, 1, 0, 0x06, 0));
    jobs << readJob(++ref, item(0x20, 1, 0, 0x20, 0));
    // Three bytes are an odd length, so the reply has a fill byte before its second item. That
    // item asks for area 0x99 and brings the one refusal of the session.
    jobs << jobPdu(++ref, hex("04 02") + item(0x02, 3, 1, 0x84, 100 * 8) + item(0x02, 1, 0, 0x99, 0));
    // 12 writes, 12 reads of the same items and the three above make 27 jobs, of which 15 are
    // reads.
    const int reads = jobs.size() - int(std::size(writes));

    QList<QByteArray> requests;
    QList<QByteArray> replies;
    for (const QByteArray &job : jobs) {
        const QByteArray pdu = replyOf(job);
        // An empty PDU would shift requests against replies, so the test stops at the first job
        // without one.
        ASSERT_FALSE(pdu.isEmpty()) << job.toHex().constData();
        requests << isoOnTcp(job);
        replies << isoOnTcp(pdu);
    }
    // The first job goes out once more, to have an error PDU in the session. That makes 28
    // requests and 28 replies.
    ASSERT_TRUE(device().fault("error_class"));
    requests << isoOnTcp(jobs.first());
    replies << isoOnTcp(replyOf(jobs.first()));

    const DissectedFrames dissected = dissectFrames(requests, replies, 102);
    ASSERT_TRUE(dissected.ok) << dissected.text.toStdString();
    EXPECT_TRUE(dissected.isClean()) << dissected.text.toStdString();
    const QString &text = dissected.text;
    EXPECT_EQ(text.count("S7 Communication\n"), 2 * requests.size());
    EXPECT_EQ(text.count("Function: Read Var (0x04)"), 2 * reads);
    // An error PDU has no parameter part and so names no function. The repeated write therefore
    // adds one line and not two, which makes 25.
    EXPECT_EQ(text.count("Function: Write Var (0x05)"), 2 * int(std::size(writes)) + 1);
    // One success for each of the 12 writes and one for each of the 15 reads, as the read with two
    // items has a single good one.
    EXPECT_EQ(text.count("Return code: Success (0xff)"), int(std::size(writes)) + reads)
        << "every item but the one of area 0x99";
    EXPECT_EQ(text.count("Return code: Object does not exist (0x0a)"), 1);
    EXPECT_EQ(text.count("Error class: Error on supplies (0x85)"), 1);
    EXPECT_EQ(text.count("Transport size: OCTET STRING (0x09)"), 3) << "C5, T37 and HC0 read back";
    EXPECT_TRUE(text.contains("Data: 0000000064")) << "T37";
    // 100000 is 0x186A0, after the leading byte of the five.
    EXPECT_TRUE(text.contains("Data: 00000186a0")) << "HC0";
}

// Starts a device of its own, as the fixture's line takes no station argument. 126 is 7E in the
// frames.
TEST(PpiStation, TheStationOfTheCommandLineIsServed)
{
    SerialDevice other{QStringLiteral("ppi/ppidevice.py"), {"--station", "126"}};
    ASSERT_TRUE(other.start()) << other.lastError().toStdString();
    ASSERT_TRUE(other.device().set("Q", 0, {0x81}));
    EXPECT_EQ(other.ask(hex("10 7E 00 5C DA 16"), 1), shortAck);
    EXPECT_EQ(other.ask(sd2(126, 0, 0x6C, readJob(1, hex("12 0A 10 02 00 01 00 00 82 00 00 00"))), 1), shortAck);
    const QByteArray expected = sd2(0, 126, 0x08, replyPdu(1, hex("04 01"), hex("FF 04 00 08 81")));
    EXPECT_EQ(other.ask(hex("10 7E 00 5C DA 16"), expected.size()), expected);
    // The default station's poll must stay unanswered here: the argument replaces station 2 and
    // does not add to it.
    EXPECT_EQ(other.ask(hex("10 02 00 5C 5E 16"), 1, 200), QByteArray()) << "station 2 is another";
}

} // namespace
