// The scripted MC station's frames pinned by the protocol's own vectors:
// requests in, the exact replies out, over TCP (3E binary and ASCII) and a
// pty (3C format 4), with the station's memory checked on the control port.

#include "scripteddevice.h"
#include "serialdevice.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

const char stationScript[] = "melsec_q/mcdevice.py";
// Long: an awaited reply ends the wait, and a loaded machine is slow.
const int replyTimeoutMs = 5000;
// Each passing check of silence waits this long in full, so it is kept far below replyTimeoutMs.
// An answer that came later than this would go unnoticed by the check itself.
const int silenceMs = 300;

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in the vectors
// merely group the fields. A mistyped letter is dropped in the same way and shifts what follows.
QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// One end of the line to the station: sends a request and collects the
// reply until `length` bytes came (or the time ran out).
class Line
{
public:
    virtual ~Line() = default;
    virtual bool open() = 0;
    virtual QString lastError() const = 0;
    virtual void send(const QByteArray &data) = 0;
    // `length` says when to stop waiting, not how much may come back. The result is shorter when
    // the time runs out, so callers compare the whole content.
    virtual QByteArray receive(int length, int timeoutMs) = 0;

    // The caller has to know the size of the reply beforehand. A reply shorter than `length` costs
    // the whole timeout before the comparison fails, and bytes that arrive after the return stay
    // queued and turn up at the head of the next exchange.
    QByteArray exchange(const QByteArray &request, int length, int timeoutMs = replyTimeoutMs)
    {
        send(request);
        return receive(length, timeoutMs);
    }
    // A request the station must leave unanswered.
    QByteArray unanswered(const QByteArray &request) { return exchange(request, 1, silenceMs); }
};

class TcpLine : public Line
{
public:
    // Only stores the script and its arguments; the station is started by open().
    explicit TcpLine(const QStringList &arguments) : m_device(QString::fromLatin1(stationScript), arguments) {}

    bool open() override
    {
        // The station has to run before the socket connects, because tcpPort() is asked for the
        // port it serves on.
        if (!m_device.startTcp())
            return false;
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), m_device.tcpPort());
        return m_socket.waitForConnected(3000);
    }
    QString lastError() const override { return m_device.lastError(); }
    // write() only queues the bytes in the socket. The tests block here instead of returning to an
    // event loop, so the wait is what pushes the request out.
    void send(const QByteArray &data) override
    {
        m_socket.write(data);
        m_socket.waitForBytesWritten(replyTimeoutMs);
    }
    // `timeoutMs` bounds the whole reply and not each piece of it: the clock starts once and every
    // wait gets what is left.
    QByteArray receive(int length, int timeoutMs) override
    {
        QByteArray reply;
        QElapsedTimer clock;
        clock.start();
        while (reply.size() < length && clock.elapsed() < timeoutMs) {
            // Bytes may already be buffered, for instance taken in while send() waited for its
            // write. waitForReadyRead() waits for new data, so without the first test such a reply
            // could sit there until the timeout.
            if (m_socket.bytesAvailable() || m_socket.waitForReadyRead(int(timeoutMs - clock.elapsed())))
                reply += m_socket.readAll();
        }
        // readAll() is not cut to `length`, so surplus bytes that came along are returned too and
        // make the caller's comparison fail.
        return reply;
    }
    // The way past the protocol: tests use it to preset memory, read it back and arm faults, so
    // that a request is not checked by another request alone.
    ScriptedDevice &device() { return m_device; }

private:
    // Members are destroyed in reverse order, so the socket closes before the station behind it
    // goes away. Swapping the two would turn that round.
    ScriptedDevice m_device;
    QTcpSocket m_socket;
};

// The same interface over the pty. SerialDevice does the reading and the timing, so here the calls
// are just passed on.
class SerialLine : public Line
{
public:
    explicit SerialLine(const QStringList &arguments) : m_serial(QString::fromLatin1(stationScript), arguments) {}

    bool open() override { return m_serial.start(); }
    QString lastError() const override { return m_serial.lastError(); }
    // The interface returns nothing from send(), so a failed write is recorded here as a test
    // failure and the exchange carries on to its receive().
    void send(const QByteArray &data) override { EXPECT_TRUE(m_serial.send(data)); }
    QByteArray receive(int length, int timeoutMs) override { return m_serial.receive(length, timeoutMs); }
    ScriptedDevice &device() { return m_serial.device(); }

private:
    SerialDevice m_serial;
};

// A request and the reply the station must give to it.
struct Vector
{
    // Printed when the comparison fails; it is the only thing that tells the vectors of one list
    // apart.
    const char *what;
    QByteArray request;
    // Its size is also the number of bytes awaited, so it must be the complete reply.
    QByteArray reply;
};

// A family fault, its parameters, and the reply it makes of a request.
struct FaultCase
{
    const char *mode;
    // Empty parameters leave the choice to the station. In 3E binary, for example, a bare end_code
    // answers C059, while {"code", "4031"} answers 4031.
    QJsonObject parameters;
    QByteArray reply;
};

// The vectors run in order over one connection to one station, so memory written by an earlier one
// is seen by the later ones. A mismatch does not stop the list. Both sides are compared as spaced
// hex to keep a failure readable.
void expectVectors(Line &line, const std::vector<Vector> &vectors)
{
    for (const Vector &v : vectors)
        EXPECT_EQ(line.exchange(v.request, v.reply.size()).toHex(' '), v.reply.toHex(' ')) << v.what;
}

// Each fault hits one request; the same request is answered rightly after it.
template<typename DeviceLine>
void expectFaults(DeviceLine &line, const QByteArray &request, const QByteArray &normal,
                  const std::vector<FaultCase> &cases)
{
    for (const FaultCase &c : cases) {
        // The 1 limits the fault to the next request. ASSERT leaves just this function when arming
        // fails; the calling test goes on after it. The line type is a template parameter because
        // device() is not part of the Line interface.
        ASSERT_TRUE(line.device().fault(QString::fromLatin1(c.mode), 1, c.parameters)) << c.mode;
        EXPECT_EQ(line.exchange(request, c.reply.size()).toHex(' '), c.reply.toHex(' ')) << c.mode;
        // The repeated request shows that the fault is used up and that the odd reply left no
        // stray bytes on the line.
        EXPECT_EQ(line.exchange(request, normal.size()).toHex(' '), normal.toHex(' ')) << "after " << c.mode;
    }
}

