// The host end to end on a station that answers, beside one command it
// answers with an error code nobody mapped, or leaves unanswered, or
// answers malformed: that command fails alone, is told once and is not
// asked again in its poll, while every other tag of the station has its
// value each round and takes its write. The scripted Modbus RTU slave
// spoils only the requests of one address ("match"), and a link with three
// retries sends an address the MC device refuses once a poll; a FA-M3 controller
// that takes the connection and never answers is told as one that did not
// answer, not as one that did not connect.
#include "deviceonport.h"
#include "hostrun.h"
#include "refusedneighbours.h"
#include "scripteddevice.h"

#include "checksum.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPair>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

constexpr int goodCount = 4;
// HR3000 and on: one request each, far from the spoiled HR1.
constexpr int firstGood = 3000;
constexpr int goodStep = 100;

QString goodAddress(int i)
{
    return QStringLiteral("HR%1").arg(firstGood + goodStep * i);
}

// The register a tag HRn names on the wire.
int registerOf(int i)
{
    return firstGood + goodStep * i - 1;
}

QString firstValue(int i)
{
    return QString::number(100 + i);
}

QString writtenValue(int i)
{
    return QString::number(200 + i);
}

// An RTU frame of station 1: the PDU and its CRC, low byte first.
QByteArray rtuFrame(const QByteArray &pdu)
{
    QByteArray frame = QByteArray(1, '\x01') + pdu;
    unsigned short crc = 0xFFFF;
    for (const char c : frame)
        crc = update_crc_16(crc, c);
    frame.append(char(crc & 0xFF)).append(char(crc >> 8));
    return frame;
}

// What a request of station 1 with function `function` for register
// `reg` starts with, as the device logs it.
QString requestHead(int function, int reg)
{
    return QString::asprintf("01%02x%04x", function, reg);
}

class PanelHostLoneFailures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_NO_FATAL_FAILURE(m_line.start(m_root.path(), QStringLiteral("ttyO0")));
        for (int i = 0; i < goodCount; ++i)
            ASSERT_TRUE(device().set(QStringLiteral("HR"), registerOf(i), {100 + i}));
    }

    ScriptedDevice &device() { return m_line.device; }

    // The good tags, then `others` (name, address) ahead of them in the
    // poll order, on station 1 at 19200 with a time-out of `timeoutMs` and
    // one retry, for 4 s or, with `done`, until it holds (runUntil()).
    HostRun runBeside(const QList<QPair<QString, QString>> &others, const QStringList &extraArguments = {},
                      const std::function<bool(const HostRun &)> &done = {}, int timeoutMs = 300)
    {
        QJsonArray tags;
        QStringList names;
        for (int k = 0; k < others.size(); ++k) {
            tags.append(RefusedNeighbours::tag(k + 1, others.at(k).first, 4, others.at(k).second));
            names << others.at(k).first;
        }
        for (int i = 0; i < goodCount; ++i)
            tags.append(RefusedNeighbours::tag(100 + i, RefusedNeighbours::goodName(i), 4, goodAddress(i)));
        const SerialLinkProject project({{"mb_rtu_slave_drv", "Modbus RTU", 19200, 1, timeoutMs}}, tags);
        EXPECT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
        const HostRootFolder root(m_root.path());
        QStringList watched = names;
        QStringList arguments{"--project", project.path()};
        for (int i = 0; i < goodCount; ++i) {
            watched << RefusedNeighbours::goodName(i);
            arguments << "--write" << RefusedNeighbours::goodName(i) + "=" + writtenValue(i);
        }
        arguments += extraArguments + QStringList{"--watch", watched.join(',')};
        return done ? runUntil(arguments, done) : runHost(arguments + QStringList{"--duration", "4"});
    }

    // Every good tag showed its written value.
    static bool goodTagsWritten(const HostRun &run)
    {
        return RefusedNeighbours::showWritten(run, goodCount, writtenValue);
    }

    int requestsStarting(const QString &head)
    {
        int count = 0;
        for (const QString &request : device().requests())
            count += request.startsWith(head) ? 1 : 0;
        return count;
    }

    // Every good tag had its first value and took its write, with no
    // station error told. `lateStart`: the station's first answer came
    // after rounds that began with failures, the writes at once after it
    // (the first value may then be the written one), and a station error
    // may have been told once and ended. Wrap in EXPECT_NO_FATAL_FAILURE.
    void expectGoodTagsServed(const HostRun &run, bool lateStart = false)
    {
        ASSERT_TRUE(run.finished);
        for (int i = 0; i < goodCount; ++i) {
            const QStringList values = run.values(RefusedNeighbours::goodName(i));
            if (lateStart)
                EXPECT_TRUE(values.value(0) == firstValue(i) || values.value(0) == writtenValue(i)) << i;
            else
                EXPECT_EQ(values.value(0), firstValue(i)) << i;
            EXPECT_EQ(device().get(QStringLiteral("HR"), registerOf(i), 1), QList<int>{200 + i}) << i;
            EXPECT_TRUE(run.err.contains(QStringLiteral("wrote %1 = %2")
                                             .arg(RefusedNeighbours::goodName(i), writtenValue(i))))
                << qPrintable(run.err);
        }
        const int errors = run.err.count(QStringLiteral("in error"));
        EXPECT_EQ(errors, lateStart ? qMin(errors, 1) : 0) << qPrintable(run.err);
        EXPECT_EQ(run.err.count(QStringLiteral("answers again")), errors) << qPrintable(run.err);
        EXPECT_FALSE(run.err.contains(QStringLiteral("not sent"))) << qPrintable(run.err);
    }

