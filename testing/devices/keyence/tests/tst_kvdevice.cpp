/*
 * Sends text commands over TCP to a scripted controller and checks both the reply line and the
 * memory behind it. Most cases are rows of tables: run() sets memory through the control port,
 * sends one command on the socket, compares the reply and reads the memory back. The control port
 * and the command socket are separate ways to the same memory, so an error in one is not hidden by
 * the other. Rows of a table share one session and its memory, and some rely on what an earlier
 * row stored, so their order matters. The last tests write to the socket directly, to cut lines
 * into pieces and to order faults.
 */
#include "scripteddevice.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// Joins a running device and a socket connected to it. A constructor cannot use ASSERT, so a
// failure is kept in `started`, which a test must check before it sends anything. The socket is
// declared after the device and is therefore destroyed before it.
struct KvSession
{
    explicit KvSession(const char *model = "kv5000")
        : device(QStringLiteral("keyence/kvdevice.py"), {QStringLiteral("--model"), QString::fromLatin1(model)})
    {
        started = device.startTcp();
        if (started) {
            // The port is known only after startTcp() has succeeded, so the connection comes
            // second.
            socket.connectToHost(QStringLiteral("127.0.0.1"), device.tcpPort());
            started = socket.waitForConnected(3000);
        }
    }

    // Sends the command line (CR LF added) and returns the reply line with
    // its CR LF, or what came within the time-out.
    QByteArray ask(const QByteArray &command, int timeoutMs = 2000)
    {
        socket.write(command + "\r\n");
        socket.waitForBytesWritten(timeoutMs);
        return replyLine(timeoutMs);
    }

    QByteArray replyLine(int timeoutMs = 2000)
    {
        // The time-out applies to each wait for data, not to the whole line, so a reply in several
        // pieces may take longer than `timeoutMs`. If data stops coming, the incomplete piece is
        // returned and shows up in the caller's comparison. Further lines stay buffered for the
        // next call.
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(timeoutMs))
                return socket.readAll();
        }
        return socket.readLine();
    }

    ScriptedDevice device;
    QTcpSocket socket;
    bool started = false;
};

QList<int> ones(int count)
{
    // Saves writing out 32 ones for the row that reads two full channels as 4294967295.
    return QList<int>::fromVector(QVector<int>(count, 1));
}

// A run of elements in one area, counted from 0. Bit areas hold one 0 or 1 per element, so R00100
// is element 16. Hex-numbered devices use that number directly, as B0120 is element 0x120.
struct Memory { const char *area; int start; QList<int> values; };

struct Exchange
{
    QList<Memory> before;  // set through the control port first
    const char *command;
    const char *reply;     // without CR LF
    QList<Memory> after;   // then expected there
};

// An ASSERT here ends only this row, and the caller's loop goes on with the next one. The empty
// `before` and `after` lists mean nothing to prepare and nothing to check.
void run(KvSession &kv, const Exchange &e)
{
    for (const Memory &m : e.before)
        ASSERT_TRUE(kv.device.set(QString::fromLatin1(m.area), m.start, m.values)) << m.area;
    EXPECT_EQ(kv.ask(e.command), QByteArray(e.reply) + "\r\n") << e.command;
    for (const Memory &m : e.after)
        EXPECT_EQ(kv.device.get(QString::fromLatin1(m.area), m.start, m.values.size()), m.values)
            << e.command << " at " << m.area << m.start;
}

