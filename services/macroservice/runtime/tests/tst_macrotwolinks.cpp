// Block moves and multi-moves between two PLCs: two libmodbus test slaves
// on links 2 and 3, each keeping a trace of the requests it serves, so that
// the requests per link are counted where they arrive.
#include "communicator.h"
#include "macroexec.h"
#include "macroinfolists.h"
#include "macrolinks.h"
#include "modbustestslave.h"
#include "runtimemacrotesting.h"
#include "waituntil.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Tags on the first slave (link 2), the second (link 3) and the internal memory (link 1).
enum Tag { FirstHr1 = 1, FirstHr2 = 2, SecondHr1 = 3, SecondHr2 = 4, SecondHr3 = 5, Memory0 = 6, Memory1 = 7 };
constexpr int FirstLink = 2;

QByteArray littleEndianWords(const QVector<quint16> &words)
{
    QByteArray bytes;
    for (quint16 word : words)
        bytes.append(char(word & 0xff)).append(char(word >> 8));
    return bytes;
}

class MacroTwoLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_first.start()) << qPrintable(m_first.lastError());
        ASSERT_TRUE(m_second.start()) << qPrintable(m_second.lastError());
        const QJsonArray tags{MacroLinks::tag(FirstHr1, 2, 4, "HR1"),   MacroLinks::tag(FirstHr2, 2, 4, "HR2"),
                              MacroLinks::tag(SecondHr1, 3, 4, "HR1"),  MacroLinks::tag(SecondHr2, 3, 4, "HR2"),
                              MacroLinks::tag(SecondHr3, 3, 4, "HR3"),  MacroLinks::tag(Memory0, 1, 4, "@0"),
                              MacroLinks::tag(Memory1, 1, 4, "@1")};
        m_links = std::make_unique<MacroLinks>(QList<quint16>{m_first.port(), m_second.port()}, tags, 20000);
        ASSERT_TRUE(m_links->isValid()) << qPrintable(m_links->error());
        m_exec = std::make_unique<MacroExec>();
        m_exec->setComs(m_links->links());
        ASSERT_TRUE(waitUntil([&] { return !m_exec->readTag(FirstHr1).isEmpty(); }, 10000));
        ASSERT_TRUE(waitUntil([&] { return !m_exec->readTag(SecondHr1).isEmpty(); }, 10000));
    }

    // Runs the macro text with these info lists; "error N" for the error
    // number it left, empty when none. The slaves' traces start anew.
    QString run(const QByteArray &source, const QList<QList<QVariant>> &infoLists = {})
    {
        startCounting();
        const RuntimeMacro macro = macroFromText(source, infoLists);
        m_exec->setErrNo(0);
        m_exec->processMacro(&macro);
        return m_exec->errNo() == 0 ? QString() : QStringLiteral("error %1").arg(m_exec->errNo());
    }
    void startCounting()
    {
        m_firstSeen = m_first.requests().size();
        m_secondSeen = m_second.requests().size();
    }
    // The requests ("FUNCTION ADDRESS COUNT") a slave served since the run began.
    QStringList firstRequests() { return m_first.requests().mid(m_firstSeen); }
    QStringList secondRequests() { return m_second.requests().mid(m_secondSeen); }

    // The first link's read cache holding `words` for a segment of the first slave.
    void cacheOnFirstLink(const QString &address, const QVector<quint16> &words)
    {
        bool known = false;
        const CommunicatorCommand tagCommand = m_exec->getCommunicatorCommand(FirstHr1, known);
        ASSERT_TRUE(known);
        const QList<CommunicatorCommand> segment =
            MacroInfoLists::segmentCommands(tagCommand, {words.size(), address, words.size()}, 1);
        auto *link = dynamic_cast<Communicator *>(m_links->links().value(FirstLink));
        ASSERT_TRUE(link && segment.size() == 1);
        link->writeToBuffer(segment.first(), littleEndianWords(words));
    }

    ModbusTestSlave m_first = ModbusTestSlave::traced();
    ModbusTestSlave m_second = ModbusTestSlave::traced();
    std::unique_ptr<MacroLinks> m_links;
    std::unique_ptr<MacroExec> m_exec;
    int m_firstSeen = 0;
    int m_secondSeen = 0;
};