// The 28 devices with their binary codes; bit devices take bit units.
struct DeviceCode
{
    // Used as the area's name on the control port and, padded to two characters, as the device
    // code of the ASCII frame.
    const char *name;
    int code;
    // Chooses the units of the request and the value expected: one point as a bit, or one word.
    bool bits;
};
// Timers and counters appear as contact, coil and value (TS, TC, TN and CS, CC, CN). Plain T is
// not in the table, and the tests of bad requests expect it to be refused with 4030.
const DeviceCode deviceCodes[] = {
    {"B", 0xA0, true}, {"CC", 0xC3, true}, {"CN", 0xC5, false}, {"CS", 0xC4, true},
    {"D", 0xA8, false}, {"DX", 0xA2, true}, {"DY", 0xA3, true}, {"F", 0x93, true},
    {"L", 0x92, true}, {"M", 0x90, true}, {"R", 0xAF, false}, {"S", 0x98, true},
    {"SB", 0xA1, true}, {"SC", 0xC6, true}, {"SD", 0xA9, false}, {"SM", 0x91, true},
    {"SN", 0xC8, false}, {"SS", 0xC7, true}, {"SW", 0xB5, false}, {"TC", 0xC0, true},
    {"TN", 0xC2, false}, {"TS", 0xC1, true}, {"V", 0x94, true}, {"W", 0xB4, false},
    {"X", 0x9C, true}, {"Y", 0x9D, true}, {"Z", 0xCC, false}, {"ZR", 0xB0, false},
};

// ---- 3E binary ----------------------------------------------------------

class Binary3E : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test talks to a
    // station that did not start.
    void SetUp() override { ASSERT_TRUE(line.open()) << line.lastError().toStdString(); }
    ScriptedDevice &device() { return line.device(); }
    // GoogleTest builds a new fixture for each test, so each gets its own station and the tests
    // can count on memory that still reads 0.
    TcpLine line{{QStringLiteral("--frame"), QStringLiteral("3e-binary")}};
};

// Numbers go low byte first: D100 is 640000 followed by the code a8, and 2 points are 0200. The
// length 0c00 counts the 12 bytes from the monitoring timer to the end: 2 timer, 2 command, 2
// subcommand, 3 number, 1 code, 2 points.
const char binaryReadD100[] = "500000ffff03000c000400010400006400 00a80200";

// The length of a good reply counts the end code and the data, so two words give 2 + 4 = 6,
// written 0600. Bits come two to a byte with the first point in the high nibble: 1 0 1 is 10 10,
// where the last nibble is padding.
TEST_F(Binary3E, ReadsAnswerInTheRequestsUnits)
{
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1234, 0x5678}));
    ASSERT_TRUE(device().set(QStringLiteral("M"), 0, {1, 0, 1}));
    // Read in word units, the first point is the lowest bit: X0 and X3 make 1 + 8 = 9, sent as
    // 0900. X10 is the seventeenth point and so bit 0 of the second word, sent as 0100.
    ASSERT_TRUE(device().set(QStringLiteral("X"), 0, {1, 0, 0, 1}));
    ASSERT_TRUE(device().set(QStringLiteral("X"), 0x10, {1}));
    // An address above FFFF needs the third byte of the device number, sent as 000007.
    ASSERT_TRUE(device().set(QStringLiteral("ZR"), 0x70000, {0xBEEF}));
    // The read starts one point earlier, at DY1E, so the reply 01 also pins which nibble comes
    // first.
    ASSERT_TRUE(device().set(QStringLiteral("DY"), 0x1F, {1}));
    expectVectors(line, {
        {"D100, 2 words", bytes(binaryReadD100), bytes("d00000ffff030006000000 34127856")},
        {"M0, 3 bits", bytes("500000ffff03000c000400010401000000 00900300"), bytes("d00000ffff030004000000 1010")},
        {"X0, 2 words of 16 points", bytes("500000ffff03000c000400010400000000 009c0200"),
         bytes("d00000ffff030006000000 0900 0100")},
        {"ZR70000", bytes("500000ffff03000c000400010400000000 07b00100"), bytes("d00000ffff030004000000 efbe")},
        {"DY1E, 2 bits", bytes("500000ffff03000c00040001040100 1e0000a30200"), bytes("d00000ffff030003000000 01")},
        {"monitoring timer 0", bytes("500000ffff03000c000000010400006400 00a80100"), bytes("d00000ffff030004000000 3412")},
    });
}

// A refusal has a fixed length of 0b00, 11 bytes: 2 for the end code, 5 that repeat the access
// route, 2 for the command and 2 for the subcommand. The last four echo the request, so they
// differ from vector to vector.
TEST_F(Binary3E, BadRequestsAreRefusedWithEndCodeAndErrorInformation)
{
    // The bounds are tested right at the edge. c103 is 0x03C1, or 961 points, and gets the same
    // C051 as 0 points. ff7f00 is D32767, which exists, but the second point asked for does not,
    // hence 4031. In the last two requests the length field is true to the bytes sent, so the
    // content is what is refused with C061.
    expectVectors(line, {
        {"command 0402", bytes("500000ffff03000c000400020400006400 00a80200"),
         bytes("d00000ffff03000b00 59c0 00ffff0300 0204 0000")},
        {"subcommand 0002", bytes("500000ffff03000c000400010402006400 00a80200"),
         bytes("d00000ffff03000b00 59c0 00ffff0300 0104 0200")},
        {"bit units on D", bytes("500000ffff03000c000400010401006400 00a80200"),
         bytes("d00000ffff03000b00 5cc0 00ffff0300 0104 0100")},
        {"no points", bytes("500000ffff03000c000400010400006400 00a80000"),
         bytes("d00000ffff03000b00 51c0 00ffff0300 0104 0000")},
        {"961 words", bytes("500000ffff03000c000400010400000000 00a8c103"),
         bytes("d00000ffff03000b00 51c0 00ffff0300 0104 0000")},
        {"beyond D32767", bytes("500000ffff03000c000400010400 00ff7f00a80200"),
         bytes("d00000ffff03000b00 3140 00ffff0300 0104 0000")},
        {"device code 0 (T)", bytes("500000ffff03000c000400010400000500 00000100"),
         bytes("d00000ffff03000b00 3040 00ffff0300 0104 0000")},
        {"read with data", bytes("500000ffff03000e000400010400006400 00a80200 0000"),
         bytes("d00000ffff03000b00 61c0 00ffff0300 0104 0000")},
        {"cut before the points", bytes("500000ffff03000a000400010400006400 00a8"),
         bytes("d00000ffff03000b00 61c0 00ffff0300 0104 0000")},
    });
}

