// The host end to end on the sample project, against the libmodbus test
// slave and against a pymodbus server.
#include "fixtureproject.h"
#include "heldport.h"
#include "hostrun.h"
#include "modbustestslave.h"
#include "kaction.h"
#include "peerprocess.h"
#include "plcclocktags.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The libmodbus test slave on a TCP port of its own, with `arguments` added.
class TcpTestSlave : public PeerProcess
{
public:
    explicit TcpTestSlave(const QStringList &arguments = {})
        : PeerProcess(QStringLiteral(HMI_MODBUS_TEST_SLAVE), QStringList{"--tcp", "0"} + arguments)
    {
        setReadyLine(QRegularExpression("^ready (\\d+)$"));
    }

    // The port it said it listens on, once started.
    quint16 listeningPort() const { return readyMatch().captured(1).toUShort(); }
};

} // namespace

TEST(PanelHostPeers, LibmodbusSlaveValuesAreWatchedAndWritesReachIt)
{
    TcpTestSlave slave({"--ramp", "HR:0:1", "--period", "100", "--set", "HR:9=0,0"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const quint16 port = slave.listeningPort();
    SampleProject project(port);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "hr1_u16,hr10_float,im_w0", "--write",
                                 "hr10_float=3.25", "--write", "im_w0=4321", "--duration", "3"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.allLinesWellFormed()) << qPrintable(run.out.join('\n'));
    // The ramp shows as rising values.
    const QStringList ramp = run.values("hr1_u16");
    ASSERT_GE(ramp.size(), 5) << qPrintable(run.out.join('\n'));
    for (int i = 1; i < ramp.size(); ++i)
        EXPECT_GT(ramp.at(i).toInt(), ramp.at(i - 1).toInt()) << qPrintable(ramp.join(' '));
    // Each write read back.
    EXPECT_EQ(run.values("hr10_float"), QStringList({"0", "3.25"}));
    ASSERT_FALSE(run.values("im_w0").isEmpty());
    EXPECT_EQ(run.lastValue("im_w0"), QStringLiteral("4321"));
    // The slave holds the float: 3.25 is 0x40500000, low word first.
    EXPECT_EQ(ModbusTestSlave::readRegistersAt(port, 9, 2), QVector<quint16>({0x0000, 0x4050}));
}

// As the PC runtime the Modbus TCP link goes through the PC's sockets.
TEST(PanelHostPeers, AsThePcRuntimeTheSlaveIsReadAndWrittenThroughThePcSockets)
{
    TcpTestSlave slave({"--ramp", "HR:0:1", "--period", "100", "--set", "HR:9=0,0"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const quint16 port = slave.listeningPort();
    SampleProject project(port);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--pc", "--watch", "hr1_u16,hr10_float", "--write",
                                 "hr10_float=3.25", "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_GE(run.values("hr1_u16").size(), 5) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("hr10_float"), QStringList({"0", "3.25"}));
    EXPECT_EQ(ModbusTestSlave::readRegistersAt(port, 9, 2), QVector<quint16>({0x0000, 0x4050}));
}

// A write alone, with nothing of its link watched: the link connects for
// it, the slave gets it and the host says so, as the panel runtime and as
// the PC runtime.
TEST(PanelHostPeers, AWriteAloneReachesTheSlave)
{
    for (const QStringList &mode : {QStringList(), QStringList{"--pc"}}) {
        SCOPED_TRACE(qPrintable(mode.join(' ')));
        ModbusTestSlave slave = ModbusTestSlave::traced();
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        SampleProject project(slave.port());
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

        const HostRun run = runHost(QStringList{"--project", project.path(), "--write", "hr1_u16=77", "--duration",
                                                "1"} + mode);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains("wrote hr1_u16 = 77")) << qPrintable(run.err);
        // Function 16 on holding register 0: hr1_u16 is HR1.
        EXPECT_TRUE(slave.requests().contains("16 0 1")) << qPrintable(slave.requests().join('\n'));
        EXPECT_EQ(slave.readRegister(0), 77);
    }
}

// With the slave gone the write is never sent, and the host says why
// instead of calling it refused, also when the run ends while it waits.
TEST(PanelHostPeers, AWriteToAStoppedSlaveIsNotSentAndSaysWhy)
{
    const HeldPort gone;
    SampleProject project(gone.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const QString notSent = "hr1_u16 = 77 not sent: link 2 did not connect to station 1 (";
    const QString endedFirst = "the run ended before it wrote hr1_u16 = 77: link 2 did not connect to station 1 (";
    const struct
    {
        QStringList options;
        QString told;
        QString reason;
    } cases[] = {
        {{"--write-wait", "0.5", "--duration", "2"}, notSent, "Connection refused(111)"},
        {{"--write-wait", "0.5", "--duration", "2", "--pc"}, notSent, "(10061)"},
        {{"--write-wait", "5", "--duration", "1"}, endedFirst, "Connection refused(111)"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(qPrintable(row.options.join(' ')));
        const HostRun run =
            runHost(QStringList{"--project", project.path(), "--write", "hr1_u16=77"} + row.options);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(run.err);
        const int told = run.err.indexOf(row.told);
        ASSERT_GE(told, 0) << qPrintable(run.err);
        EXPECT_TRUE(run.err.mid(told).section('\n', 0, 0).contains(row.reason)) << qPrintable(run.err);
        EXPECT_FALSE(run.err.contains("refused the write")) << qPrintable(run.err);
        EXPECT_FALSE(run.err.contains(": wrote hr1_u16")) << qPrintable(run.err);
    }
}

// The PLC holds a date and time in HR50 to HR55 (month 13: refused), which
// the project connects to the clock control tags: the panel's clock follows.
TEST(PanelHostPeers, ThePanelClockFollowsThePlcClockRegisters)
{
    TcpTestSlave slave({"--set", "HR:49=2031,13,6,7,8,9"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    QJsonArray tags;
    QJsonObject connections;
    addPlcClockTags(tags, connections);
    SampleProject project(slave.listeningPort(), {}, {}, tags, {}, connections);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // A clock of its own, not the machine's.
    const HostRootFolder hostRoot(project.app().mkpath("root"));
    const HostRun run = runHost({"--project", project.path(), "--watch", "S>R_Year,S>R_Month,S>R_Day,S>R_Hour,S>R_Minute",
                                 "--duration", "4"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    ASSERT_FALSE(run.values("S>R_Year").isEmpty()) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.lastValue("S>R_Year"), "2031") << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.lastValue("S>R_Month"), QString::number(QDate::currentDate().month()));
    EXPECT_EQ(run.lastValue("S>R_Day"), "6");
    EXPECT_EQ(run.lastValue("S>R_Hour"), "7");
    EXPECT_EQ(run.lastValue("S>R_Minute"), "8");
}

// A control's stored action, run as a press: the add-value reaches the
// slave and comes back as the tag's new value.
TEST(PanelHostPeers, StoredActionsRunThroughTheIOProcessorToTheSlave)
{
    TcpTestSlave slave({"--set", "HR:0=100"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const quint16 port = slave.listeningPort();
    SampleProject project(port);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    KAction press;
    QMap<QString, QVariant> addFive{{"AccessTag", 1}, {"AddValue", 5}};
    press.addServiceItem("IOAccessorKActionProcessor", "AddValue", "001", addFive, "000");
    const HostRun run = runHost({"--project", project.path(), "--watch", "hr1_u16", "--action",
                                 press.exportStringData(), "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("hr1_u16"), QStringList({"100", "105"})) << qPrintable(run.err);
    EXPECT_EQ(ModbusTestSlave::readRegistersAt(port, 0, 1), QVector<quint16>({105}));
}

// The sample's macros run through "RunMacro" as its buttons send it: one
// adds two registers into an internal-memory word, one counts that word up
// until "StopMacro" or the host's shut-down ends it.
TEST(PanelHostPeers, SampleMacrosRunOnTheSlave)
{
    TcpTestSlave slave({"--set", "HR:0=1200,34"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.listeningPort());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    const auto macroAction = [](const char *action, const char *name) {
        return systemActionText(QString::fromLatin1(action), {{"Macro Name", QString::fromLatin1(name)}});
    };
    const HostRun run = runHost({"--project", project.path(), "--watch", "im_w0", "--action",
                                 macroAction("RunMacro", "AddRegisters"), "--duration", "1.5"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("im_w0"), QStringList({"0", "1234"})) << qPrintable(run.err);

    // The counting macro never ends by itself: once it counted a few times
    // (one a half second), the host's shut-down ends it in time.
    RunningHost countingHost({"--project", project.path(), "--watch", "im_w0", "--action",
                              macroAction("RunMacro", "CountUp"), "--duration", "60"});
    EXPECT_TRUE(countingHost.waitForValues("im_w0", [](const QStringList &values) { return values.size() >= 3; },
                                           15000));
    QElapsedTimer clock;
    clock.start();
    const HostRun counting = countingHost.stop();
    ASSERT_EQ(counting.exitCode, 0) << qPrintable(counting.err);
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_FALSE(counting.err.contains("did not stop")) << qPrintable(counting.err);
    // The watch prints the values it polls: it may miss one the macro set
    // between two reads of the internal memory, never a count going back.
    const QStringList counted = counting.values("im_w0");
    ASSERT_GE(counted.size(), 3) << qPrintable(counting.out.join('\n') + '\n' + counting.err);
    EXPECT_EQ(counted.first(), "0");
    for (int i = 1; i < counted.size(); ++i)
        EXPECT_GT(counted.at(i).toInt(), counted.at(i - 1).toInt()) << qPrintable(counted.join(' '));

    const HostRun stopped = runHost({"--project", project.path(), "--watch", "im_w0", "--action",
                                     macroAction("RunMacro", "CountUp"), "--action",
                                     macroAction("StopMacro", "CountUp"), "--duration", "1.2"});
    ASSERT_EQ(stopped.exitCode, 0) << qPrintable(stopped.err);
    EXPECT_LE(stopped.values("im_w0").size(), 2) << qPrintable(stopped.values("im_w0").join(' '));
}

TEST(PanelHostPeers, PymodbusServerValuesAreWatchedAndWritesReachIt)
{
    PeerProcess server(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(HMI_PYMODBUS_TCP_SLAVE), "--port", "{port}", "--units", "1,2", "--set",
                        "1:hr:0=4660", "--set", "2:hr:1=7"});
    server.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    server.setStartTimeout(15000);
    ASSERT_TRUE(server.start()) << qPrintable(server.lastError());
    SampleProject project(server.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "hr1_u16,st2_hr2", "--write", "hr1_u16=999",
                                 "--duration", "3"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.allLinesWellFormed()) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("hr1_u16"), QStringList({"4660", "999"}));
    // "2-HR2" is register 2 of station 2; station 1 has 0 there.
    EXPECT_EQ(run.values("st2_hr2"), QStringList({"7"}));
    EXPECT_EQ(ModbusTestSlave::readRegistersAt(server.port(), 0, 1), QVector<quint16>({999}));
}

// Every Modbus driver refuses an eight-byte value: the host says which
// write failed and ends with an error, while the other write goes through.
TEST(PanelHostPeers, WriteTheLinkRefusesIsReportedAndFailsTheRun)
{
    TcpTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const quint16 port = slave.listeningPort();
    const QJsonArray wide{QJsonObject{{"id", 20}, {"name", "hr30_double"}, {"link", 2}, {"type", 9}, {"address", "HR30"}},
                          QJsonObject{{"id", 21}, {"name", "hr40_u64"}, {"link", 2}, {"type", 11}, {"address", "HR40"}}};
    SampleProject project(port, {}, {}, wide);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "hr1_u16", "--write", "hr30_double=1.5",
                                 "--write", "hr1_u16=5", "--write", "hr40_u64=7", "--duration", "3"});
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.err);
    // A refusal, with the driver's reason: nothing was sent for it.
    EXPECT_TRUE(run.err.contains("link 2 failed to write hr30_double = 1.5: refused: unsupported data type"))
        << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("link 2 failed to write hr40_u64 = 7: refused: unsupported data type"))
        << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains("wrote hr30_double")) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains("wrote hr40_u64")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("wrote hr1_u16 = 5")) << qPrintable(run.err);
    EXPECT_EQ(ModbusTestSlave::readRegistersAt(port, 0, 1), QVector<quint16>({5}));
    EXPECT_EQ(ModbusTestSlave::readRegistersAt(port, 29, 4), QVector<quint16>({0, 0, 0, 0}));
}

// A link polled every 30 s against a live slave: SIGTERM ends the host
// within a request's time, not the rest of the interval.
TEST(PanelHostPeers, SigtermDoesNotWaitForTheRestOfALongPollInterval)
{
    TcpTestSlave slave({"--ramp", "HR:0:1", "--period", "100"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.listeningPort(), {}, {{"interval", 30000}});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    QProcess host;
    host.start(hostProgram(), {"--project", project.path(), "--watch", "hr1_u16"});
    ASSERT_TRUE(host.waitForStarted(5000));
    QByteArray err;
    ASSERT_TRUE(waitForErrorText(host, err, "links running")) << err.constData();
    // The first read is done (its value shows when the round ends, 30 s
    // later): the link is in its pause.
    QThread::msleep(300);
    const qint64 elapsed = terminateTimed(host);
    ASSERT_GE(elapsed, 0) << "the host did not end";
    EXPECT_LT(elapsed, 1000);
    const HostRun run = collect(host);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(err + run.err);
    EXPECT_TRUE(run.values("hr1_u16").isEmpty()) << qPrintable(run.out.join('\n'));
}

namespace {

// The requests the tracing slave answered, as "FUNCTION ADDRESS COUNT", each
// with how often it came.
QMap<QString, int> requestsSeen(PeerProcess &slave)
{
    QMap<QString, int> seen;
    const QStringList lines = QString::fromLatin1(slave.output(QProcess::StandardOutput)).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("request ")))
            ++seen[line.mid(8)];
    }
    return seen;
}

// The phasor screen's registers HR30 to HR38, then the sample's other values.
const QStringList PhasorSupply{"--set", "HR:29=1,230,40,225,45,25,235,35,65516", "--set", "HR:9=0,16712"};

} // namespace

// The sample's registers HR20 to HR38 (a text and the phasor supply) lie in
// one lane: one request reads them all.
TEST(PanelHostPeers, TheSampleIsReadInBlocks)
{
    TcpTestSlave slave(QStringList{"--trace"} + PhasorSupply);
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.listeningPort());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch",
                                 "hr10_float,phasor_va,phasor_ic,phasor_angle_c", "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("phasor_va"), QStringList{"230"});
    EXPECT_EQ(run.values("phasor_ic"), QStringList{"35"});
    EXPECT_EQ(run.values("phasor_angle_c"), QStringList{"-20"});
    EXPECT_EQ(run.values("hr10_float"), QStringList{"12.5"});

    const QMap<QString, int> requests = requestsSeen(slave);
    EXPECT_GE(requests.value("3 19 31"), 5) << "the lane of HR20 to HR50 is polled";
    EXPECT_GE(requests.value("3 9 2"), 5) << "the float reads its two registers";
    // The sample's alarms watch HR50 and DO50, and its data log HR1 (in one
    // block with HR2, which its MQTT and REST works send, and HR5, which its
    // Macros screen counts), apart from the lane, all the time.
    const QStringList alwaysRead{"3 49 1", "1 49 1", "3 0 5"};
    // Its schedule watches the block HR1300 to HR1310 and writes its status
    // into HR1300, read back.
    const QStringList scheduleRequests{"3 1299 11", "16 1299 1", "3 1299 1"};
    for (auto it = requests.cbegin(); it != requests.cend(); ++it)
        EXPECT_TRUE(it.key() == "3 19 31" || it.key() == "3 9 2" || alwaysRead.contains(it.key())
                    || scheduleRequests.contains(it.key()))
            << "no single read of a tag in a lane: " << qPrintable(it.key());
}

// The recipe tags show the current recipe of the sample's group; its index
// tag on the slave chooses another one, and the recipe tags follow.
TEST(PanelHostPeers, TheIndexTagOnTheSlaveChoosesTheRecipe)
{
    TcpTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.listeningPort());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "R>0_0,R>0_2,recipe_index", "--write",
                                 "recipe_index=2", "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.allLinesWellFormed()) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("recipe_index"), QStringList({"0", "2"}));
    EXPECT_EQ(run.values("R>0_0"), QStringList({"20", "90"}));
    EXPECT_EQ(run.values("R>0_2"), QStringList({"slow", "fast"}));
}