// The exchanges the drivers make, as the host link gives them. Bit devices
// keep one element per bit: R00215 is element 2 x 16 + 15.
const Exchange driverExchanges[] = {
    {{}, "WRS DM00100.H 2 012F ABCD", "OK", {{"DM", 100, {0x012F, 0xABCD}}}},
    {{}, "WRS TC0003 1 0000001000", "OK", {{"TC", 3, {1000}}}},
    {{{"R", 16, {0, 1, 0}}}, "WRS R00100 3 1 0 1", "OK", {{"R", 16, {1, 0, 1}}}},
    {{{"T", 5, {0}}}, "ST T0005", "OK", {{"T", 5, {1}}}},
    {{{"T", 5, {1}}}, "RS T0005", "OK", {{"T", 5, {0}}}},
    {{{"R", 16, {1, 0, 1}}}, "RDS R00100 3", "1 0 1", {}},
    {{{"DM", 100, {0x0001, 0x00FF}}}, "RDS DM00100.H 2", "0001 00FF", {}},
    {{{"DM", 0, {0x0201, 0x0003}}}, "RDS DM00000.H 2", "0201 0003", {}},
    {{{"TC", 3, {42}}}, "RDS TC0003 1", "0000000042", {}},
    {{{"CTC", 1, {1}}, {"CTH", 0, {7}}, {"PCTC", 1, {100}}}, "RDS CTC1 1", "1,0000000007,0000000100", {}},
    {{}, "WRS CTC2 1 0000000500", "OK", {{"PCTC", 2, {500}}}},
    {{{"T", 0, {1, 0}}, {"TC", 0, {5, 0}}, {"TS", 0, {10, 10}}}, "RDS T0000 2",
     "1,0000000005,0000000010 0,0000000000,0000000010", {}},
    {{{"C", 5, {0, 1}}, {"CC", 5, {0, 3}}, {"CS", 5, {9, int(4000000000u)}}}, "RDS C0005 2",
     "0,0000000000,0000000009 1,0000000003,4000000000", {}},
    {{{"CTH", 1, {123456}}}, "RDS CTH1 1", "0,0000123456,0000000000", {}},
    {{{"R", 32, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}}, "RDS R00200.H 1", "8011", {}},
    {{{"R", 47, {1, 0, 1, 1}}}, "RDS R00215 4", "1 0 1 1", {}},
    {{{"B", 0x120, {0, 1}}}, "RDS B0120.H 1", "0002", {}},
    {{{"B", 0x1F, {1}}, {"VB", 0x1A, {1}}}, "RDS VB1A 1", "1", {}},
    {{{"MR", 16 * 3999 + 15, {1}}}, "RDS MR399915 1", "1", {}},
    {{{"LR", 5, {1}}}, "RDS LR00005 1", "1", {}},
    {{{"CR", 16 + 2, {1}}}, "RDS CR0102 1", "1", {}},
    {{}, "WRS W01F.H 2 1 FFFF", "OK", {{"W", 0x1F, {1, 0xFFFF}}}},
    {{{"EM", 7, {9}}, {"FM", 7, {10}}, {"ZF", 7, {11}}}, "RDS EM00007.H 1", "0009", {}},
    {{{"FM", 7, {10}}}, "RDS FM00007.H 1", "000A", {}},
    {{{"ZF", 7, {11}}}, "RDS ZF00007.H 1", "000B", {}},
    {{{"TM", 511, {12}}}, "RDS TM511.H 1", "000C", {}},
    {{{"CM", 3, {13}}}, "RDS CM0003.H 1", "000D", {}},
    {{{"VM", 9499, {14}}}, "RDS VM09499.H 1", "000E", {}},
    {{{"Z", 1, {0x12345678}}}, "RDS Z01.H 1", "5678", {}},
    {{{"Z", 12, {70000}}}, "RDS Z12 1", "0000070000", {}},
    {{{"AT", 7, {255}}}, "RDS AT7 1", "0000000255", {}},
    {{}, "WRS TS0001 2 0000000010 4294967295", "OK", {{"TS", 1, {10}}}},
    {{}, "RDS TS0001 2", "0000000010 4294967295", {}},
    {{}, "WRS CC0001 1 17", "OK", {{"CC", 1, {17}}}},
    {{}, "WRS CS0002 1 18", "OK", {{"CS", 2, {18}}}},
    {{}, "WR T0009 0000000300", "OK", {{"TC", 9, {300}}}},
    {{{"R", 0, {0}}}, "ST R00000", "OK", {{"R", 0, {1}}}},
    {{{"B", 0x3FFF, {1}}}, "RS B3FFF", "OK", {{"B", 0x3FFF, {0}}}},
    {{{"C", 3999, {0}}}, "ST C3999", "OK", {{"C", 3999, {1}}}},
    {{{"CTC", 0, {1}}}, "RS CTC0", "OK", {{"CTC", 0, {0}}}},
};

