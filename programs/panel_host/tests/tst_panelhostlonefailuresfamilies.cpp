// The host end to end, for every family with a row of the unused-code
// table (but the plug-ins the guard names as not yet covered), those whose
// refusal is a bare NAK, the instruments and the Lust drive: one address
// the station's device never answers, or answers one byte short, read
// first in the poll order beside four good tags. After the station's first
// answer the good tags are read every round and take their writes; the
// failing tag has no value, is told once, and the station is not left in
// error. A guard names the plug-ins without a row. And the
// Modbus TCP device that never answers HR1 beside HR3000 and HR6000.
#include "instrumentrows.h"
#include "refusingfamilies.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>

namespace {

// As many good words as make a round short on a serial line.
constexpr int goodWords = 4;

// A family's row and how its device spoils the reads of the row's address.
struct LoneFailure
{
    UnusedCode row;
    std::string kind;
    QList<QJsonObject> faults;
};

void PrintTo(const LoneFailure &failure, std::ostream *os)
{
    *os << failure.row.family.name << "_" << failure.kind;
}

std::string loneFailureName(const ::testing::TestParamInfo<LoneFailure> &info)
{
    return info.param.row.family.name + "_" + info.param.kind;
}

// What the device's faults wait for: the requests the row's own faults
// wait for (the address as its frames spell it, and the requests its
// driver lets through before, "skip"), or the read's bytes.
QList<QJsonObject> failingRequests(const UnusedCode &row)
{
    QList<QJsonObject> requests;
    for (const QJsonObject &fault : row.faults) {
        if (!fault.contains(QStringLiteral("match")))
            continue;
        QJsonObject request{{"match", fault.value(QStringLiteral("match"))}};
        if (fault.contains(QStringLiteral("skip")))
            request.insert(QStringLiteral("skip"), fault.value(QStringLiteral("skip")));
        requests.append(request);
    }
    if (requests.isEmpty())
        requests.append(QJsonObject{{"match", requestText(row.refusedRead.first())}});
    // The step of the device's exchange the faults wait for, where the
    // family's device takes them at one step only.
    for (QJsonObject &request : requests) {
        for (auto it = row.faultStep.begin(); it != row.faultStep.end(); ++it)
            request.insert(it.key(), it.value());
    }
    return requests;
}

// Each of `requests` spoilt as `fault` says.
QList<QJsonObject> spoiling(const QList<QJsonObject> &requests, const QJsonObject &fault)
{
    QList<QJsonObject> faults;
    for (QJsonObject request : requests) {
        for (auto it = fault.begin(); it != fault.end(); ++it)
            request.insert(it.key(), it.value());
        faults.append(request);
    }
    return faults;
}

// The plug-ins of the identity table without a row below, each with why.
const std::map<std::string, const char *> &pluginsLeftOut()
{
    static const char notAsked[] = "its device is not asked for addresses";
    static const std::map<std::string, const char *> reasons = {
        {"s7_300_mpi_drv", "it reads and writes the MPI adapter's image and never sees the PLC's answer"},
        {"estic_handy_drv", notAsked}, {"labelPrinter", notAsked}, {"rgblamp", notAsked}, {"barcode", notAsked},
        {"kovrin", notAsked}, {"vehiclediag", notAsked}, {"offine", notAsked},
        {"gaming_mcu_drv", notAsked}, {"siruba_mes_drv", notAsked}, {"siruba_sewing_drv", notAsked},
        {"torque_tool_drv", notAsked}, {"internal", "no device: the panel's own memory"},
        {"bacnet_bridge_drv",
         "it reads the BACnet bridge server's image, which the server fills from its MS/TP line: no read of its "
         "own goes unanswered"},
        {"agilent_gauge_drv",
         "it only reads, every write failing, and one poll answers every register of a group: the pressures of all "
         "gauges come in one request"},
        {"optex_disp5_drv",
         "its addresses are the names of one-letter settings of 0 to 15 and of the measurement: no run of numbered "
         "words"},
        {"optex_disp33_drv",
         "its addresses are the names of settings of a few states each and of the measured value: no run of "
         "numbered words"},
        {"scale",
         "the board is asked for three things, its information, the weight and the captured samples; its other "
         "blocks are the driver's own, read without asking and written as the parameters of one command"},
        {"ledpanel",
         "its blocks are the driver's memories that the controller's replies fill; only two reads ask the "
         "controller, the status and the energy, each for its whole block"},
        {"sir_ctl_drv",
         "one request reads all ten parameter bytes, another the countdown; a parameter write is kept by the driver "
         "and sent only with SET_PARAM"},
        {"zr420", "one one-byte request reads its whole measurement block; its writes are those of sir_ctl_drv"},
        {"hust_controller_drv",
         "it reads every double word of the screen's session in one read-list frame the controller streams back: "
         "one key left unanswered leaves them all so"},
    };
    return reasons;
}

// The families of the unused-code table, those whose refusal is a bare NAK, the instruments and the Lust
// drive, with the bytes of one address's read and of the first good word's.
QList<UnusedCode> failingReads()
{
    QList<UnusedCode> rows = unusedCodes() + bareRefusalRows() + instrumentRows();
    // The Lust drive's indexed read (EOT, station "A", "70", parameter,
    // index, count): element 199 of parameter 12, beyond one read's 99
    // elements from the good words at 100.
    UnusedCode lust{refusingFamily("Lust"), {}, {"70012001990"}, {}, {"70012001000"}, {}};
    lust.family.refusedAddress = QStringLiteral("USIGN16:12:199");
    rows.append(lust);
    return rows;
}

// The read of the fifth good word (104) for the rows whose good read is
// of word 110, which the table has not: the DCP's word read, the Logix
// Read Tag of G104 (service, path size, symbol segment); empty for others.
QByteArray fifthGoodRead(const UnusedCode &row)
{
    if (row.family.name == "YamatakeDcp")
        return "RS,104W";
    if (row.family.script == QLatin1String("eip/eipdevice.py"))
        return QByteArray("\x4C\x03\x91\x04") + "G104";
    return QByteArray();
}

// Every family of failingReads() twice: its address never answered, and
// answered with the reply's last byte cut off (a length-framed reply one
// byte short, a frame without its sum, end code or terminator).
QList<LoneFailure> loneFailures()
{
    QList<LoneFailure> failures;
    for (UnusedCode row : failingReads()) {
        row.family.count = goodWords;
        // Where the row's good read is of a word not written (word 110),
        // as its driver serves the words it wrote from a table for a
        // while, or reads them again after the write: here a fifth good
        // word, read and not written.
        const QByteArray unwritten = fifthGoodRead(row);
        if (!unwritten.isEmpty()) {
            row.family.count = goodWords + 1;
            row.goodRead = {unwritten};
        }
        // The SDC driver serves the words of its session from a refresh
        // a second: its good reads are the random reads beginning with word
        // 100 (0064), those after the first, which held word 500 (01F4)
        // too and left it out.
        if (row.family.name == "YamatakeSdc")
            row.goodRead = {"RU000064"};
        // The DMC50 asks all the registers of its controller in one request
        // (RN, its first register first) until one goes unanswered: a good
        // read is one holding the second good register, which the halves
        // that part it from the failing one hold.
        if (row.family.name == "Dmc50")
            row.goodRead = {"XRN00LL", "00000101"};
        const QList<QJsonObject> requests = failingRequests(row);
        failures.append({row, "NeverAnswered", spoiling(requests, {{"mode", "silence"}})});
        // The PPI device answers a request with the one byte E5 alone, its
        // data coming on a poll that names no address.
        if (row.family.name != "S7_200Ppi")
            failures.append({row, "OneByteShort", spoiling(requests, {{"mode", "cut"}, {"keep", -1}})});
    }
    return failures;
}

const RefusingFamily &familyOf(const LoneFailure &failure)
{
    return failure.row.family;
}

class PanelHostLoneFailingAddress : public RefusingDeviceTest<LoneFailure>
{
protected:
    // The host on the row's project for `rounds` rounds of the good tags
    // (a round is a read of the first good word), timed from the first:
    // the mean round, and whether the fault hit its requests.
    double meanRoundMs(const QStringList &arguments, bool withTheFault, int rounds);
    // The mean round over `rounds` rounds with the row's faults, in
    // `faulty`, and in `clean` over as many without them, half just before
    // and half just after, so that a busy machine's load weighs on both
    // alike. Wrap in ASSERT_NO_FATAL_FAILURE.
    void timeRoundsBesideClean(const QStringList &arguments, int rounds, double &clean, double &faulty);
    // The host's arguments on the row's project, watching its good tags and
    // the failing one; none where the project could not be built.
    QStringList projectArguments();
};

} // namespace