// A device whose reads are shorter than its dictionary says refuses the
// lane; each tag in it still arrives, read by itself.
TEST(PanelHostPeers, ALaneTheDeviceRefusesIsReadTagByTag)
{
    TcpTestSlave slave(QStringList{"--trace", "--longest-read", "5"} + PhasorSupply);
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.listeningPort());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "phasor_va,phasor_ic,phasor_angle_c,hr10_float",
                                 "--write", "phasor_ib=61", "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("phasor_va"), QStringList{"230"});
    EXPECT_EQ(run.values("phasor_ic"), QStringList{"35"});
    EXPECT_EQ(run.values("phasor_angle_c"), QStringList{"-20"});
    EXPECT_EQ(run.values("hr10_float"), QStringList{"12.5"});
    EXPECT_EQ(ModbusTestSlave::readRegistersAt(slave.listeningPort(), 33, 1), QVector<quint16>{61});

    const QMap<QString, int> requests = requestsSeen(slave);
    // The slave's exception is its answer: the refused lane goes out once,
    // whatever the station's retry, then never again.
    EXPECT_EQ(requests.value("3 19 31"), 1) << "the refused lane is not asked again";
    EXPECT_GE(requests.value("3 30 1"), 5) << "phasor_va is read by itself";
}

// The sample's alarm on HR50 of the slave: on with the register above 10,
// off once it is written below; the active count follows, the history
// keeps both events and the next run counts on from the persist file.
TEST(PanelHostPeers, TheSampleAlarmFollowsItsSlaveRegister)
{
    TcpTestSlave slave({"--set", "HR:49=25"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.listeningPort());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    HostRun run = runHost({"--project", project.path(), "--watch", "S>Current_alarm_count,alarm_level", "--write",
                           "alarm_level=3", "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("alarm_level"), QStringList({"25", "3"}));
    EXPECT_EQ(run.values("S>Current_alarm_count"), QStringList({"0", "1", "0"}));
    EXPECT_TRUE(run.err.contains("alarm Level high on (count 1)")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("alarm Level high off")) << qPrintable(run.err);

    run = runHost({"--project", project.path(), "--watch", "S>Current_alarm_count,alarm_level", "--write",
                   "alarm_level=11", "--duration", "1"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("alarms: 3, 2 history records")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("alarm Level high on (count 2)")) << qPrintable(run.err);
    EXPECT_EQ(run.values("S>Current_alarm_count"), QStringList({"0", "1"}));
}

// A hundred links, each a connection of its own to the slave, run within
// the usual limit of 1024 open files: a link opens its descriptors when it
// needs them, not all up front.
TEST(PanelHostPeers, AHundredLinksRunWithinTheUsualFileLimit)
{
    TcpTestSlave slave({"--set", "HR:0=101", "--set", "HR:49=150", "--set", "HR:99=200"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const QString port = slave.readyMatch().captured(1);

    constexpr int LinkCount = 100;
    QJsonArray links;
    QJsonArray nodes;
    QJsonArray tags;
    QString ipData;
    for (int id = 1; id <= LinkCount; ++id) {
        links.append(QJsonObject{{"id", id}, {"name", QStringLiteral("PLC%1").arg(id)}, {"port", 2000 + id},
                                 {"driver", "mb_tcp_slave_drv"}});
        nodes.append(QJsonObject{{"id", id}, {"link", id}, {"station", 1}, {"timeout", 1000}, {"default", 1}});
        tags.append(QJsonObject{{"id", id}, {"name", QStringLiteral("t%1").arg(id)}, {"link", id}, {"type", 4},
                                {"address", QStringLiteral("HR%1").arg(id)}});
        ipData += QStringLiteral("%1:127.0.0.1&%2$127.0.0.1&%2$%").arg(id).arg(port);
    }
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(QJsonObject{{"links", links}, {"nodes", nodes}, {"tags", tags},
                                                  {"settings", QJsonObject{{"link_ip_data", ipData}}}},
                                      app.path(), &error))
        << qPrintable(error);
    const QDir built(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath("drivers"));
    ASSERT_TRUE(QFile::copy(built.filePath("libmb_tcp_slave_drv.so"), app.filePath("drivers/libmb_tcp_slave_drv.so")));

    QProcess host;
    host.start(QStringLiteral("/bin/sh"),
               {"-c", "ulimit -n 1024 && exec \"$0\" \"$@\"", hostProgram(), "--project", app.path(), "--watch",
                "t1,t50,t100", "--duration", "4"});
    ASSERT_TRUE(host.waitForFinished(30000));
    const HostRun run = collect(host);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains("Too many open files")) << qPrintable(run.err);
    EXPECT_EQ(run.values("t1"), QStringList{"101"}) << qPrintable(run.out.join('\n') + run.err);
    EXPECT_EQ(run.values("t50"), QStringList{"150"}) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("t100"), QStringList{"200"}) << qPrintable(run.out.join('\n'));
}