// Bits read as a word count from the lowest: in the R00200 row elements 0, 4 and 15 are set, which
// gives 1 + 0x10 + 0x8000 = 0x8011. A timer or counter row returns state, current value and
// preset, kept in three areas. For CTC1 the current value comes from CTH 0. A value above the int
// range is set as a negative int, yet the line shows it unsigned, as 4000000000.
TEST(KvDeviceTest, TheDriversExchangesAreAnsweredFromTheMemory)
{
    KvSession kv;
    ASSERT_TRUE(kv.started) << kv.device.lastError().toStdString();
    // The row that reads TS0001 and TS0002 depends on the write just before it. That write's own
    // `after` checks only the first value, because 4294967295 does not fit an int.
    for (const Exchange &e : driverExchanges)
        run(kv, e);
}

// Each number format reads and writes the same memory.
const Exchange formatExchanges[] = {
    {{{"DM", 10, {65535}}}, "RD DM10", "65535", {}},
    {{{"DM", 10, {7}}}, "RD DM10.U", "00007", {}},
    {{{"DM", 10, {65535, 1}}}, "RDS DM10.S 2", "-00001 +00001", {}},
    {{{"DM", 10, {0x5678, 0x1234}}}, "RDS DM10.D 1", "0305419896", {}},
    {{{"DM", 10, {0xFFFE, 0xFFFF}}}, "RDS DM10.L 1", "-0000000002", {}},
    {{{"DM", 10, {0xABCD}}}, "RD DM10.H", "ABCD", {}},
    {{}, "WRS DM10.U 2 0 65535", "OK", {{"DM", 10, {0, 65535}}}},
    {{}, "WRS DM10.S 2 -32768 +5", "OK", {{"DM", 10, {0x8000, 5}}}},
    {{}, "WR DM10.D 4294967295", "OK", {{"DM", 10, {0xFFFF, 0xFFFF}}}},
    {{}, "WR DM10.L -2", "OK", {{"DM", 10, {0xFFFE, 0xFFFF}}}},
    {{}, "WR DM10.H abc", "OK", {{"DM", 10, {0x0ABC}}}},
    {{{"R", 16, {1, 1, 0, 1}}}, "RD R00100.U", "00011", {}},
    {{{"R", 16 * 5, ones(32)}}, "RD R00500.D", "4294967295", {}},
    {{}, "WR R00300.H 8001", "OK", {{"R", 48, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}}},
    {{{"TC", 4, {77}}}, "RD T0004.H", "004D", {}},
    {{{"Z", 2, {0x12340000}}}, "WR Z02.H 00FF", "OK", {{"Z", 2, {0x123400FF}}}},
    {{{"DM", 10, {0xFF}}}, "rds dm10.h 1", "00FF", {}},
};

// A 32-bit format joins two words, the lower one first: 0x5678 and 0x1234 read as 0x12345678,
// which is 305419896. The signed formats reinterpret the same bits, so 65535 becomes -00001, and
// the words 0xFFFE and 0xFFFF become -2. Writing Z02 as hex replaces its lower half and keeps
// 0x1234 above it. Lower-case commands and short hex such as "abc" are accepted.
TEST(KvDeviceTest, EveryNumberFormatReadsAndWritesTheSameMemory)
{
    KvSession kv;
    ASSERT_TRUE(kv.started);
    for (const Exchange &e : formatExchanges)
        run(kv, e);
}

