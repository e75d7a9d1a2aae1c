// The sample's macro "SerialPing" in the host: it asks a device played by
// python3-serial on COM port 1 (one end of a socat pty pair below the
// host's root folder) and keeps the answer in internal-memory tags. As the
// panel and as the PC runtime (--pc), whose COM1 is "dev/ttyS0".
#include "hostrun.h"
#include "peerprocess.h"
#include "ptypair.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString runMacroAction(const QString &name)
{
    return systemActionText(QStringLiteral("RunMacro"), {{"Macro Name", name}});
}

// The host's root folder for the life of the object.
class HostRoot
{
public:
    explicit HostRoot(const QString &dir) { qputenv("HMI_ROOT_DIR", QFile::encodeName(dir)); }
    ~HostRoot() { qunsetenv("HMI_ROOT_DIR"); }
};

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
    HostRun runSerialPing(const QString &projectPath, const QString &watched, const char *seconds) const
    {
        return runHost(GetParam().arguments + QStringList{"--project", projectPath, "--watch", watched, "--action",
                                                          runMacroAction("SerialPing"), "--duration", seconds});
    }
};

} // namespace

TEST_P(PanelHostComPorts, TheSampleMacroAsksTheSerialDeviceAndKeepsTheAnswer)
{
    PtyPair pair;
    ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
    QTemporaryDir root;
    ASSERT_TRUE(pair.linkBelow(root.path(), "ttyS0"));
    PtyPair panelPort;
    if (GetParam().silentPanelPort) {
        ASSERT_TRUE(panelPort.start()) << qPrintable(panelPort.lastError());
        ASSERT_TRUE(panelPort.linkBelow(root.path(), "ttyO0"));
    }
    PeerProcess device(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SERIAL_DEVICE_SCRIPT), pair.slaveSide()});
    device.setReadyLine(QRegularExpression("^ready$"));
    ASSERT_TRUE(device.start()) << qPrintable(device.lastError());
    // The Modbus link goes nowhere: the macro uses the internal memory only.
    SampleProject project(1);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    HostRoot hostRoot(root.path());
    const HostRun run = runSerialPing(project.path(), "com_count,com_error,com_answer", "2");
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("com_count").value(1), "9") << qPrintable(run.out.join('\n'));
    EXPECT_TRUE(run.values("com_answer").value(1).startsWith("PONG 42")) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("com_error"), QStringList{"0"}) << qPrintable(run.out.join('\n'));
}

TEST_P(PanelHostComPorts, WithoutTheDeviceTheMacroKeepsTheOpenError)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("dev"));
    SampleProject project(1);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostRoot hostRoot(root.path());
    // Both runtimes' "file not found".
    const HostRun run = runSerialPing(project.path(), "com_count,com_error", "1.5");
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("com_error"), QStringList({"0", "2"})) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("com_count"), QStringList{"0"});
}

INSTANTIATE_TEST_SUITE_P(Hosts, PanelHostComPorts,
                         ::testing::Values(HostKind{"Panel", {}, false}, HostKind{"Pc", {"--pc"}, true}),
                         [](const ::testing::TestParamInfo<HostKind> &info) { return std::string(info.param.name); });