TEST_P(PanelHostLoneFailingAddress, TheGoodTagsHaveTheirValuesEveryRound)
{
    const LoneFailure &failure = GetParam();
    for (const QJsonObject &fault : failure.faults)
        ASSERT_NO_FATAL_FAILURE(orderFault(fault));
    const QString path = buildProject();
    ASSERT_FALSE(path.isEmpty());
    // The failing tag first: the watched tags are polled in their order.
    QStringList watched{"refused"};
    QStringList arguments{"--project", path};
    for (int i = 0; i < family().count; ++i)
        watched << RefusedNeighbours::goodName(i);
    for (int i = 0; i < goodWords; ++i)
        arguments << "--write" << RefusedNeighbours::goodName(i) + "=" + writtenValue(i);
    // The station's first answer comes in the second round, after the
    // failing read's time-out (after each failure a serial line or datagram
    // socket waits for quiet, and the first answer after it for a quiet line
    // again; the Toshiba driver's second attempt after a malformed answer
    // waits 2 s): seconds, more on a busy machine. The writes wait for it,
    // and the run lasts until they were read back and two rounds asked the
    // failing read.
    const auto done = [&](const HostRun &watching) {
        return RefusedNeighbours::showWritten(watching, goodWords, [this](int i) { return writtenValue(i); })
            && requestsHolding(device(), failure.row.refusedRead) >= 2;
    };
    const HostRun run =
        runUntil(arguments + QStringList{"--watch", watched.join(','), "--write-wait", "20"}, done);
    ASSERT_TRUE(run.finished);
    const QString log = device().requests().join('\n');
    const QString replies = device().replies().join('\n');

    const RequestPlace failingFirst = firstPlaceHolding(device(), failure.row.refusedRead);
    ASSERT_GE(failingFirst.request, 0) << "the failing read was never asked\n" << qPrintable(log);
    EXPECT_LT(failingFirst, firstPlaceHolding(device(), failure.row.goodRead))
        << "not first in the poll\n" << qPrintable(log);
    for (int i = 0; i < goodWords; ++i) {
        const QString first = run.values(RefusedNeighbours::goodName(i)).value(0);
        // The write may meet the first read in one round.
        EXPECT_TRUE(first == firstValue(i) || first == writtenValue(i))
            << i << ": " << qPrintable(first) << "\n" << qPrintable(run.err);
        EXPECT_EQ(word(i), elements(writtenNumber(i))) << qPrintable(address(i)) << "\n" << qPrintable(run.err) << "\n"
                                               << qPrintable(log) << "\nreplies:\n" << qPrintable(replies);
        EXPECT_TRUE(run.err.contains(QStringLiteral("wrote %1 = %2")
                                         .arg(RefusedNeighbours::goodName(i), writtenValue(i))))
            << qPrintable(run.err);
    }
    EXPECT_TRUE(run.values("refused").isEmpty()) << "the fault missed its requests:\n" << qPrintable(log) << "\nreplies:\n"
                                                  << qPrintable(replies);
    EXPECT_EQ(run.err.count(QRegularExpression(QStringLiteral("\\brefused failed: "))), 1) << qPrintable(run.err);
    // Only the first round, before the station answered anything, may tell
    // it in error; the next tells it answers again.
    const int errors = run.err.count(QStringLiteral(" in error"));
    EXPECT_LE(errors, 1) << qPrintable(run.err);
    EXPECT_EQ(run.err.count(QStringLiteral("answers again")), errors) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains(QStringLiteral("not sent"))) << qPrintable(run.err);
    // Every round asks the good tags and the failing one at most once
    // (twice in the first, with the node's retry).
    const int failingReads = requestsHolding(device(), failure.row.refusedRead);
    const int goodReads = requestsHolding(device(), failure.row.goodRead);
    EXPECT_GE(failingReads, 2) << "rounds\n" << qPrintable(log);
    EXPECT_GE(goodReads, failingReads - 2) << qPrintable(log);
}

