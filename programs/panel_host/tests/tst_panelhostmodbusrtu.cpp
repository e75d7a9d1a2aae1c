// A Modbus RTU link in the host, as the panel (COM port 1 is "dev/ttyO0")
// and as the PC runtime (--pc: COM1 is "dev/ttyS0", through the PC's COM
// port transport): the libmodbus test slave sits on one end of a socat pty
// pair whose other end is that port below the host's root folder. Only the
// port of the kind of host exists, so a host that took the other transport
// would read nothing.
#include "hostrun.h"
#include "peerprocess.h"
#include "ptypair.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct HostKind
{
    const char *name;
    QStringList arguments;
    const char *tty;
};

void PrintTo(const HostKind &kind, std::ostream *out)
{
    *out << kind.name;
}

const QJsonArray rtuTags{
    QJsonObject{{"id", 1}, {"name", "hr1"}, {"link", 1}, {"type", 4}, {"address", "HR1"}},
    QJsonObject{{"id", 2}, {"name", "hr10"}, {"link", 1}, {"type", 4}, {"address", "HR10"}},
    QJsonObject{{"id", 3}, {"name", "do1"}, {"link", 1}, {"type", 0}, {"address", "DO1"}},
};

class PanelHostModbusRtu : public ::testing::TestWithParam<HostKind>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(m_pair.start()) << qPrintable(m_pair.lastError());
        ASSERT_TRUE(m_pair.linkBelow(root.path(), QLatin1String(GetParam().tty)));
        ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    }

    // The slave with station 1 at 19200 8N1, tracing every request.
    std::unique_ptr<PeerProcess> startSlave(const QStringList &presets)
    {
        QStringList arguments{"--rtu", m_pair.slaveSide(), "--baud", "19200", "--parity", "N", "--slave", "1",
                              "--trace"};
        for (const QString &preset : presets)
            arguments << "--set" << preset;
        auto slave = std::make_unique<PeerProcess>(QStringLiteral(HMI_MODBUS_TEST_SLAVE), arguments);
        slave->setReadyLine(QRegularExpression(QStringLiteral("^ready ")));
        return slave->start() ? std::move(slave) : nullptr;
    }

    QStringList hostArguments(const QStringList &more) const
    {
        return GetParam().arguments + QStringList{"--project", project.path()} + more;
    }

    HostRun run(const QStringList &more)
    {
        HostRootFolder hostRoot(root.path());
        return runHost(hostArguments(more));
    }

    QTemporaryDir root;
    SerialLinkProject project{QList<SerialLinkSpec>{{"mb_rtu_slave_drv", "Modbus RTU", 19200, 1}}, rtuTags};

private:
    PtyPair m_pair;
};

QStringList tracedRequests(PeerProcess &slave)
{
    QStringList requests;
    for (const QString &line : QString::fromLatin1(slave.output(QProcess::StandardOutput)).split('\n'))
        if (line.startsWith(QLatin1String("request ")))
            requests.append(line.mid(8));
    return requests;
}

} // namespace

TEST_P(PanelHostModbusRtu, RegistersAndCoilsAreReadAgainAndAgainAndWritesReachTheSlave)
{
    const auto slave = startSlave({"HR:0=1234", "HR:9=40000", "CO:0=1"});
    ASSERT_TRUE(slave);

    const HostRun watched = run({"--watch", "hr1,hr10,do1", "--duration", "1.5"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("hr1"), QStringList{"1234"}) << qPrintable(watched.out.join('\n'));
    EXPECT_EQ(watched.values("hr10"), QStringList{"40000"});
    EXPECT_EQ(watched.values("do1"), QStringList{"1"});
    // The link keeps polling: far more than one request per tag went out.
    EXPECT_GT(tracedRequests(*slave).size(), 6) << qPrintable(tracedRequests(*slave).join('\n'));

    const HostRun written = run({"--watch", "hr10,do1", "--write", "hr10=777", "--write", "do1=0", "--duration", "1"});
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    EXPECT_EQ(written.lastValue("hr10"), QStringLiteral("777")) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(written.lastValue("do1"), QStringLiteral("0"));
    // One register at 9 by function 16, one coil at 0 by function 15; the
    // next run reads back what they wrote.
    const QStringList requests = tracedRequests(*slave);
    EXPECT_TRUE(requests.contains(QStringLiteral("16 9 1"))) << qPrintable(requests.join('\n'));
    EXPECT_TRUE(requests.contains(QStringLiteral("15 0 1"))) << qPrintable(requests.join('\n'));

    const HostRun again = run({"--watch", "hr10,do1", "--duration", "1"});
    EXPECT_EQ(again.values("hr10"), QStringList{"777"});
    EXPECT_EQ(again.values("do1"), QStringList{"0"});
}

TEST_P(PanelHostModbusRtu, ASlaveThatComesLateIsReadOnceItAnswers)
{
    HostRootFolder hostRoot(root.path());
    // The run outlasts the wait for the value: on a busy machine the
    // slave's start and the station's return may take seconds.
    RunningHost host(hostArguments({"--watch", "hr1", "--duration", "60"}));
    // Nothing answers for a while: the host shows no value meanwhile.
    QThread::msleep(800);
    EXPECT_TRUE(host.values("hr1").isEmpty());

    const auto slave = startSlave({"HR:0=4321"});
    ASSERT_TRUE(slave);
    EXPECT_TRUE(host.waitForValue("hr1", "4321"));
    const HostRun finished = host.stop();
    EXPECT_EQ(finished.exitCode, 0) << qPrintable(finished.err);
    EXPECT_EQ(finished.values("hr1"), QStringList{"4321"});
}

TEST_P(PanelHostModbusRtu, TheRequestUnderWayWhenTheRunEndsHoldsNoEnd)
{
    // Nothing answers, and the node waits 10 s for a reply: the run of 1 s
    // ends at once all the same, and the request it cut short puts no
    // station in error.
    const SerialLinkProject patient(QList<SerialLinkSpec>{{"mb_rtu_slave_drv", "Modbus RTU", 19200, 1, 10000}},
                                    rtuTags);
    ASSERT_TRUE(patient.error().isEmpty()) << qPrintable(patient.error());

    HostRootFolder hostRoot(root.path());
    QElapsedTimer took;
    took.start();
    const HostRun finished =
        runHost(GetParam().arguments + QStringList{"--project", patient.path(), "--watch", "hr1", "--duration", "1"});
    // Start-up and the end take about a second, more on a busy machine.
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_EQ(finished.exitCode, 0) << qPrintable(finished.err);
    EXPECT_TRUE(finished.values("hr1").isEmpty());
    EXPECT_FALSE(finished.err.contains(QLatin1String("in error"))) << qPrintable(finished.err);
}

INSTANTIATE_TEST_SUITE_P(HostKinds, PanelHostModbusRtu,
                         ::testing::Values(HostKind{"Panel", {}, "ttyO0"}, HostKind{"Pc", {"--pc"}, "ttyS0"}),
                         [](const ::testing::TestParamInfo<HostKind> &info) { return info.param.name; });