private:
    QTemporaryDir m_root;
    DeviceOnPort m_line{QStringLiteral("modbus/modbusdevice.py"), {}};
};

} // namespace

// Exception 0B is in no table of the drivers: it is the slave's answer all
// the same, to that read (and write) alone, sent once a poll with the
// node's retry.
TEST_F(PanelHostLoneFailures, AnUnmappedExceptionFailsItsAddressAloneAndIsSentOnceAPoll)
{
    constexpr int refusedRegister = 1999;
    const QByteArray exception = rtuFrame(QByteArray::fromHex("830b"));
    const QByteArray writeException = rtuFrame(QByteArray::fromHex("900b"));
    ASSERT_TRUE(device().fault(QStringLiteral("replace"), 100000,
                               {{"hex", QString::fromLatin1(exception.toHex())},
                                {"match", requestHead(3, refusedRegister)}}));
    ASSERT_TRUE(device().fault(QStringLiteral("replace"), 100000,
                               {{"hex", QString::fromLatin1(writeException.toHex())},
                                {"match", requestHead(16, refusedRegister)}}));

    const HostRun run = runBeside({{"refused", "HR2000"}}, {"--write", "refused=5"});
    EXPECT_NO_FATAL_FAILURE(expectGoodTagsServed(run));
    EXPECT_TRUE(run.values("refused").isEmpty());
    EXPECT_EQ(run.err.count(QStringLiteral("refused refused: ")), 1) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QStringLiteral("exception code:0x0B"))) << qPrintable(run.err);
    // The write's own refusal, not the read's.
    EXPECT_TRUE(run.err.contains(QRegularExpression(QStringLiteral("failed to write refused = 5: refused: exception code:0x0B "
                                                                   "\\(write"))))
        << qPrintable(run.err);
    EXPECT_EQ(requestsStarting(requestHead(16, refusedRegister)), 1) << "the refused write is sent once";
    // Once a poll at most: never more than the reads of a good tag.
    const int refusedReads = requestsStarting(requestHead(3, refusedRegister));
    EXPECT_GE(refusedReads, 1);
    EXPECT_LE(refusedReads, requestsStarting(requestHead(3, registerOf(0))) + 1);
}