// Accepted and refused writes are sent first and the memory is looked at afterwards, so the
// refused ones must use addresses that no accepted one touches: D100 and M20.
TEST_F(Binary3E, WritesLandInTheStationsMemory)
{
    expectVectors(line, {
        {"bits 1 0 1 to M10", bytes("500000ffff03000e00040001140100 0a0000900300 1010"),
         bytes("d00000ffff030002000000")},
        {"34 12 to ZR70000", bytes("500000ffff03000e00040001140000 000007b00100 3412"),
         bytes("d00000ffff030002000000")},
        {"a word of 16 points to Y10", bytes("500000ffff03000e00040001140000 1000009d0100 0180"),
         bytes("d00000ffff030002000000")},
        {"one word short", bytes("500000ffff03000e00040001140000 640000a80200 3412"),
         bytes("d00000ffff03000b00 61c0 00ffff0300 0114 0000")},
        {"a nibble of 2", bytes("500000ffff03000d00040001140100 140000900100 20"),
         bytes("d00000ffff03000b00 50c0 00ffff0300 0114 0100")},
    });
    // The read starts at M9 and takes in M13, so a write that spilled over either end of M10 to
    // M12 would show.
    EXPECT_EQ(device().get(QStringLiteral("M"), 9, 5), (QList<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(device().get(QStringLiteral("ZR"), 0x70000, 1), (QList<int>{0x1234}));
    // The word 0180 is 0x8001 with its low byte first. Bits 0 and 15 are set, which are Y10 and
    // Y1F.
    EXPECT_EQ(device().get(QStringLiteral("Y"), 0x10, 16), (QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(device().get(QStringLiteral("D"), 100, 2), (QList<int>{0, 0})) << "a refused write changes nothing";
    EXPECT_EQ(device().get(QStringLiteral("M"), 20, 1), (QList<int>{0}));
}

TEST_F(Binary3E, EveryDeviceCodeReachesItsArea)
{
    // The write goes through the protocol and the check through the control port, so a code that
    // leads to another area leaves the named one at 0.
    for (const DeviceCode &d : deviceCodes) {
        // Element 1 of the device: one bit 1 in bit units, or the word 1234.
        const QByteArray write = d.bits ? bytes("500000ffff03000d00 0400 0114 0100 010000") + char(d.code) + bytes("0100 10")
                                        : bytes("500000ffff03000e00 0400 0114 0000 010000") + char(d.code) + bytes("0100 3412");
        // 11 bytes are the 9 up to and including the length, plus the end code 0000.
        EXPECT_EQ(line.exchange(write, 11).toHex(), bytes("d00000ffff030002000000").toHex()) << d.name;
        // Elements 0 and 2 must stay 0, which catches a write that lands one off or covers more
        // than one point.
        EXPECT_EQ(device().get(QString::fromLatin1(d.name), 0, 3), (QList<int>{0, d.bits ? 1 : 0x1234, 0})) << d.name;
    }
}

// What a fault changes depends on the frame: wrong_station is accepted here but the reply stays
// normal.
TEST_F(Binary3E, FamilyFaultsMisanswerOneRequest)
{
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1234, 0x5678}));
    const QByteArray normal = bytes("d00000ffff030006000000 34127856");
    // data_length falsifies the length field alone: by default it becomes 0401 (260), and with
    // delta -2 the true 6 becomes 4, while the same data follow. short_data drops the last word
    // and lowers the length to match, so that frame is consistent but holds less than was asked
    // for. A code may be given as a hex string or as a number.
    expectFaults(line, bytes(binaryReadD100), normal, {
        {"end_code", {}, bytes("d00000ffff03000b00 59c0 00ffff0300 0104 0000")},
        {"end_code", {{"code", "4031"}}, bytes("d00000ffff03000b00 3140 00ffff0300 0104 0000")},
        {"end_code", {{"code", 0xC051}}, bytes("d00000ffff03000b00 51c0 00ffff0300 0104 0000")},
        {"bad_head", {}, bytes("500000ffff030006000000 34127856")},
        {"bad_head", {{"subheader", "d100"}}, bytes("d10000ffff030006000000 34127856")},
        {"data_length", {}, bytes("d00000ffff030004010000 34127856")},
        {"data_length", {{"delta", -2}}, bytes("d00000ffff030004000000 34127856")},
        {"short_data", {}, bytes("d00000ffff030004000000 3412")},
        {"wrong_station", {}, normal},
    });
}

TEST_F(Binary3E, ARefusedWriteByFaultChangesNothing)
{
    ASSERT_TRUE(device().fault(QStringLiteral("end_code"), 1, {{"code", "C059"}}));
    const QByteArray write = bytes("500000ffff03000e00040001140000 640000a80100 3412");
    // 20 bytes are the 9 up to the length and the 11 it counts. The reply echoes the write command
    // 0114.
    EXPECT_EQ(line.exchange(write, 20).toHex(), bytes("d00000ffff03000b0059c000ffff030001140000").toHex());
    EXPECT_EQ(device().get(QStringLiteral("D"), 100, 1), (QList<int>{0}));
    // The same bytes sent again are carried out, so the refusal came from the fault and not from
    // the request.
    EXPECT_EQ(line.exchange(write, 11).toHex(), bytes("d00000ffff030002000000").toHex());
    EXPECT_EQ(device().get(QStringLiteral("D"), 100, 1), (QList<int>{0x1234}));
}

TEST_F(Binary3E, RequestsAreCutFromTheStreamWhereverTheyFall)
{
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1234, 0x5678}));
    const QByteArray request = bytes(binaryReadD100);
    const QByteArray reply = bytes("d00000ffff030006000000 34127856");

    // The station has to skip ahead to the subheader 5000. The three bytes put in front do not
    // contain the 50 it starts with.
    EXPECT_EQ(line.exchange(bytes("ffee00") + request, reply.size()).toHex(), reply.toHex()) << "garbage first";
    line.send(request.left(5));
    // The silence also keeps the halves apart: sent back to back, TCP could deliver them as one
    // piece and the split would not be tested.
    EXPECT_TRUE(line.receive(1, silenceMs).isEmpty()) << "half a request is not answered";
    EXPECT_EQ(line.exchange(request.mid(5), reply.size()).toHex(), reply.toHex()) << "the rest completes it";
    // One write carries both requests, and both replies of 15 bytes are awaited together, so a
    // station that dropped what follows the first request would time out here.
    EXPECT_EQ(line.exchange(request + request, 2 * reply.size()).toHex(), (reply + reply).toHex()) << "two at once";
}

// ---- 3E ASCII -----------------------------------------------------------

class Ascii3E : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(line.open()) << line.lastError().toStdString(); }
    ScriptedDevice &device() { return line.device(); }
    TcpLine line{{QStringLiteral("--frame"), QStringLiteral("3e-ascii")}};
};

// A 3E ASCII request: the head for the own station, the length, `data`.
QByteArray ascii3e(const QByteArray &data)
{
    // The length counts characters, not bytes of payload, as four upper-case hex digits: 24
    // characters give 0018. `data` therefore has to start with the monitoring timer, which is
    // counted as well.
    return "500000FF03FF00" + QByteArray::number(data.size(), 16).rightJustified(4, '0').toUpper() + data;
}