namespace {

// The rounds a run is timed over, from the station's first good read on.
constexpr int timedRounds = 12;
// The rows' nodes' time-out.
constexpr double rowTimeoutMs = 300;

} // namespace

double PanelHostLoneFailingAddress::meanRoundMs(const QStringList &arguments, bool withTheFault, int rounds)
{
    const LoneFailure &failure = GetParam();
    const int before = requestsHolding(device(), failure.row.goodRead);
    QElapsedTimer sinceFirst;
    int first = 0;
    int heard = 0;
    // The rounds are timed by the time the host ran: one stopped part of
    // the time (as scripts/test-stalled stops it) is no slower station.
    qint64 stoppedBeforeMs = 0;
    qint64 ranMs = 0;
    RunningHost host(arguments + QStringList{"--duration", "90"});
    const StoppedTime stopped(host.processId());
    host.waitFor(
        [&](const HostRun &) {
            heard = requestsHolding(device(), failure.row.goodRead) - before;
            if (heard > 0 && !sinceFirst.isValid()) {
                sinceFirst.start();
                stoppedBeforeMs = stopped.stoppedMs();
                first = heard;
            }
            if (sinceFirst.isValid())
                ranMs = sinceFirst.elapsed() - (stopped.stoppedMs() - stoppedBeforeMs);
            return heard >= first + rounds && first > 0;
        },
        60000);
    const HostRun run = host.stop();
    EXPECT_TRUE(run.finished) << "exit " << run.exitCode << "\n" << qPrintable(run.err);
    if (withTheFault)
        EXPECT_TRUE(run.values("refused").isEmpty()) << "the fault missed its requests";
    return sinceFirst.isValid() && heard > first ? double(ranMs) / (heard - first) : 1e9;
}