// HR1 never answered and HR2 answered with a frame whose CRC fails, both
// ahead of the good tags: each costs its own time-out a round, is told
// once, and the good tags are read every round once the station answered
// (until then the failures look like a silent station, told in error once).
TEST_F(PanelHostLoneFailures, AnAddressNeverAnsweredOrAnsweredMalformedFirstInThePollStarvesNoOther)
{
    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 100000, {{"match", requestHead(3, 0)}}));
    ASSERT_TRUE(device().fault(QStringLiteral("garble"), 100000, {{"index", 3}, {"match", requestHead(3, 1)}}));

    // Its first two rounds each wait out a failed command and its retry, and
    // the writes wait for the first values: seconds, more on a busy
    // machine. The run lasts until the writes were read back and three
    // rounds asked HR1.
    const HostRun run = runBeside({{"silent", "HR1"}, {"malformed", "HR2"}}, {"--write-wait", "20"},
                                  [this](const HostRun &run) {
                                      return goodTagsWritten(run) && requestsStarting(requestHead(3, 0)) >= 3;
                                  });
    EXPECT_NO_FATAL_FAILURE(expectGoodTagsServed(run, true));
    for (const char *name : {"silent", "malformed"}) {
        EXPECT_TRUE(run.values(name).isEmpty()) << name;
        EXPECT_EQ(run.err.count(QStringLiteral("%1 failed: ").arg(QLatin1String(name))), 1) << qPrintable(run.err);
    }
    const int silentReads = requestsStarting(requestHead(3, 0));
    const int malformedReads = requestsStarting(requestHead(3, 1));
    ASSERT_GE(silentReads, 3) << "rounds";
    // Every round reads the good tags; the failing ones at most once a
    // round with the node's retry.
    for (int i = 0; i < goodCount; ++i)
        EXPECT_GE(requestsStarting(requestHead(3, registerOf(i))), silentReads - 2) << i;
    EXPECT_LE(malformedReads, silentReads + 2);
}

// The address a device never answers, first in the poll order, makes the
// station look silent in the first round alone: the good tags have their
// values every round from the next on, and take their writes.
TEST_F(PanelHostLoneFailures, AnAddressNeverAnsweredFirstInThePollLeavesTheStationAnswering)
{
    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 100000, {{"match", requestHead(3, 0)}}));
    // After each silence the station's first answer is taken once the line
    // stays quiet after it, so the writes may wait more than a round: the
    // run lasts until they were read back.
    const HostRun run = runBeside({{"silent", "HR1"}}, {"--write-wait", "20"}, goodTagsWritten);
    EXPECT_NO_FATAL_FAILURE(expectGoodTagsServed(run, true));
    EXPECT_EQ(run.err.count(QStringLiteral("silent failed: ")), 1) << qPrintable(run.err);
    const int silentReads = requestsStarting(requestHead(3, 0));
    for (int i = 0; i < goodCount; ++i)
        EXPECT_GE(requestsStarting(requestHead(3, registerOf(i))), silentReads - 1) << i;
}

// The same with the writes' default wait, on a station whose time-out
// is 500 ms with one retry (the project of the report): the wait covers
// the first round the station needs, its failing first read's tries and
// the line's confirmation of its next answer, so the four writes land.
TEST_F(PanelHostLoneFailures, TheWritesDefaultWaitCoversTheFirstRoundBesideAnAddressNeverAnswered)
{
    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 100000, {{"match", requestHead(3, 0)}}));
    for (int run = 0; run < 2; ++run) {
        for (int i = 0; i < goodCount; ++i)
            ASSERT_TRUE(device().set(QStringLiteral("HR"), registerOf(i), {100 + i}));
        const auto writesDone = [](const HostRun &host) {
            return goodTagsWritten(host) || host.err.contains(QStringLiteral("not sent"));
        };
        const HostRun written = runBeside({{"silent", "HR1"}}, {}, writesDone, 500);
        EXPECT_NO_FATAL_FAILURE(expectGoodTagsServed(written, true)) << run;
    }
}

