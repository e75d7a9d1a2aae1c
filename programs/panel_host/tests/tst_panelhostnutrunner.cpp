// The host end to end on the sample's nutrunner link (testing/fixtures/
// sample_nutrunner.json): its COM1 is one end of a socat pty pair below
// the host's root folder; the test plays the controller on the other,
// pushing results while the host watches them, and checks that each is
// acknowledged. The host ends on time with its listener running.
#include "fixtureproject.h"
#include "hostrun.h"
#include "pushingcontroller.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QByteArray frameOf(const char *fields)
{
    const QByteArray text = QByteArray(fields).leftJustified(51, ' ');
    QByteArray frame = '\x02' + text + '\x03';
    unsigned char sum = 0;
    for (int i = 1; i < frame.size(); ++i)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(frame.at(i)));
    return frame + char(sum);
}

class PanelHostNutrunner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(controller.start()) << qPrintable(controller.lastError());
        ASSERT_TRUE(controller.linkBelow(root.path(), QStringLiteral("ttyO0")));
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QString::fromUtf8(HMI_NUTRUNNER_SAMPLE), app.path(), {}, &error))
            << qPrintable(error);
        const QString plugin = QStringLiteral("drivers/libestic_handy_drv.so");
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(plugin), app.filePath(plugin)));
    }

    QTemporaryDir root;
    PushingController controller;
    TempAppDir app;
};

} // namespace

TEST_F(PanelHostNutrunner, PushedResultsAreWatchedAndEachIsAcknowledged)
{
    HostRootFolder hostRoot(root.path());
    QProcess host;
    host.start(hostProgram(), {"--project", app.path(), "--watch", "nut_torque,nut_judgement,nut_serial,nut_new_result",
                               "--write", "nut_new_result=1", "--duration", "4"});
    ASSERT_TRUE(host.waitForStarted(5000));
    // The write is an access: the listener runs from then on.
    QByteArray err;
    ASSERT_TRUE(waitForErrorText(host, err, "wrote nut_new_result")) << err.constData();
    ASSERT_TRUE(controller.push(frameOf("010212345678231231235959C 12.5Nm 1.25 -3 .5")));
    EXPECT_EQ(controller.answers(), QByteArray(1, '\x06'));
    ::usleep(1000 * 1000);
    ASSERT_TRUE(controller.push(frameOf("010287654321240101080000N 20.25Nm 2 -1 1")));
    EXPECT_EQ(controller.answers(), QByteArray(1, '\x06'));

    ASSERT_TRUE(host.waitForFinished(15000));
    const HostRun run = collect(host);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(err + run.err);
    const QString shown = run.out.join('\n');
    EXPECT_TRUE(run.allLinesWellFormed()) << qPrintable(shown);
    EXPECT_TRUE(run.values("nut_torque").contains("12.5")) << qPrintable(shown);
    EXPECT_EQ(run.lastValue("nut_torque"), QStringLiteral("20.25")) << qPrintable(shown);
    EXPECT_TRUE(run.values("nut_judgement").contains("C")) << qPrintable(shown);
    EXPECT_EQ(run.lastValue("nut_judgement"), QStringLiteral("N")) << qPrintable(shown);
    EXPECT_EQ(run.lastValue("nut_serial"), QStringLiteral("87654321")) << qPrintable(shown);
    EXPECT_EQ(run.lastValue("nut_new_result"), QStringLiteral("1")) << qPrintable(shown);
}

TEST_F(PanelHostNutrunner, AResultIsNotWritten)
{
    HostRootFolder hostRoot(root.path());
    const HostRun run = runHost({"--project", app.path(), "--write", "nut_torque=5", "--duration", "1"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("the link refused the write of nut_torque"))) << qPrintable(run.err);
}
