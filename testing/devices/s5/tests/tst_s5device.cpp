/*
 * Drives a scripted S5 device over a raw serial line and checks that it speaks AS511 byte by byte,
 * without a driver in between. `Panel` plays the panel's side: its reads and writes go through one
 * handshake, which stops at the first wrong answer. `S5Line` joins a device process with such a
 * panel, so a test can write over the wire and compare with the memory the device reports out of
 * band. The tests cover normal access, ordered faults with recovery, and two devices side by side.
 */
#include "serialdevice.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

// Spaces in `digits` are skipped by `fromHex`, so the expected bytes can be grouped for reading.
QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

const QByteArray dleAck = hex("1006");

// A data byte 0x10 would otherwise pass for the DLE that starts a control sequence: address 0x1000
// goes out as 10 10 00.
QByteArray doubled(QByteArray data)
{
    return data.replace('\x10', QByteArray("\x10\x10", 2));
}

// High byte first: 0x1004 gives 10 04.
QByteArray address(int value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

// The panel's side of one AS511 transaction on the raw line, each step's
// answer checked as it comes.
class Panel
{
public:
    explicit Panel(SerialDevice &line)
        : m_line(line)
    {
    }

    // Opens with `function`, sends `data` and closes; the S5's reply data
    // (de-doubled, without DLE ETX), empty for a write. Fails the test at
    // the first step answered wrongly.
    QByteArray exchange(quint8 function, const QByteArray &data)
    {
        // Function 0x03, the write, has no reply phase; the chain below then goes straight from
        // the sent data to the closing 12 10 03.
        const bool replies = function != 0x03;
        QByteArray reply;
        const bool done = step(QByteArray(1, '\x02'), dleAck) && step(QByteArray(1, char(function)), hex("02"))
            && step(dleAck, hex("161003")) && m_line.send(dleAck)
            && step(doubled(data) + hex("1004"), hex("1006 02"))
            && (!replies || (m_line.send(dleAck) && receiveFrame(reply) && step(dleAck, hex("02"))))
            && step(dleAck, hex("121003")) && m_line.send(dleAck);
        // Also catches a failed send or a broken reply frame, which `step` does not report.
        EXPECT_TRUE(done) << "function " << int(function);
        return reply;
    }

    // Both ends are included, so one word is read with `first` equal to `last`.
    QByteArray read(int first, int last) { return exchange(0x04, address(first) + address(last)); }
    void write(int at, const QByteArray &data) { exchange(0x03, address(at) + data); }

    // Whether the S5 takes the opening STX.
    bool opens(int quietMs = 400) { return m_line.ask(QByteArray(1, '\x02'), 2, quietMs) == dleAck; }

private:
    bool step(const QByteArray &sent, const QByteArray &expected)
    {
        const QByteArray got = m_line.ask(sent, expected.size(), 2000);
        EXPECT_EQ(got.toHex().toStdString(), expected.toHex().toStdString()) << "after " << sent.toHex().constData();
        return got == expected;
    }

    // Bytes up to the undoubled DLE ETX, de-doubled.
    bool receiveFrame(QByteArray &data)
    {
        QByteArray raw;
        // Control pairs are judged from left to right, since 10 10 03 is a data byte 0x10 followed
        // by 03, not an end. For example, 41 10 10 05 10 03 yields 41 10 05.
        for (int i = 0;; ++i) {
            if (i == raw.size()) {
                const QByteArray more = m_line.receive(1, 2000);
                if (more.isEmpty())
                    return false;
                raw += more;
            }
            if (raw[i] != '\x10') {
                data += raw[i];
                continue;
            }
            if (i + 1 == raw.size())
                raw += m_line.receive(1, 2000);
            // Bytes already received beyond the ETX make the frame wrong.
            if (raw.mid(i + 1, 1) == hex("03"))
                return i + 2 == raw.size();
            // A timeout after the DLE ends here too, as `mid` is then empty; the index below thus
            // stays in range.
            if (raw.mid(i + 1, 1) != hex("10"))
                return false;
            data += raw[++i];
        }
    }

    SerialDevice &m_line;
};

class S5Line
{
public:
    explicit S5Line(const QStringList &arguments = {})
        : line(QStringLiteral("s5/s5device.py"), arguments)
        , panel(line)
    {
    }
    ScriptedDevice &device() { return line.device(); }
    QList<int> get(const char *area, int start, int count = 1)
    {
        return device().get(QString::fromLatin1(area), start, count);
    }

    // Declared before `panel`, which keeps a reference to it, so it is destroyed after it.
    SerialDevice line;
    Panel panel;
};

class S5Cpu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_s5 = std::make_unique<S5Line>();
        ASSERT_TRUE(m_s5->line.start()) << m_s5->line.lastError().toStdString();
    }
    S5Line &s5() { return *m_s5; }
    Panel &panel() { return m_s5->panel; }
    ScriptedDevice &device() { return m_s5->device(); }