// A refused command changes nothing.
const Exchange refusedExchanges[] = {
    {{}, "XYZ DM0 1", "E1", {}},
    {{}, "RDS DM0", "E1", {}},
    {{}, "RDS DM0 0", "E1", {}},
    {{}, "RDS DM0 1001", "E1", {}},
    {{}, "RDS DM0.D 501", "E1", {}},
    {{}, "RDS DM0.X 1", "E1", {}},
    {{{"DM", 0, {5, 6}}}, "WRS DM0 2 1", "E1", {{"DM", 0, {5, 6}}}},
    {{}, "WRS DM0 1 65536", "E1", {{"DM", 0, {5}}}},
    {{}, "WRS DM0.H 1 12345", "E1", {{"DM", 0, {5}}}},
    {{{"R", 0, {0}}}, "WRS R00000 1 2", "E1", {{"R", 0, {0}}}},
    {{}, "RDS QQ0 1", "E0", {}},
    {{}, "RDS DM65535 1", "E0", {}},
    {{}, "RDS DM65534 2", "E0", {}},
    {{}, "WRS DM65534.D 1 1", "E0", {}},
    {{}, "RDS R00016 1", "E0", {}},
    {{}, "RDS R200000 1", "E0", {}},
    {{}, "RDS B4000 1", "E0", {}},
    {{}, "RDS T4000 1", "E0", {}},
    {{}, "RDS Z00 1", "E0", {}},
    {{}, "RDS Z13 1", "E0", {}},
    {{}, "ST DM0", "E0", {}},
    {{}, "ST TC0", "E0", {}},
    {{}, "ST CTH0", "E0", {}},
    {{{"AT", 0, {3}}}, "WR AT0 5", "E4", {{"AT", 0, {3}}}},
    {{}, "", "E1", {}},
};

// E1 answers a line that is wrong in itself: an unknown command, a count of 0 or 1001, too few
// values, a value out of range. E0 answers a device that is not there or does not take the
// command. R00016 is one, since the last two digits of a bit number stop at 15. E4 answers the
// write to AT0. A run that passes the last device, such as two words from DM65534, is refused
// whole.
TEST(KvDeviceTest, ACommandTheControllerCannotServeIsAnsweredWithItsErrorCode)
{
    KvSession kv;
    ASSERT_TRUE(kv.started);
    // Two rows expect DM0 to hold 5 without setting it. The value comes from the row before them,
    // so they cannot be moved apart.
    for (const Exchange &e : refusedExchanges)
        run(kv, e);
}

TEST(KvDeviceTest, TheKv8000HasItsOwnDevices)
{
    // This model's ranges differ: B ends at 7FFF instead of 3FFF, and there is no CTC or CTH. The
    // last row that succeeds for B and the first that fails stand next to each other, so the limit
    // is checked from both sides.
    KvSession kv{"kv8000"};
    ASSERT_TRUE(kv.started);
    const Exchange exchanges[] = {
        {{}, "RDS CTC1 1", "E0", {}},
        {{}, "RDS CTH0 1", "E0", {}},
        {{{"B", 0x7FFF, {1}}}, "RDS B7FFF 1", "1", {}},
        {{}, "RDS B8000 1", "E0", {}},
        {{{"VB", 0xF9FF, {1}}}, "RDS VBF9FF 1", "1", {}},
        {{{"W", 0x7FFF, {3}}}, "RDS W7FFF.H 1", "0003", {}},
        {{{"CR", 16 * 79 + 15, {1}}}, "RDS CR7915 1", "1", {}},
        {{{"VM", 589823, {4}}}, "RDS VM589823.H 1", "0004", {}},
        {{{"ZF", 524287, {5}}}, "RDS ZF524287.H 1", "0005", {}},
    };
    for (const Exchange &e : exchanges)
        run(kv, e);
    // An area the model lacks gives an empty list on the control port too, not a list of zeros.
    EXPECT_TRUE(kv.device.get(QStringLiteral("CTC"), 0, 1).isEmpty());

    // A second session with the default model runs beside the first one. It refuses B4000, which
    // lies inside the other model's range.
    KvSession kv5000;
    ASSERT_TRUE(kv5000.started);
    run(kv5000, {{}, "RDS B4000 1", "E0", {}});
    run(kv5000, {{}, "RDS VM9500.H 1", "E0", {}});
}