// Written out in full, so at least this request does not take its length from ascii3e().
const char asciiReadD100[] = "500000FF03FF000018000404010000D*0001000002";

// Words are four hex digits with the high digit first, so 0x1A2B reads 1A2B where the binary frame
// sends 2b1a. Bits are one character each without padding: three of them make the length 4 + 3 =
// 7.
TEST_F(Ascii3E, ReadsAnswerInTheRequestsUnits)
{
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1A2B, 0x3C4D}));
    ASSERT_TRUE(device().set(QStringLiteral("M"), 0, {1, 0, 1}));
    ASSERT_TRUE(device().set(QStringLiteral("X"), 0x1F, {1}));
    ASSERT_TRUE(device().set(QStringLiteral("ZR"), 0x10, {0xABCD}));
    ASSERT_TRUE(device().set(QStringLiteral("TN"), 5, {99}));
    // Whether the six-digit number is decimal or hex depends on the device: D*000100 is D100,
    // while ZR000010 is address 0x10 and X*00001E is 0x1E. Lower-case requests are taken, yet the
    // replies stay in upper case.
    expectVectors(line, {
        {"D100, 2 words", asciiReadD100, "D00000FF03FF00000C00001A2B3C4D"},
        {"lower case", "500000ff03ff000018000a04010000d*0001000002", "D00000FF03FF00000C00001A2B3C4D"},
        {"M0, 3 bits", ascii3e("000404010001M*0000000003"), "D00000FF03FF0000070000101"},
        {"X1E, hex-numbered", ascii3e("000404010001X*00001E0002"), "D00000FF03FF000006000001"},
        {"x1e, lower case", ascii3e("000404010001x*00001e0002"), "D00000FF03FF000006000001"},
        {"ZR10 is hex-numbered", ascii3e("000404010000ZR0000100001"), "D00000FF03FF0000080000ABCD"},
        {"TN5", ascii3e("000404010000TN0000050001"), "D00000FF03FF00000800000063"},
    });
}

// The length 0016 is 22 characters: 4 for the end code, 10 for the access route, 4 for the command
// and 4 for the subcommand.
TEST_F(Ascii3E, BadRequestsAreRefusedWithEndCodeAndErrorInformation)
{
    // 00010A is refused with C050 because D is numbered in decimal; the same digits would be a
    // valid number for a device counted in hex. 000G fails for every device, since points are hex
    // throughout.
    expectVectors(line, {
        {"command 0402", ascii3e("000404020000D*0001000002"), "D00000FF03FF000016C05900FF03FF0004020000"},
        {"bit units on D", ascii3e("000404010001D*0001000002"), "D00000FF03FF000016C05C00FF03FF0004010001"},
        {"no points", ascii3e("000404010000D*0001000000"), "D00000FF03FF000016C05100FF03FF0004010000"},
        {"beyond D32767", ascii3e("000404010000D*0327670002"), "D00000FF03FF0000164031" "00FF03FF0004010000"},
        {"T is no device", ascii3e("000404010000T*0000050001"), "D00000FF03FF0000164030" "00FF03FF0004010000"},
        {"a hex digit in a decimal number", ascii3e("000404010000D*00010A0002"),
         "D00000FF03FF000016C05000FF03FF0004010000"},
        {"points not hex", ascii3e("000404010000D*000100000G"), "D00000FF03FF000016C05000FF03FF0004010000"},
        {"read with data", ascii3e("000404010000D*00010000011234"), "D00000FF03FF000016C06100FF03FF0004010000"},
    });
}

TEST_F(Ascii3E, WritesLandInTheStationsMemory)
{
    expectVectors(line, {
        {"D100", ascii3e("000414010000D*0001000002BEEF0102"), "D00000FF03FF0000040000"},
        {"lower case", ascii3e("000414010000d*0001020001beef"), "D00000FF03FF0000040000"},
        {"bits 1 0 1 to M10", ascii3e("000414010001M*0000100003101"), "D00000FF03FF0000040000"},
        {"a bit of 2", ascii3e("000414010001M*00002000012"), "D00000FF03FF000016C05000FF03FF0014010001"},
        {"a word short", ascii3e("000414010000D*0002000002BEEF"), "D00000FF03FF000016C06100FF03FF0014010000"},
    });
    // Two requests meet here: the first wrote D100 and D101, the lower-case one D102.
    EXPECT_EQ(device().get(QStringLiteral("D"), 100, 3), (QList<int>{0xBEEF, 0x0102, 0xBEEF}));
    EXPECT_EQ(device().get(QStringLiteral("M"), 9, 5), (QList<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(device().get(QStringLiteral("M"), 20, 1), (QList<int>{0}));
    EXPECT_EQ(device().get(QStringLiteral("D"), 200, 1), (QList<int>{0}));
}

// The mirror of the binary test: memory is set through the control port and read through the
// protocol.
TEST_F(Ascii3E, EveryDeviceNameReachesItsArea)
{
    for (const DeviceCode &d : deviceCodes) {
        // Element 1 of the device read back in the request's units.
        ASSERT_TRUE(device().set(QString::fromLatin1(d.name), 1, {d.bits ? 1 : 0x1234}));
        // The device code takes two characters, so D becomes D* while ZR stays as it is.
        const QByteArray code = QByteArray(d.name).leftJustified(2, '*');
        // The final digit of the subcommand selects bits (1) or words (0). Element 1 is written
        // 000001 whether the device counts in decimal or in hex, so one request form serves the
        // whole table.
        const QByteArray read = ascii3e("00040401000" + QByteArray(d.bits ? "1" : "0") + code + "0000010001");
        // 22 characters come before the data: 14 of head, 4 of length and 4 of end code. One bit
        // makes 23, one word 26.
        EXPECT_EQ(line.exchange(read, d.bits ? 23 : 26), d.bits ? "D00000FF03FF0000050000" "1" : "D00000FF03FF0000080000" "1234")
            << d.name;
    }
}

TEST_F(Ascii3E, FamilyFaultsMisanswerOneRequest)
{
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1A2B, 0x3C4D}));
    const QByteArray normal = "D00000FF03FF00000C00001A2B3C4D";
    // On this frame nak yields the same kind of error reply as end_code, and bad_sum changes
    // nothing because there is no sum to spoil. {"value", 22} sets the length outright, giving
    // 0016.
    expectFaults(line, asciiReadD100, normal, {
        {"end_code", {}, "D00000FF03FF000016C05900FF03FF0004010000"},
        {"nak", {{"code", "C056"}}, "D00000FF03FF000016C05600FF03FF0004010000"},
        {"bad_head", {}, "500000FF03FF00000C00001A2B3C4D"},
        {"data_length", {}, "D00000FF03FF00010400001A2B3C4D"},
        {"data_length", {{"value", 22}}, "D00000FF03FF00001600001A2B3C4D"},
        {"short_data", {}, "D00000FF03FF00000800001A2B"},
        {"bad_sum", {}, normal},
    });
}

