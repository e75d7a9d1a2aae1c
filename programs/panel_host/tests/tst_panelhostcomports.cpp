// The sample's macro "SerialPing" in the host: it asks a device played by
// python3-serial on COM port 1 (one end of a socat pty pair below the
// host's root folder) and keeps the answer in internal-memory tags.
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

} // namespace

TEST(PanelHostComPorts, TheSampleMacroAsksTheSerialDeviceAndKeepsTheAnswer)
{
    PtyPair pair;
    ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
    QTemporaryDir root;
    ASSERT_TRUE(pair.linkBelow(root.path(), "ttyS0"));
    PeerProcess device(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SERIAL_DEVICE_SCRIPT), pair.slaveSide()});
    device.setReadyLine(QRegularExpression("^ready$"));
    ASSERT_TRUE(device.start()) << qPrintable(device.lastError());
    // The Modbus link goes nowhere: the macro uses the internal memory only.
    SampleProject project(1);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    HostRoot hostRoot(root.path());
    const HostRun run = runHost({"--project", project.path(), "--watch", "com_count,com_error,com_answer", "--action",
                                 runMacroAction("SerialPing"), "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("com_count").value(1), "9") << qPrintable(run.out.join('\n'));
    EXPECT_TRUE(run.values("com_answer").value(1).startsWith("PONG 42")) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("com_error"), QStringList{"0"}) << qPrintable(run.out.join('\n'));
}

TEST(PanelHostComPorts, WithoutTheDeviceTheMacroKeepsTheOpenError)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("dev"));
    SampleProject project(1);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostRoot hostRoot(root.path());
    const HostRun run = runHost({"--project", project.path(), "--watch", "com_count,com_error", "--action",
                                 runMacroAction("SerialPing"), "--duration", "1.5"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("com_error"), QStringList({"0", "2"})) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("com_count"), QStringList{"0"});
}