void PanelHostLoneFailingAddress::timeRoundsBesideClean(const QStringList &arguments, int rounds, double &clean,
                                                        double &faulty)
{
    const double before = meanRoundMs(arguments, false, rounds / 2);
    ASSERT_LT(before, 1e9) << "no rounds without the fault";
    for (const QJsonObject &fault : GetParam().faults)
        ASSERT_NO_FATAL_FAILURE(orderFault(fault));
    faulty = meanRoundMs(arguments, true, rounds);
    ASSERT_TRUE(device().clearFaults());
    const double after = meanRoundMs(arguments, false, rounds / 2);
    ASSERT_LT(after, 1e9) << "no rounds without the fault after it";
    clean = (before + after) / 2;
}

QStringList PanelHostLoneFailingAddress::projectArguments()
{
    const QString path = buildProject();
    if (path.isEmpty())
        return {};
    QStringList watched{"refused"};
    for (int i = 0; i < family().count; ++i)
        watched << RefusedNeighbours::goodName(i);
    return {"--project", path, "--watch", watched.join(',')};
}

// The good tags' rounds with the failing read beside runs without the
// fault, timed from the station's first good read (a round is a read of
// the first good word): the fault may add at most 2.5 of the station's
// time-outs to the average round. A fault that costs one time-out a round
// passes; one that costs five, as the line's waits after every failure did,
// fails.
TEST_P(PanelHostLoneFailingAddress, TheGoodTagsAreReadNearlyAsOftenAsWithoutTheFault)
{
    const LoneFailure &failure = GetParam();
    if (failure.row.family.name == "YamatakeSdc")
        GTEST_SKIP() << "its session's random read holds the failing word until it fails: the read timed here is "
                        "the one that leaves it out, which a run without the fault never sends";
    const QStringList arguments = projectArguments();
    ASSERT_FALSE(arguments.isEmpty());
    double clean = 0;
    double faulty = 0;
    ASSERT_NO_FATAL_FAILURE(timeRoundsBesideClean(arguments, timedRounds, clean, faulty));
    RecordProperty("cleanRoundMs", qRound(clean));
    RecordProperty("faultyRoundMs", qRound(faulty));
    EXPECT_LE(faulty, clean + 2.5 * rowTimeoutMs)
        << "a round took " << clean << " ms without the fault, " << faulty << " ms with it";
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostLoneFailingAddress, ::testing::ValuesIn(loneFailures()), loneFailureName);

namespace {

// The rows of a Modbus RTU or ASCII station alone on its serial line.
QList<LoneFailure> modbusSerialLoneFailures()
{
    QList<LoneFailure> rows;
    for (const LoneFailure &failure : loneFailures()) {
        const RefusingFamily &family = failure.row.family;
        if (family.serial && family.script == QLatin1String("modbus/modbusdevice.py"))
            rows.append(failure);
    }
    return rows;
}

// Rounds enough to hold the failing command's rests as they grow (3, 7,
// then 15 rounds) a few times over.
constexpr int restingRounds = 64;

} // namespace