// Junk and the first 20 characters go out, then the rest. The 30 characters awaited are 22 before
// the data and two words, which are 0 because D100 was not set.
TEST_F(Ascii3E, ARequestInTwoSegmentsIsAnsweredOnce)
{
    const QByteArray request = asciiReadD100;
    line.send("xx" + request.left(20));
    EXPECT_TRUE(line.receive(1, silenceMs).isEmpty());
    EXPECT_EQ(line.exchange(request.mid(20), 30), QByteArray("D00000FF03FF00000C000000000000"));
}

// ---- 3C format 4 --------------------------------------------------------

// The 3C sum check of `text`: its 8-bit byte sum in 2 upper-case hex digits.
QByteArray sumCheck(const QByteArray &text)
{
    int sum = 0;
    // The cast keeps bytes above 0x7F positive where char is signed.
    for (char c : text)
        sum += uchar(c);
    // The low byte is kept and padded to two digits. The fields of serialReadD100 add up to 1537,
    // which is 0x601, so the check is 01 and not 1.
    return QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper();
}

// A 3C format 4 request: ENQ, the fields, their sum check and CR LF.
QByteArray enq(const QByteArray &fields)
{
    // ENQ is left out of the sum, as is the closing CR LF.
    return '\x05' + fields + sumCheck(fields) + "\r\n";
}

// A 3C read reply: STX, the fields, ETX, the sum check and CR LF.
QByteArray stx(const QByteArray &fields)
{
    // ETX counts towards the sum but STX does not. The fields of serialReplyD100 and the ETX make
    // 1026, which is 0x402, hence its 02.
    const QByteArray body = fields + '\x03';
    return '\x02' + body + sumCheck(body) + "\r\n";
}

class Serial3C : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(line.open()) << line.lastError().toStdString(); }
    ScriptedDevice &device() { return line.device(); }
    SerialLine line{{QStringLiteral("--frame"), QStringLiteral("3c")}};
};

// The literals are split because a hex escape takes every hex digit after it: joined up, \x05
// would swallow the F90000FF that follows.
const char serialReadD100[] = "\x05" "F90000FF0004010000D*0001000002" "01\r\n";
const char serialReplyD100[] = "\x02" "F90000FF001A2B3C4D" "\x03" "02\r\n";

TEST_F(Serial3C, ReadsAnswerInTheRequestsUnits)
{
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1A2B, 0x3C4D}));
    ASSERT_TRUE(device().set(QStringLiteral("M"), 0, {1, 0, 1}));
    // SB is numbered in hex, so the request names this point as 0007FF.
    ASSERT_TRUE(device().set(QStringLiteral("SB"), 0x7FF, {1}));
    // The first request and reply are written out by hand and the second goes through enq() to the
    // same reply, so the helper is checked before the rest depends on it. The single-bit reply is
    // the shortest: STX, 10 characters of route, 1 bit, ETX, 2 of sum and CR LF make 17.
    expectVectors(line, {
        {"D100, 2 words", serialReadD100, serialReplyD100},
        {"the sum from the fields", enq("F90000FF0004010000D*0001000002"), serialReplyD100},
        {"lower case", enq("f90000ff0004010000d*0001000002"), serialReplyD100},
        {"M0, 3 bits", enq("F90000FF0004010001M*0000000003"), stx("F90000FF00101")},
        {"SB7FF, 1 bit: 17 bytes", enq("F90000FF0004010001SB0007FF0001"), stx("F90000FF001")},
        {"self-station 1F echoed", enq("F90000FF1F04010000D*0001000001"), stx("F90000FF1F1A2B")},
    });
}

// An ACK repeats the route and ends with CR LF; it carries neither ETX nor a sum check.
TEST_F(Serial3C, WritesAreAcknowledged)
{
    expectVectors(line, {
        {"D100", enq("F90000FF0014010000D*0001000002BEEF0102"), "\x06" "F90000FF00\r\n"},
        {"bits 1 0 1", enq("F90000FF0014010001M*0000100003101"), "\x06" "F90000FF00\r\n"},
    });
    EXPECT_EQ(device().get(QStringLiteral("D"), 100, 2), (QList<int>{0xBEEF, 0x0102}));
    EXPECT_EQ(device().get(QStringLiteral("M"), 9, 5), (QList<int>{0, 1, 0, 1, 0}));
}

TEST_F(Serial3C, BadRequestsAreAnsweredWithANak)
{
    // The right sum of the first request is 01, so 02 is one off. This frame has coarser codes
    // than 3E: 7140 covers both bit units on a word device and missing data, which 3E tells apart
    // as C05C and C061.
    expectVectors(line, {
        {"sum check wrong", "\x05" "F90000FF0004010000D*0001000002" "02\r\n", "\x15" "F90000FF007F24\r\n"},
        {"command 0402", enq("F90000FF0004020000D*0001000002"), "\x15" "F90000FF007F22\r\n"},
        {"bit units on D", enq("F90000FF0004010001D*0001000002"), "\x15" "F90000FF007140\r\n"},
        {"beyond D32767", enq("F90000FF0004010000D*0327670002"), "\x15" "F90000FF004031\r\n"},
        {"T is no device", enq("F90000FF0004010000T*0000050001"), "\x15" "F90000FF004030\r\n"},
        {"a word short", enq("F90000FF0014010000D*0001000002BEEF"), "\x15" "F90000FF007140\r\n"},
    });
    EXPECT_EQ(device().get(QStringLiteral("D"), 100, 1), (QList<int>{0}));
}

TEST_F(Serial3C, FamilyFaultsMisanswerOneRequest)
{
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1A2B, 0x3C4D}));
    // wrong_station and wrong_self_station send a sum that fits the altered route, so only the
    // route gives them away; bad_sum does the reverse. bad_head swaps STX for ENQ, and the sum
    // still fits since the first byte is not in it. The frame has no length field, so data_length
    // leaves the reply normal.
    expectFaults(line, serialReadD100, serialReplyD100, {
        {"nak", {}, "\x15" "F90000FF007140\r\n"},
        {"end_code", {{"code", "7F24"}}, "\x15" "F90000FF007F24\r\n"},
        {"wrong_station", {}, "\x02" "F90100FF001A2B3C4D" "\x03" "03\r\n"},
        {"wrong_station", {{"station", 0x20}}, stx("F92000FF001A2B3C4D")},
        {"wrong_self_station", {}, stx("F90000FF011A2B3C4D")},
        {"bad_sum", {}, "\x02" "F90000FF001A2B3C4D" "\x03" "03\r\n"},
        {"bad_head", {}, "\x05" "F90000FF001A2B3C4D" "\x03" "02\r\n"},
        {"short_data", {}, stx("F90000FF001A2B")},
        {"data_length", {}, serialReplyD100},
    });
}