namespace {

// A family whose device answers the reads of one address with an error
// code no driver table names, beside four good words at 100 to 103.
struct UnmappedCode
{
    const char *name;
    const char *driver;
    const char *model;
    const char *script;
    QStringList arguments;
    bool serial;
    int station;
    const char *form;   // "DT%1": the tag address of word %1
    const char *area;   // the device's area of the words
    const char *refused;
    const char *mode;   // the device's fault that answers with `code`
    const char *code;
    const char *asked;  // what a request for the refused word holds (text)
    const char *goodAsked;
};

void PrintTo(const UnmappedCode &family, std::ostream *os)
{
    *os << family.name;
}

const UnmappedCode unmappedCodes[] = {
    {"HostLinkCMode", "omron_hostlink_c_drv", "Omron C", "omron/finsdevice.py", {"--mode", "run"}, true, 0, "DM%1",
     "D", "DM0900", "link_end_code", "14", "RD0900", "RD0100"},
    {"Mewtocol", "panasonic_plc_drv", "Panasonic PLC Series", "panasonic/mewtocoldevice.py", {"--stations", "1"}, true,
     1, "DT%1", "DT@1", "DT900", "error", "42", "RDD00900", "RDD00100"},
    {"YamatakeNx", "yamatake_nx_drv", "NX-D15/25", "yamatake/cplcontroller.py",
     {"--model", "nx", "--station", "1", "--words", "1000"}, true, 1, "W%1", "W", "W900", "end_code", "99", "XRD0384",
     "XRD0064"},
    {"Fam3", "fam3_pclink_tcp_drv", "FA-M3 Series TCP", "fam3/fam3device.py", {}, false, 1, "D00%1", "D", "D00900",
     "error", "02", "WRDD00900,", "WRDD00100,"},
};

std::string unmappedCodeName(const ::testing::TestParamInfo<UnmappedCode> &info)
{
    return info.param.name;
}

class PanelHostUnmappedCode : public ::testing::TestWithParam<UnmappedCode>
{
protected:
    void SetUp() override
    {
        if (GetParam().serial) {
            ASSERT_TRUE(m_root.isValid());
            ASSERT_NO_FATAL_FAILURE(m_line.start(m_root.path(), QStringLiteral("ttyO0")));
        } else {
            ASSERT_TRUE(m_line.device.startTcp()) << qPrintable(m_line.device.lastError());
        }
    }

    ScriptedDevice &device() { return m_line.device; }
    QString rootPath() const { return m_root.path(); }

    int requestsHolding(const char *text)
    {
        const QString hex = QString::fromLatin1(QByteArray(text).toHex());
        int count = 0;
        for (const QString &request : device().requests())
            count += request.contains(hex) ? 1 : 0;
        return count;
    }

private:
    QTemporaryDir m_root;
    DeviceOnPort m_line{QLatin1String(GetParam().script), GetParam().arguments};
};

} // namespace

// The code nobody listed is the device's answer all the same: the address
// fails alone, told once with its code, asked at most once a poll; the
// good tags read in the first round and take their writes, the station
// stays Normal.
TEST_P(PanelHostUnmappedCode, AnErrorCodeNoTableNamesFailsItsAddressAlone)
{
    const UnmappedCode &family = GetParam();
    for (int i = 0; i < goodCount; ++i)
        ASSERT_TRUE(device().set(QLatin1String(family.area), 100 + i, {100 + i}));
    ASSERT_TRUE(device().fault(QLatin1String(family.mode), 100000,
                               {{"code", family.code},
                                {"match", QString::fromLatin1(QByteArray(family.asked).toHex())}}));
    QJsonArray tags = RefusedNeighbours::goodTags(
        goodCount, 4, [&family](int i) { return QString(QLatin1String(family.form)).arg(100 + i); });
    tags.append(RefusedNeighbours::tag(101, "refused", 4, QLatin1String(family.refused)));
    std::unique_ptr<SerialLinkProject> serialProject;
    std::unique_ptr<EthernetLinkProject> tcpProject;
    std::unique_ptr<HostRootFolder> hostRoot;
    QString path;
    if (family.serial) {
        serialProject.reset(new SerialLinkProject({{family.driver, family.model, 19200, family.station}}, tags));
        ASSERT_TRUE(serialProject->error().isEmpty()) << qPrintable(serialProject->error());
        path = serialProject->path();
        hostRoot.reset(new HostRootFolder(rootPath()));
    } else {
        tcpProject.reset(new EthernetLinkProject(family.driver, family.model, device().tcpPort(), family.station, tags));
        ASSERT_TRUE(tcpProject->error().isEmpty()) << qPrintable(tcpProject->error());
        path = tcpProject->path();
    }

    const HostRun run = RefusedNeighbours::run(path, goodCount, {"refused"}, writtenValue, QStringLiteral("4"));
    EXPECT_NO_FATAL_FAILURE(
        RefusedNeighbours::expectRefusedFailAlone(run, goodCount, {"refused"}, [](int i) { return firstValue(i); }));
    for (int i = 0; i < goodCount; ++i)
        EXPECT_EQ(device().get(QLatin1String(family.area), 100 + i, 1), QList<int>{200 + i}) << i;
    EXPECT_TRUE(run.err.contains(QLatin1String(family.code))) << qPrintable(run.err);
    const int refusedReads = requestsHolding(family.asked);
    EXPECT_GE(refusedReads, 1);
    EXPECT_LE(refusedReads, requestsHolding(family.goodAsked) + 1) << "once a poll at most";
    if (!family.serial)
        EXPECT_EQ(device().acceptedConnections(), 1);
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostUnmappedCode, ::testing::ValuesIn(unmappedCodes), unmappedCodeName);