// A Modbus RTU or ASCII station alone on its line, one command failing:
// the read after a failure asks a longer read, whose reply no late one can
// pass for, so no silence confirms it, and the failing command rests for
// longer after each failure in a row. Over rounds enough for its rests to
// grow, the good tags keep four fifths of their rate at the least, against
// runs without the fault just before and after it, half as long each, so
// that a busy machine's load weighs on both alike.
class PanelHostLoneFailingModbusSerial : public PanelHostLoneFailingAddress
{
};

TEST_P(PanelHostLoneFailingModbusSerial, TheGoodTagsKeepFourFifthsOfTheirRate)
{
    const QStringList arguments = projectArguments();
    ASSERT_FALSE(arguments.isEmpty());
    double clean = 0;
    double faulty = 0;
    ASSERT_NO_FATAL_FAILURE(timeRoundsBesideClean(arguments, restingRounds, clean, faulty));
    RecordProperty("ratio", QString::number(clean / faulty, 'f', 2).toStdString());
    EXPECT_GE(clean / faulty, 0.8) << "a round took " << clean << " ms without the fault, " << faulty
                                   << " ms with it";
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostLoneFailingModbusSerial, ::testing::ValuesIn(modbusSerialLoneFailures()),
                         loneFailureName);

// A new plug-in joins the table with its row, or one of the lists with its
// reason; none names a plug-in the identity table lacks.
TEST(PanelHostLoneFailingAddressCoverage, EveryPluginHasItsRowOrAReason)
{
    std::vector<std::string> rows;
    for (const UnusedCode &row : failingReads())
        rows.push_back(row.family.driver.toStdString());
    expectEachPluginOnce(rows, {&pluginsLeftOut()});
}

// The Modbus TCP device that never answers HR1, time-out 500 ms and no
// retry: HR3000 and HR6000 are asked every round, on one connection after
// the first round's, and the station answers all the run but that round.
TEST(PanelHostLoneFailingModbusTcp, HR1NeverAnsweredLeavesHR3000AndHR6000AskedEveryRound)
{
    ScriptedDevice device(QStringLiteral("modbus/modbusdevice.py"), {"--framing", "mbap"});
    ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
    ASSERT_TRUE(device.set(QStringLiteral("HR"), 2999, {30}));
    ASSERT_TRUE(device.set(QStringLiteral("HR"), 5999, {60}));
    // Unit 1, function 03 and the register.
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 100000, {{"match", "01030000"}}));
    QJsonArray tags{RefusedNeighbours::tag(1, "hr1", 4, "HR1"), RefusedNeighbours::tag(2, "hr3000", 4, "HR3000"),
                    RefusedNeighbours::tag(3, "hr6000", 4, "HR6000")};
    const EthernetLinkProject project(QStringLiteral("mb_tcp_slave_drv"), QStringLiteral("Modbus TCP Devices"),
                                      device.tcpPort(), 1, tags, 0, 500);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    // A round is HR1's 500 ms time-out and the two reads; the first also
    // waits for the reconnect. The run lasts four rounds at least.
    const auto asked = [&device](const QString &request) {
        const QStringList requests = device.requests();
        return int(std::count_if(requests.cbegin(), requests.cend(),
                                 [&request](const QString &heard) { return heard.contains(request); }));
    };
    const HostRun run = runUntil({"--project", project.path(), "--watch", "hr1,hr3000,hr6000"},
                                 [&asked](const HostRun &) { return asked(QStringLiteral("01030000")) >= 4; });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.values("hr3000").value(0), QStringLiteral("30")) << qPrintable(run.err);
    EXPECT_EQ(run.values("hr6000").value(0), QStringLiteral("60")) << qPrintable(run.err);
    EXPECT_TRUE(run.values("hr1").isEmpty());
    EXPECT_EQ(run.err.count(QStringLiteral("hr1 failed: ")), 1) << qPrintable(run.err);
    const int errors = run.err.count(QStringLiteral(" in error"));
    EXPECT_LE(errors, 1) << qPrintable(run.err);
    EXPECT_EQ(run.err.count(QStringLiteral("answers again")), errors) << qPrintable(run.err);
    const int hr1 = asked(QStringLiteral("01030000"));
    const int hr3000 = asked(QStringLiteral("01030bb7"));
    const int hr6000 = asked(QStringLiteral("0103176f"));
    EXPECT_GE(hr1, 4) << "rounds";
    EXPECT_GE(hr3000, hr1 - 1);
    EXPECT_GE(hr6000, hr1 - 1);
}