TEST_F(Serial3C, FaultsReachTheWriteAcknowledgement)
{
    // One write serves all three faults, so the memory check after each step shows whether that
    // step carried it out.
    const QByteArray write = enq("F90000FF0014010000D*0001000001BEEF");
    ASSERT_TRUE(device().fault(QStringLiteral("nak"), 1, {{"code", "7140"}}));
    EXPECT_EQ(line.exchange(write, 17), QByteArray("\x15" "F90000FF007140\r\n"));
    EXPECT_EQ(device().get(QStringLiteral("D"), 100, 1), (QList<int>{0})) << "a refused write changes nothing";
    ASSERT_TRUE(device().fault(QStringLiteral("wrong_station")));
    // Here the acknowledgement alone is altered: it names station 01, but the word has been
    // written, as the next check shows.
    EXPECT_EQ(line.exchange(write, 13), QByteArray("\x06" "F90100FF00\r\n"));
    EXPECT_EQ(device().get(QStringLiteral("D"), 100, 1), (QList<int>{0xBEEF}));
    ASSERT_TRUE(device().fault(QStringLiteral("bad_sum")));
    EXPECT_EQ(line.exchange(write, 13), QByteArray("\x06" "F90000FF00\r\n")) << "an ACK carries no sum";
}

TEST(Serial3CStation, OnlyRequestsForItsOwnStationAreAnswered)
{
    // Built by hand instead of using the fixture, which starts its station without a --station
    // argument.
    SerialLine line{{QStringLiteral("--frame"), QStringLiteral("3c"), QStringLiteral("--station"), QStringLiteral("5")}};
    ASSERT_TRUE(line.open()) << line.lastError().toStdString();
    ASSERT_TRUE(line.device().set(QStringLiteral("D"), 100, {0x1A2B}));
    EXPECT_TRUE(line.unanswered(enq("F90000FF0004010000D*0001000001")).isEmpty()) << "station 0";
    EXPECT_EQ(line.exchange(enq("F90500FF0004010000D*0001000001"), 20), stx("F90500FF001A2B"));
    // Both leading bytes are outside the frame and must not enter the sum. The 03 after the
    // route's 0500FF is the self-station number, which the reply repeats.
    EXPECT_EQ(line.exchange("\x01\xff" + enq("F90500FF0304010000D*0001000001"), 20), stx("F90500FF031A2B"))
        << "bytes before ENQ are dropped";
    EXPECT_TRUE(line.unanswered(QByteArray("\x05" "F90500FF0004010000D*0001000001")).isEmpty()) << "no CR LF yet";
    // The unfinished frame from the step before is still pending. Unless the new ENQ discarded it,
    // the two would run together and get no proper answer.
    EXPECT_EQ(line.exchange(enq("F90500FF0004010000D*0001000001"), 20), stx("F90500FF001A2B"))
        << "a new ENQ starts the frame anew";
}

// ---- 1E (FX3U Ethernet adapter) -----------------------------------------

class Frame1E : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(line.open()) << line.lastError().toStdString(); }
    ScriptedDevice &device() { return line.device(); }
    TcpLine line{{QStringLiteral("--frame"), QStringLiteral("1e")}};
};

// There is no length field. The device number 64000000 is four bytes, the device code 2044 is the
// letter D and a space with the low byte first, and the points 02 are followed by a closing 00.
const char readD100Of1E[] = "01ff0a00 64000000 2044 0200";