// A line-protocol request carries all segments of a link; the slave sees
// one Modbus request per segment, no read on the destination (its read
// cache is switched off by the move) and no read-back.
TEST_F(MacroTwoLinksTest, ABlockMovedFromOneSlaveToTheOtherArrivesWholeInOneRequestPerLink)
{
    const QVector<quint16> block{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const struct
    {
        const char *name;
        QList<QVariant> source;
        QList<QVariant> destination;
        QStringList firstSees;
        QStringList secondSees;
    } cases[] = {
        {"one segment each", {10, "HR501", 10}, {10, "HR601", 10}, {"3 500 10"}, {"16 600 10"}},
        {"segments of 4 and 6 into one of 10", {10, "HR501", 4, "HR505", 6}, {10, "HR701", 10},
         {"3 500 4", "3 504 6"}, {"16 700 10"}},
    };
    ASSERT_TRUE(m_first.writeRegisters(500, block));
    for (const auto &c : cases) {
        EXPECT_EQ(run("_BMOV('tag.__tag__1', 0, 'tag.__tag__3', 1)", {c.source, c.destination}), QString())
            << c.name;
        EXPECT_EQ(firstRequests(), c.firstSees) << c.name;
        EXPECT_EQ(secondRequests(), c.secondSees) << c.name;
        const int destination = c.destination.at(1).toString().mid(2).toInt() - 1;
        EXPECT_EQ(m_second.readRegisters(destination, 10), block) << c.name;
    }
}

TEST_F(MacroTwoLinksTest, AnMmovAcrossBothSlavesReadsEachOnceThenWritesEachOnce)
{
    ASSERT_TRUE(m_first.writeRegisters(0, {11, 12}));
    ASSERT_TRUE(m_second.writeRegisters(0, {21, 22, 23}));
    ASSERT_TRUE(m_exec->writeData(Memory0, 7));
    m_exec->setReadCacheEnabled(false);  // every value from the device, written without read-back
    // First HR1 -> second HR1, second HR2 -> first HR2, second HR3 -> @0, @0 -> second HR2.
    EXPECT_EQ(run("_MMOV('tag.__tag__1', 'tag.__tag__3', 'tag.__tag__4', 'tag.__tag__2',"
                  "      'tag.__tag__5', 'tag.__tag__6', 'tag.__tag__6', 'tag.__tag__4')"),
              QString());
    const QStringList first = firstRequests();
    const QStringList second = secondRequests();
    // One read request and one write request per slave; the second slave's
    // read request carries its two sources, its write request two destinations.
    EXPECT_EQ(first, (QStringList{"3 0 1", "16 1 1"}));
    EXPECT_EQ(second, (QStringList{"3 1 1", "3 2 1", "16 0 1", "16 1 1"}));
    EXPECT_EQ(m_second.readRegisters(0, 3), (QVector<quint16>{11, 7, 23}));
    EXPECT_EQ(m_first.readRegisters(1, 1), QVector<quint16>{22});
    EXPECT_EQ(m_exec->readData(Memory0).toInt(), 23);
}

// The second slave is asked while the first one, paused, has not answered:
// the two links' requests are outstanding together.
TEST_F(MacroTwoLinksTest, RequestsToBothLinksAreOutstandingTogether)
{
    ASSERT_TRUE(m_first.writeRegister(0, 31));
    ASSERT_TRUE(m_second.writeRegister(0, 32));
    m_exec->setReadCacheEnabled(false);
    m_exec->setTimeout(15000);
    const RuntimeMacro macro = macroFromText("_MMOV('tag.__tag__1', 'tag.__tag__6', 'tag.__tag__3', 'tag.__tag__7')", {});
    startCounting();
    ASSERT_TRUE(m_first.pause());
    m_exec->setErrNo(0);
    std::thread runner([&] { m_exec->processMacro(&macro); });
    const bool secondAskedMeanwhile = waitUntil([&] { return secondRequests().contains("3 0 1"); }, 3000);
    m_first.resume();
    runner.join();
    EXPECT_TRUE(secondAskedMeanwhile);
    EXPECT_EQ(m_exec->errNo(), 0);
    EXPECT_EQ(m_exec->readData(Memory0).toInt(), 31);
    EXPECT_EQ(m_exec->readData(Memory1).toInt(), 32);
}

// What the first link's read cache holds is not asked of the device; the
// rest of the source segments is, in one request.
TEST_F(MacroTwoLinksTest, ABlockMoveTakesWhatTheReadCacheHolds)
{
    ASSERT_TRUE(m_first.writeRegisters(500, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    const QString move = QStringLiteral("_BMOV('tag.__tag__1', 0, 'tag.__tag__3', 1)");
    const QList<QVariant> segments{10, "HR501", 4, "HR505", 6};
    const QList<QVariant> destination{10, "HR601", 10};

    cacheOnFirstLink("HR501", {101, 102, 103, 104});
    EXPECT_EQ(run(move.toLatin1(), {segments, destination}), QString());
    EXPECT_EQ(firstRequests(), QStringList{"3 504 6"});
    EXPECT_EQ(m_second.readRegisters(600, 10), (QVector<quint16>{101, 102, 103, 104, 5, 6, 7, 8, 9, 10}));

    cacheOnFirstLink("HR505", {105, 106, 107, 108, 109, 110});
    EXPECT_EQ(run(move.toLatin1(), {segments, destination}), QString());
    EXPECT_EQ(firstRequests(), QStringList());
    EXPECT_EQ(m_second.readRegisters(600, 10), (QVector<quint16>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110}));

    // With the link's read cache off, everything comes from the device.
    m_exec->setReadCacheEnabled(FirstLink, false);
    EXPECT_EQ(run(move.toLatin1(), {segments, destination}), QString());
    EXPECT_EQ(firstRequests(), (QStringList{"3 500 4", "3 504 6"}));
    EXPECT_EQ(m_second.readRegisters(600, 10), (QVector<quint16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

} // namespace