private:
    std::unique_ptr<S5Line> m_s5;
};

TEST_F(S5Cpu, GivesItsAreasAndBlocksAndKeepsWhatIsWritten)
{
    const QByteArray parameters = panel().exchange(0x18, {});
    EXPECT_EQ(parameters.size(), 45);
    EXPECT_EQ(parameters.mid(5, 12), hex("0200 0280 0300 0400 0500 0600"));
    EXPECT_EQ(panel().exchange(0x1A, hex("010A")), hex("00 1000 7070 410A 0000 0000 0045"));

    struct Case { int at; QByteArray words; const char *area; int element; int value; };
    // `at` is the area's start plus the element, counted in words: 0x0286 is Q 6, so its second
    // word lands in Q 7. The 1010 written at 0x1000 exercises the doubling in both directions.
    const Case cases[] = {
        {0x1004, hex("5A6B"), "DB10", 4, 0x5A6B},
        {0x1000, hex("1010 0102"), "DB10", 1, 0x0102},
        {0x0205, hex("00AB"), "I", 5, 0xAB},
        {0x0286, hex("005A 006B"), "Q", 7, 0x6B},
        {0x0302, hex("00FF"), "F", 2, 0xFF},
        {0x040C, hex("1123"), "T", 12, 0x1123},
        {0x0503, hex("0042"), "C", 3, 0x42},
    };
    for (const Case &c : cases) {
        panel().write(c.at, c.words);
        EXPECT_EQ(s5().get(c.area, c.element), QList<int>{c.value}) << c.area;
        // Four bytes at 0x0286 are two words, so the last address is 0x0287. Five header bytes
        // precede the words.
        EXPECT_EQ(panel().read(c.at, c.at + c.words.size() / 2 - 1), hex("0000000000") + c.words) << c.area;
    }
    const QJsonArray transactions = device().control({{"op", "transactions"}}).value("transactions").toArray();
    // The two exchanges above come first, then a write and a read for each case; index 2 is
    // therefore the first write, logged with its data undoubled.
    ASSERT_EQ(transactions.size(), 2 + 2 * int(std::size(cases)));
    EXPECT_EQ(transactions.at(2).toObject(),
              (QJsonObject{{"function", 3}, {"data", "10045a6b"}, {"completed", true}}));
}

TEST_F(S5Cpu, MisbehavesOnOrderAndRecovers)
{
    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 2));
    EXPECT_FALSE(panel().opens());
    EXPECT_FALSE(panel().opens());
    EXPECT_TRUE(panel().opens()) << "a new STX opens after the unanswered ones";
    s5().line.drain();

    ASSERT_TRUE(device().fault(QStringLiteral("signature")));
    // Byte 5 is 0x41 in an undisturbed reply.
    EXPECT_EQ(panel().exchange(0x1A, hex("010A")).at(5), '\x42');
    ASSERT_TRUE(device().fault(QStringLiteral("header"), 1, {{"index", 0}, {"value", 0x80}}));
    EXPECT_EQ(panel().read(0x1000, 0x1000), hex("8000000000 0000"));

    ASSERT_TRUE(device().goAway(600));
    EXPECT_FALSE(panel().opens(300));
    ASSERT_EQ(device().control({{"op", "move"}, {"db", 10}, {"address", 0x2000}}).value("ok").toBool(), true);
    // Together with the 300 ms spent on the unanswered STX, this outlasts the 600 ms absence.
    QThread::msleep(500);
    s5().line.drain();
    EXPECT_EQ(panel().exchange(0x1A, hex("010A")).mid(1, 2), hex("2000")) << "the block looked up where it lies now";
}

TEST(S5Cpus, TwoOnTwoLinesKeepTheirOwnMemory)
{
    S5Line first;
    S5Line second({QStringLiteral("--areas"), QStringLiteral("1000,1100,1200,1300,1400,1500"), QStringLiteral("--db"),
                   QStringLiteral("10:4000:8")});
    ASSERT_TRUE(first.line.start()) << first.line.lastError().toStdString();
    ASSERT_TRUE(second.line.start()) << second.line.lastError().toStdString();
    EXPECT_EQ(first.panel.exchange(0x1A, hex("010A")).mid(1, 2), hex("1000"));
    EXPECT_EQ(second.panel.exchange(0x1A, hex("010A")).mid(1, 2), hex("4000"));
    first.panel.write(0x1000, hex("1111"));
    second.panel.write(0x4000, hex("2222"));
    // Looked at only after both writes, so a value that leaked from one device into the other's
    // block would show.
    EXPECT_EQ(first.get("DB10", 0), QList<int>{0x1111});
    EXPECT_EQ(second.get("DB10", 0), QList<int>{0x2222});
    EXPECT_EQ(second.panel.exchange(0x18, {}).mid(5, 2), hex("1000"));
}

} // namespace