// A reply is the request's subheader plus 80 and one byte of end code, followed by the data: 01 is
// answered with 8100.
TEST_F(Frame1E, ReadsAnswerInTheRequestsUnits)
{
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1A2B, 0x3C4D}));
    // X is numbered in octal here, but the control port and the frame take the plain index: X17 is
    // index 15, sent as 0f000000. The three values are X17, X20 and X21.
    ASSERT_TRUE(device().set(QStringLiteral("X"), 15, {1, 0, 1}));
    // C200 is a 32-bit counter: one element on the control port but two points in a request. C199
    // is a single word, so reading both takes 3 points.
    ASSERT_TRUE(device().set(QStringLiteral("CN"), 199, {0x0102, 0x12345678}));
    ASSERT_TRUE(device().set(QStringLiteral("CN"), 5, {7}));
    ASSERT_TRUE(device().set(QStringLiteral("CS"), 5, {1}));
    // Points 0 and 9 make the word 1 + 512 = 0x0201, sent as 0102.
    ASSERT_TRUE(device().set(QStringLiteral("M"), 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    ASSERT_TRUE(device().set(QStringLiteral("R"), 32767, {0xBEEF}));
    expectVectors(line, {
        {"D100, 2 words", bytes(readD100Of1E), bytes("8100 2b1a4d3c")},
        {"X17, 3 bits", bytes("00ff0a00 0f000000 2058 0300"), bytes("8000 1010")},
        {"C200 whole, 2 points", bytes("01ff0a00 c8000000 4e43 0200"), bytes("8100 78563412")},
        {"C199 and C200, 3 points", bytes("01ff0a00 c7000000 4e43 0300"), bytes("8100 0201 7856 3412")},
        {"C5 contact", bytes("00ff0a00 05000000 5343 0100"), bytes("8000 10")},
        {"C5 value", bytes("01ff0a00 05000000 4e43 0100"), bytes("8100 0700")},
        {"M0, a word of 16 points", bytes("01ff0a00 00000000 204d 0100"), bytes("8100 0102")},
        {"R32767", bytes("01ff0a00 ff7f0000 2052 0100"), bytes("8100 efbe")},
    });
    // The points field is a single byte, so 256 is written as 00. 256 words and the 2 bytes of
    // head make 514.
    const QByteArray all = line.exchange(bytes("01ff0a00 00000000 2044 0000"), 514);
    EXPECT_EQ(all.size(), 514) << "points 00 are 256";
    EXPECT_EQ(all.left(2).toHex(), QByteArray("8100"));
}

TEST_F(Frame1E, WritesLandInTheAdaptersMemory)
{
    // Data words are low byte first, so 1122 is stored as 0x2211. The acknowledgement is just the
    // two bytes of subheader and end code.
    expectVectors(line, {
        {"D100, 2 words", bytes("03ff0a00 64000000 2044 0200 1122 3344"), bytes("8300")},
        {"Y0, bits 1 1 0", bytes("02ff0a00 00000000 2059 0300 1100"), bytes("8200")},
        {"C200 whole", bytes("03ff0a00 c8000000 4e43 0200 7856 3412"), bytes("8300")},
        {"TN511", bytes("03ff0a00 ff010000 4e54 0100 0a00"), bytes("8300")},
        {"S4095, one bit", bytes("02ff0a00 ff0f0000 2053 0100 10"), bytes("8200")},
    });
    EXPECT_EQ(device().get(QStringLiteral("D"), 100, 2), (QList<int>{0x2211, 0x4433}));
    EXPECT_EQ(device().get(QStringLiteral("Y"), 0, 4), (QList<int>{1, 1, 0, 0}));
    // Two points on the wire came together as one 32-bit element.
    EXPECT_EQ(device().get(QStringLiteral("CN"), 200, 1), (QList<int>{0x12345678}));
    EXPECT_EQ(device().get(QStringLiteral("TN"), 511, 1), (QList<int>{10}));
    EXPECT_EQ(device().get(QStringLiteral("S"), 4095, 1), (QList<int>{1}));
}

TEST_F(Frame1E, BadRequestsAreRefusedWithTheirEndCodes)
{
    // End code 5B is followed by an abnormal code and 00, here 1000; the other refusals stop after
    // two bytes. 3f21 is D8511, so its second point is past the end. C255 takes two points on its
    // own, so a third goes beyond it. The good read at the end shows that the refusals did not
    // upset the stream.
    expectVectors(line, {
        {"subheader 04", bytes("04ff0a00 64000000 2044 0200"), bytes("8450")},
        {"PC number FE", bytes("01fe0a00 64000000 2044 0200"), bytes("815b 1000")},
        {"device W", bytes("01ff0a00 64000000 2057 0100"), bytes("8156")},
        {"bit units on D", bytes("00ff0a00 64000000 2044 0100"), bytes("8056")},
        {"beyond D8511", bytes("01ff0a00 3f210000 2044 0200"), bytes("8158")},
        {"beyond C255", bytes("01ff0a00 ff000000 4e43 0300"), bytes("8158")},
        {"a nibble of 2", bytes("02ff0a00 00000000 2059 0100 20"), bytes("8254")},
        {"after them all", bytes(readD100Of1E), bytes("8100 00000000")},
    });
    EXPECT_EQ(device().get(QStringLiteral("Y"), 0, 1), (QList<int>{0}));
}

TEST_F(Frame1E, FamilyFaultsMisanswerOneRequest)
{
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1A2B, 0x3C4D}));
    const QByteArray normal = bytes("8100 2b1a4d3c");
    // With the numeric code 0x51 the reply has no abnormal code, as that belongs to 5B. Without a
    // length field, the shorter reply of short_data shows only in the missing bytes.
    expectFaults(line, bytes(readD100Of1E), normal, {
        {"end_code", {}, bytes("815b 1000")},
        {"end_code", {{"code", "5B"}, {"abnormal", "11"}}, bytes("815b 1100")},
        {"end_code", {{"code", 0x51}}, bytes("8151")},
        {"nak", {}, bytes("815b 1000")},
        {"bad_head", {}, bytes("0100 2b1a4d3c")},
        {"bad_head", {{"subheader", "80"}}, bytes("8000 2b1a4d3c")},
        {"short_data", {}, bytes("8100 2b1a")},
    });
    ASSERT_TRUE(device().set(QStringLiteral("X"), 15, {1, 1, 1}));
    // With bits the fault removes the last byte, so the third point is lost together with its
    // padding.
    expectFaults(line, bytes("00ff0a00 0f000000 2058 0300"), bytes("8000 1110"), {
        {"short_data", {}, bytes("8000 11")},
    });
    ASSERT_TRUE(device().fault(QStringLiteral("end_code"), 1, {}));
    // The write subheader 03 is answered with 83, so the fault follows the command of the request
    // it hits.
    EXPECT_EQ(line.exchange(bytes("03ff0a00 64000000 2044 0100 3412"), 4).toHex(), QByteArray("835b1000"));
    EXPECT_EQ(device().get(QStringLiteral("D"), 100, 1), (QList<int>{0x1A2B})) << "a refused write changes nothing";
}

// ---- SLMP (FX5U built-in port) --------------------------------------------

class Slmp : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(line.open()) << line.lastError().toStdString(); }
    ScriptedDevice &device() { return line.device(); }
    TcpLine line{{QStringLiteral("--frame"), QStringLiteral("slmp")}};
};

// The same layout as the 3E binary request, with the monitoring timer set to 0.
const char slmpReadD100[] = "500000ffff03000c00 0000 0104 0000 640000a8 0200";
const QString u1g = QStringLiteral("U1\\G");

TEST_F(Slmp, BatchRandomAndModuleReads)
{
    // The two double words overlap: D0 takes in D0 and D1 (01000200), D1 takes in D1 and D2
    // (02000300). Three different values show which words were paired.
    ASSERT_TRUE(device().set(QStringLiteral("D"), 0, {1, 2, 3}));
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1A2B, 0x3C4D}));
    ASSERT_TRUE(device().set(QStringLiteral("LCN"), 10, {0x12345678, 0x0A0B0C0D}));
    // As a word, M0 gives 1 + 2 + 8 = 0x0B, sent as 0b00.
    ASSERT_TRUE(device().set(QStringLiteral("M"), 0, {1, 1, 0, 1}));
    ASSERT_TRUE(device().set(u1g, 100, {0xBEEF, 0x1234}));
    ASSERT_TRUE(device().set(QStringLiteral("X"), 15, {1}));
    // A random read starts with two counts, words and then double words: 0002 is two double words,
    // 0101 one of each. The items follow in that order, and so do the data in the reply. Each LCN
    // is a 32-bit element, so LCN10 and LCN11 do not overlap as D0 and D1 do.
    expectVectors(line, {
        {"D100, 2 words", bytes(slmpReadD100), bytes("d00000ffff0300 0600 0000 2b1a4d3c")},
        {"M0, 3 bits", bytes("500000ffff03000c00 0000 0104 0100 00000090 0300"), bytes("d00000ffff0300 0400 0000 1100")},
        {"random D0, D1 double words", bytes("500000ffff03001000 0000 0304 0000 0002 000000a8 010000a8"),
         bytes("d00000ffff0300 0a00 0000 01000200 02000300")},
        {"random LCN10, LCN11", bytes("500000ffff03001000 0000 0304 0000 0002 0a000056 0b000056"),
         bytes("d00000ffff0300 0a00 0000 78563412 0d0c0b0a")},
        {"random word M0 and double word LCN10", bytes("500000ffff03001000 0000 0304 0000 0101 00000090 0a000056"),
         bytes("d00000ffff0300 0800 0000 0b00 78563412")},
        {"random word X17 (16 points)", bytes("500000ffff03000c00 0000 0304 0000 0100 0f00009c"),
         bytes("d00000ffff0300 0400 0000 0100")},
        {"U1\\G100, 1 word", bytes("500000ffff03001300 0000 0104 8000 0000 010000 ab 0000 6400 f9 0100"),
         bytes("d00000ffff0300 0400 0000 efbe")},
        {"U1\\G100, 2 words", bytes("500000ffff03001300 0000 0104 8000 0000 010000 ab 0000 6400 f9 0200"),
         bytes("d00000ffff0300 0600 0000 efbe 3412")},
    });
}

