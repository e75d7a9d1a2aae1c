// The host as the PC runtime (--pc) on its COM ports: the sample's macro
// "SerialPing" against a device played by python3-serial on COM1, one end
// of a socat pty pair laid as "dev/ttyS0" below the host's root folder.
#include "hostrun.h"
#include "peerprocess.h"
#include "ptypair.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The host's root folder for the life of the object.
class HostRoot
{
public:
    explicit HostRoot(const QString &dir) { qputenv("HMI_ROOT_DIR", QFile::encodeName(dir)); }
    ~HostRoot() { qunsetenv("HMI_ROOT_DIR"); }
};

QString runMacroAction(const QString &name)
{
    return systemActionText(QStringLiteral("RunMacro"), {{"Macro Name", name}});
}

} // namespace

TEST(PanelHostPcSerial, TheSampleMacroAsksTheSerialDeviceOnCom1)
{
    PtyPair pair;
    ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
    QTemporaryDir root;
    ASSERT_TRUE(pair.linkBelow(root.path(), "ttyS0"));
    // The panel's name of port 1 leads to a silent line: only COM1 reaches the device.
    PtyPair panelPort;
    ASSERT_TRUE(panelPort.start()) << qPrintable(panelPort.lastError());
    ASSERT_TRUE(panelPort.linkBelow(root.path(), "ttyO0"));
    PeerProcess device(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SERIAL_DEVICE_SCRIPT), pair.slaveSide()});
    device.setReadyLine(QRegularExpression("^ready$"));
    ASSERT_TRUE(device.start()) << qPrintable(device.lastError());
    SampleProject project(1);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    HostRoot hostRoot(root.path());
    const HostRun run = runHost({"--pc", "--project", project.path(), "--watch", "com_count,com_error,com_answer",
                                 "--action", runMacroAction("SerialPing"), "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("com_count").value(1), "9") << qPrintable(run.out.join('\n'));
    EXPECT_TRUE(run.values("com_answer").value(1).startsWith("PONG 42")) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("com_error"), QStringList{"0"}) << qPrintable(run.out.join('\n'));
}

TEST(PanelHostPcSerial, WithoutTheDeviceTheMacroKeepsFileNotFound)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("dev"));
    SampleProject project(1);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostRoot hostRoot(root.path());
    const HostRun run = runHost({"--pc", "--project", project.path(), "--watch", "com_count,com_error", "--action",
                                 runMacroAction("SerialPing"), "--duration", "1.5"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("com_error"), QStringList({"0", "2"})) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("com_count"), QStringList{"0"});
}