// Three retries on the node: the PLC's refusal of TN2100 (end code 4031)
// still goes out once a poll, never 1 + retries times.
TEST(PanelHostRetriedLink, ARefusedAddressIsSentOnceAPollWhateverTheRetries)
{
    ScriptedDevice device(QStringLiteral("melsec_q/mcdevice.py"), {"--frame", "3e-binary"});
    ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
    ASSERT_TRUE(device.set(QStringLiteral("D"), 100, {100, 101}));
    QJsonArray tags = RefusedNeighbours::goodTags(2, 4, [](int i) { return QStringLiteral("D%1").arg(100 + i); });
    tags.append(RefusedNeighbours::tag(101, "refused", 4, "TN2100"));
    const EthernetLinkProject project(QStringLiteral("mc_3e_binary_drv"), QStringLiteral("Mitsubishi QJ71E71 Series"),
                                      device.tcpPort(), 0, tags, 3);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "refused,good0,good1", "--duration", "3"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.values("good0").value(0), QStringLiteral("100"));
    EXPECT_EQ(run.err.count(QStringLiteral("refused refused: ")), 1) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QStringLiteral("4031"))) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains(QStringLiteral("in error"))) << qPrintable(run.err);
    // The head device's number (three bytes, low first) and its code:
    // TN2100 and D100.
    int refusedReads = 0;
    int goodReads = 0;
    for (const QString &request : device.requests()) {
        refusedReads += request.contains(QStringLiteral("340800c2")) ? 1 : 0;
        goodReads += request.contains(QStringLiteral("640000a8")) ? 1 : 0;
    }
    EXPECT_GE(refusedReads, 1);
    EXPECT_GE(goodReads, 3) << "polls in 3 s";
    EXPECT_LE(refusedReads, goodReads + 1) << "once a poll at most";
    EXPECT_EQ(device.acceptedConnections(), 1);
}

// A controller that took the connection and answers nothing: a write that
// waits for it is told as one to a station that did not answer.
TEST(PanelHostSilentStation, AStationThatTookTheConnectionAndIsSilentDidNotAnswer)
{
    ScriptedDevice device(QStringLiteral("fam3/fam3device.py"), {});
    ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 100000));
    const EthernetLinkProject project(QStringLiteral("fam3_pclink_tcp_drv"), QStringLiteral("FA-M3 Series TCP"),
                                      device.tcpPort(), 1,
                                      RefusedNeighbours::goodTags(1, 4, [](int) { return QStringLiteral("D00100"); }));
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "good0", "--write", "good0=7",
                                 "--duration", "3"});
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.values("good0").isEmpty());
    EXPECT_TRUE(run.err.contains(QStringLiteral("station 1 of link 1 did not answer"))) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains(QStringLiteral("did not connect"))) << qPrintable(run.err);
    EXPECT_GE(device.acceptedConnections(), 1);
}