TEST_F(Slmp, BatchRandomAndModuleWrites)
{
    const QByteArray done = bytes("d00000ffff0300 0200 0000");
    // In a random write each item is directly followed by its value, of 2 bytes for a word and 4
    // for a double word.
    expectVectors(line, {
        {"M0, bits 1 1 0", bytes("500000ffff03000e00 0000 0114 0100 00000090 0300 1100"), done},
        {"D100, 2 words", bytes("500000ffff03001000 0000 0114 0000 640000a8 0200 1122 3344"), done},
        {"LZ0, LZ1", bytes("500000ffff03001800 0000 0214 0000 0002 00000062 01000000 01000062 02000000"), done},
        {"word D5 and double word D6", bytes("500000ffff03001600 0000 0214 0000 0101 050000a8 3412 060000a8 78563412"), done},
        {"U1\\G100, 2 words", bytes("500000ffff03001700 0000 0114 8000 0000 010000 ab 0000 6400 f9 0200 1122 3344"), done},
    });
    EXPECT_EQ(device().get(QStringLiteral("M"), 0, 3), (QList<int>{1, 1, 0}));
    EXPECT_EQ(device().get(QStringLiteral("D"), 100, 2), (QList<int>{0x2211, 0x4433}));
    EXPECT_EQ(device().get(QStringLiteral("LZ"), 0, 3), (QList<int>{1, 2, 0}));
    // The double word 78563412 at D6 is 0x12345678: its low half goes to D6 and its high half to
    // D7. The last 0x1234 is thus not a copy of D5.
    EXPECT_EQ(device().get(QStringLiteral("D"), 5, 3), (QList<int>{0x1234, 0x5678, 0x1234}));
    EXPECT_EQ(device().get(u1g, 100, 2), (QList<int>{0x2211, 0x4433}));
}

TEST_F(Slmp, BadRequestsAreRefusedWithEndCodeAndErrorInformation)
{
    // LCN is refused in a batch read though the random read takes it. 14000062 is LZ20, one past
    // the last. D7999 exists, but a double word there would need D8000 as well.
    expectVectors(line, {
        {"LCN in a batch read", bytes("500000ffff03000c00 0000 0104 0000 0a000056 0200"),
         bytes("d00000ffff03000b00 3040 00ffff0300 0104 0000")},
        {"code AB in a batch read", bytes("500000ffff03000c00 0000 0104 0000 000000ab 0100"),
         bytes("d00000ffff03000b00 3040 00ffff0300 0104 0000")},
        {"module form with code A8", bytes("500000ffff03001300 0000 0104 8000 0000 010000 a8 0000 6400 f9 0100"),
         bytes("d00000ffff03000b00 3040 00ffff0300 0104 8000")},
        {"module 16", bytes("500000ffff03001300 0000 0104 8000 0000 100000 ab 0000 6400 f9 0100"),
         bytes("d00000ffff03000b00 3140 00ffff0300 0104 8000")},
        {"module bits", bytes("500000ffff03001300 0000 0104 8100 0000 010000 ab 0000 6400 f9 0100"),
         bytes("d00000ffff03000b00 59c0 00ffff0300 0104 8100")},
        {"no random items", bytes("500000ffff03000800 0000 0304 0000 0000"),
         bytes("d00000ffff03000b00 51c0 00ffff0300 0304 0000")},
        {"random items short", bytes("500000ffff03000c00 0000 0304 0000 0002 000000a8"),
         bytes("d00000ffff03000b00 61c0 00ffff0300 0304 0000")},
        {"random read in bits", bytes("500000ffff03000c00 0000 0304 0100 0100 000000a8"),
         bytes("d00000ffff03000b00 59c0 00ffff0300 0304 0100")},
        {"random beyond LZ19", bytes("500000ffff03000c00 0000 0304 0000 0001 14000062"),
         bytes("d00000ffff03000b00 3140 00ffff0300 0304 0000")},
        {"random write of D7999 as a double word", bytes("500000ffff03001000 0000 0214 0000 0001 3f1f00a8 01000100"),
         bytes("d00000ffff03000b00 3140 00ffff0300 0214 0000")},
    });
    // The low half would have fitted, so this shows that the range is checked before anything is
    // stored.
    EXPECT_EQ(device().get(QStringLiteral("D"), 7999, 1), (QList<int>{0}));
}

TEST_F(Slmp, FamilyFaultsMisanswerOneRequest)
{
    ASSERT_TRUE(device().set(QStringLiteral("D"), 100, {0x1A2B, 0x3C4D}));
    expectFaults(line, bytes(slmpReadD100), bytes("d00000ffff0300 0600 0000 2b1a4d3c"), {
        {"end_code", {{"code", "C051"}}, bytes("d00000ffff03000b00 51c0 00ffff0300 0104 0000")},
        {"bad_head", {}, bytes("500000ffff0300 0600 0000 2b1a4d3c")},
        {"short_data", {}, bytes("d00000ffff0300 0400 0000 2b1a")},
    });
    // What short_data removes depends on the reply: one word for a word read, one byte for bits
    // and a whole double word for the random read. The length falls with it: 6 to 4, 4 to 3 and 0a
    // to 06.
    expectFaults(line, bytes("500000ffff03000c00 0000 0104 0100 00000090 0300"), bytes("d00000ffff0300 0400 0000 0000"), {
        {"short_data", {}, bytes("d00000ffff0300 0300 0000 00")},
    });
    expectFaults(line, bytes("500000ffff03001000 0000 0304 0000 0002 640000a8 660000a8"),
                 bytes("d00000ffff0300 0a00 0000 2b1a4d3c 00000000"), {
        {"short_data", {}, bytes("d00000ffff0300 0600 0000 2b1a4d3c")},
    });
    ASSERT_TRUE(device().fault(QStringLiteral("end_code"), 1, {{"code", "C051"}}));
    const QByteArray write = bytes("500000ffff03001800 0000 0214 0000 0002 00000062 01000000 01000062 02000000");
    EXPECT_EQ(line.exchange(write, 20).toHex(), bytes("d00000ffff03000b0051c000ffff030002140000").toHex());
    // Both items are checked, since a random write could otherwise be refused after its first
    // value had been stored.
    EXPECT_EQ(device().get(QStringLiteral("LZ"), 0, 2), (QList<int>{0, 0})) << "a refused write changes nothing";
}

} // namespace
