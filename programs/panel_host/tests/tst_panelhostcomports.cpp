// The sample's macro "SerialPing" in the host: it asks a device played by
// python3-serial on COM port 1 (one end of a socat pty pair below the
// host's root folder) and keeps the answer in internal-memory tags; so does
// "SerialPingText", written in the macro language and compiled by the
// fixture builder. As the panel and as the PC runtime (--pc), whose COM1 is
// "dev/ttyS0".
#include "hostrun.h"
#include "peerprocess.h"
#include "ptypair.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

QString runMacroAction(const QString &name)
{
    return systemActionText(QStringLiteral("RunMacro"), {{"Macro Name", name}});
}

// How the host runs: its extra arguments, and whether the panel's name of
// port 1 ("ttyO0", which the panel tries first) leads to a silent line, so
// that only the PC's COM1 reaches the device.
struct HostKind
{
    const char *name;
    QStringList arguments;
    bool silentPanelPort;
};

void PrintTo(const HostKind &kind, std::ostream *out)
{
    *out << kind.name;
}

class PanelHostComPorts : public ::testing::TestWithParam<HostKind>
{
protected:
    HostRun runSerialPing(const QString &projectPath, const QString &watched, const char *seconds,
                          const QString &macro = QStringLiteral("SerialPing")) const
    {
        return runHost(GetParam().arguments + QStringList{"--project", projectPath, "--watch", watched, "--action",
                                                          runMacroAction(macro), "--duration", seconds});
    }

    // The device on COM1 below `root`, with a silent panel port where the host kind wants one.
    void startDevice(const QString &root)
    {
        ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
        ASSERT_TRUE(pair.linkBelow(root, "ttyS0"));
        if (GetParam().silentPanelPort) {
            ASSERT_TRUE(panelPort.start()) << qPrintable(panelPort.lastError());
            ASSERT_TRUE(panelPort.linkBelow(root, "ttyO0"));
        }
        device = std::make_unique<PeerProcess>(QStringLiteral("/usr/bin/python3"),
                                               QStringList{QStringLiteral(SERIAL_DEVICE_SCRIPT), pair.slaveSide()});
        device->setReadyLine(QRegularExpression("^ready$"));
        ASSERT_TRUE(device->start()) << qPrintable(device->lastError());
    }

    // Runs the sample's `macro` with the device on COM1: the request goes
    // out, and the count and the answer it read come back without an error.
    void expectTheDevicesAnswer(const QString &macro)
    {
        QTemporaryDir root;
        ASSERT_NO_FATAL_FAILURE(startDevice(root.path()));
        // The Modbus link goes nowhere: the macro uses the internal memory only.
        SampleProject project(SampleProject::NoDevice);
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

        HostRootFolder hostRoot(root.path());
        const HostRun run = runSerialPing(project.path(), "com_count,com_error,com_answer", "2", macro);
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
        EXPECT_EQ(run.values("com_count").value(1), "9") << qPrintable(run.out.join('\n'));
        EXPECT_TRUE(run.values("com_answer").value(1).startsWith("PONG 42")) << qPrintable(run.out.join('\n'));
        EXPECT_EQ(run.values("com_error"), QStringList{"0"}) << qPrintable(run.out.join('\n'));
    }

    PtyPair pair;
    PtyPair panelPort;
    std::unique_ptr<PeerProcess> device;
};

} // namespace

TEST_P(PanelHostComPorts, TheSampleMacroAsksTheSerialDeviceAndKeepsTheAnswer)
{
    ASSERT_NO_FATAL_FAILURE(expectTheDevicesAnswer("SerialPing"));
}

TEST_P(PanelHostComPorts, TheCompiledTextMacroWritesTheRequestAndReadsTheAnswer)
{
    ASSERT_NO_FATAL_FAILURE(expectTheDevicesAnswer("SerialPingText"));
}

TEST_P(PanelHostComPorts, WithoutTheDeviceTheMacroKeepsTheOpenError)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("dev"));
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostRootFolder hostRoot(root.path());
    // Both runtimes' "file not found".
    const HostRun run = runSerialPing(project.path(), "com_count,com_error", "1.5");
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("com_error"), QStringList({"0", "2"})) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("com_count"), QStringList{"0"});
}

INSTANTIATE_TEST_SUITE_P(Hosts, PanelHostComPorts,
                         ::testing::Values(HostKind{"Panel", {}, false}, HostKind{"Pc", {"--pc"}, true}),
                         [](const ::testing::TestParamInfo<HostKind> &info) { return std::string(info.param.name); });