TEST(KvDeviceTest, ALineIsTakenWhateverPiecesItComesIn)
{
    KvSession kv;
    ASSERT_TRUE(kv.started);
    ASSERT_TRUE(kv.device.set(QStringLiteral("DM"), 1, {0x00AB}));
    kv.socket.write("RDS DM");
    // flush() hands the half line to the system now. Otherwise it could leave together with the
    // rest, and the silence check would prove nothing.
    kv.socket.flush();
    EXPECT_FALSE(kv.socket.waitForReadyRead(200)) << "no reply before the line ends";
    kv.socket.write("00001.H 1\r");
    EXPECT_EQ(kv.replyLine(), QByteArray("00AB\r\n")) << "CR alone ends the line";
    // The leading LF belongs to the CR already sent. It must not count as an empty line, which
    // would be answered with E1. The two commands in this one write must give two replies in
    // order: 0xAB as hex, then 171 as decimal.
    kv.socket.write("\nRD DM1.H\r\nRD DM1\r\n");
    EXPECT_EQ(kv.replyLine(), QByteArray("00AB\r\n"));
    EXPECT_EQ(kv.replyLine(), QByteArray("00171\r\n"));
    // The length is given because the second byte is zero and would otherwise end the text.
    kv.socket.write(QByteArray("\xff\x00RD\x80\r\n", 7));
    EXPECT_EQ(kv.replyLine(), QByteArray("E1\r\n")) << "bytes of no command";
    EXPECT_EQ(kv.ask("RD DM1"), QByteArray("00171\r\n"));
    // Five lines were taken: the one sent in pieces, the two sent together, the unreadable one and
    // the last read. The lone LF is not among them.
    EXPECT_EQ(kv.device.requests().size(), 5);
}

TEST(KvDeviceTest, FamilyFaultsHitTheNextCommandOnly)
{
    KvSession kv;
    ASSERT_TRUE(kv.started);
    ASSERT_TRUE(kv.device.set(QStringLiteral("DM"), 0, {1, 2, 3}));
    struct Case { const char *mode; QJsonObject parameters; const char *command; QByteArray reply; };
    const Case cases[] = {
        {"error", {}, "RDS DM0.H 3", "E1\r\n"},
        {"error", {{"code", "E0"}}, "RDS DM0.H 3", "E0\r\n"},
        {"malformed", {}, "RDS DM0.H 3", "??\r\n"},
        {"malformed", {{"text", "0001 0002 00"}}, "RDS DM0.H 3", "0001 0002 00\r\n"},
        {"short", {}, "RDS DM0.H 3", "0001 0002\r\n"},
        {"short", {{"keep", 1}}, "RDS DM0.H 3", "0001\r\n"},
        {"chunks", {{"pause_ms", 1}}, "RDS DM0.H 3", "0001 0002 0003\r\n"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(kv.device.fault(QString::fromLatin1(c.mode), 1, c.parameters));
        // Sending the same command twice shows that the fault is used up by the first one and that
        // the second gets the full reply.
        EXPECT_EQ(kv.ask(c.command), c.reply) << c.mode;
        EXPECT_EQ(kv.ask(c.command), QByteArray("0001 0002 0003\r\n")) << "after " << c.mode;
    }
    // An error reply leaves the memory alone; a malformed one does not.
    ASSERT_TRUE(kv.device.fault(QStringLiteral("error")));
    EXPECT_EQ(kv.ask("WR DM0 9"), QByteArray("E1\r\n"));
    EXPECT_EQ(kv.device.get(QStringLiteral("DM"), 0, 1), QList<int>{1});
    ASSERT_TRUE(kv.device.fault(QStringLiteral("malformed")));
    EXPECT_EQ(kv.ask("WR DM0 9"), QByteArray("??\r\n"));
    EXPECT_EQ(kv.device.get(QStringLiteral("DM"), 0, 1), QList<int>{9});
}

TEST(KvDeviceTest, TheChunksFaultSendsTheAcknowledgeInThreeWrites)
{
    KvSession kv;
    ASSERT_TRUE(kv.started);
    // The 300 ms between writes keeps them apart, so that each wait below ends with one piece.
    // With a short pause two pieces could be read together.
    ASSERT_TRUE(kv.device.fault(QStringLiteral("chunks"), 1, {{"pause_ms", 300}}));
    kv.socket.write("WR DM0 1\r\n");
    QList<QByteArray> pieces;
    // Stops at 4 bytes, the length of "OK" with CR LF, or when nothing more comes for two seconds.
    while (pieces.join().size() < 4 && kv.socket.waitForReadyRead(2000))
        pieces.append(kv.socket.readAll());
    EXPECT_EQ(pieces, (QList<QByteArray>{"O", "K", "\r\n"}));
}

} // namespace
