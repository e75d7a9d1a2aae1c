// The sample's "Group trend" and "XY chart" screens in the PC runtime's
// window, against the traced libmodbus test slave: HR960 switches the group
// trend between the groups Line and Phase, and turning HR211.0 on makes the
// chart read HR200.. and HR230.., one request per address, and draw them.
#include "hgrouptrend.h"
#include "hostrun.h"
#include "hxychart.h"
#include "inprocesshost.h"
#include "kxycurve.h"
#include "modbustestslave.h"
#include "trendscreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace TrendScreen;

namespace {

HostOptions pcOptions()
{
    HostOptions options;
    options.pc = true;
    return options;
}

// From the sample's start screen through Details, Charts and Logged trend
// to the group trend; null, with the step that failed, when it does not show.
HGroupTrend *openGroupTrend(InProcessHost &host)
{
    const std::pair<const char *, int> steps[] = {
        {"detailsButton", 2}, {"chartsButton", 20}, {"loggedTrendButton", 22}, {"groupTrendButton", 23}};
    for (const auto &[button, screen] : steps) {
        if (!host.clickTo(button, screen)) {
            ADD_FAILURE() << button << " did not open screen " << screen;
            return nullptr;
        }
    }
    return host.shown<HGroupTrend>("groupTrend");
}

// With HMI_SHOT_DIR set, keeps a picture of what the test saw there.
void keepShot(const QImage &image, const char *name)
{
    const QString folder = qEnvironmentVariable("HMI_SHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(image.save(QDir(folder).filePath(QLatin1String(name)), "PNG")) << name;
    }
}

// How often each holding register from `first` to `first + count - 1` was
// read on its own (function 3, one register).
QList<int> singleReads(const QStringList &requests, int first, int count)
{
    QList<int> reads;
    for (int address = first; address < first + count; ++address)
        reads << requests.filter(QRegularExpression(QStringLiteral("^3 %1 1$").arg(address))).size();
    return reads;
}

// The slave and the sample project are made once a process, before any host
// runs: a host under --pc registers the PC widget rows, after which the
// fixture builder can no longer compile the sample's panel trends. They go
// with the application.
class PanelHostGroupTrend : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (slave)
            return;
        qAddPostRoutine(release);
        QStringList sets{"HR:0=100", "HR:9=0", "HR:30=300", "HR:31=250", "HR:959=0", "HR:210=0", "HR:211=1"};
        for (int i = 0; i < 10; ++i)
            sets << QStringLiteral("HR:%1=%2").arg(199 + i).arg(10 * i)
                 << QStringLiteral("HR:%1=%2").arg(229 + i).arg(140 - 10 * i);
        slave = new ModbusTestSlave(ModbusTestSlave::traced(sets));
        if (slave->start())
            project = new SampleProject(slave->port());
    }

    static void release()
    {
        delete project;
        project = nullptr;
        delete slave;
        slave = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(project, nullptr) << qPrintable(slave->lastError());
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
    }

    static ModbusTestSlave *slave;
    static SampleProject *project;
};

ModbusTestSlave *PanelHostGroupTrend::slave = nullptr;
SampleProject *PanelHostGroupTrend::project = nullptr;

} // namespace

TEST_F(PanelHostGroupTrend, TheSwitchRegisterChangesTheGroupShown)
{
    ASSERT_TRUE(slave->writeRegister(959, 0));
    InProcessHost host(*project, pcOptions());
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    HGroupTrend *trend = openGroupTrend(host);
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->dataLogIds(), QList<int>({0, 1}));
    EXPECT_EQ(trend->currentGroup(), 0);

    // A few new records of the Line group, then its picture.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(nextRecord(trend));
    EXPECT_EQ(trend->curves().at(0)->values.last(), 100);
    const QImage line = plotOf(trend);
    keepShot(trend->window()->grab().toImage(), "grouptrend-line.png");

    ASSERT_TRUE(slave->writeRegister(959, 1));
    ASSERT_TRUE(waitUntil([&] { return trend->currentGroup() == 1; }, 5000));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(nextRecord(trend));
    EXPECT_EQ(trend->curves().at(0)->values.last(), 300);
    EXPECT_EQ(trend->curves().at(1)->values.last(), 250);
    const QImage phase = plotOf(trend);
    keepShot(trend->window()->grab().toImage(), "grouptrend-phase.png");
    EXPECT_NE(line, phase);

    // A value that is no data-log id keeps the group.
    ASSERT_TRUE(slave->writeRegister(959, 7));
    ASSERT_TRUE(slave->writeRegister(959, 0));
    EXPECT_TRUE(waitUntil([&] { return trend->currentGroup() == 0; }, 5000));
    host.shutDown();
}

// Curve i shows element i of the group chosen: the dialog names the
// elements of that group, and others when the group changes.
TEST_F(PanelHostGroupTrend, TheVisibleCurvesDialogNamesTheShownGroupsElements)
{
    ASSERT_TRUE(slave->writeRegister(959, 0));
    InProcessHost host(*project, pcOptions());
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    HGroupTrend *trend = openGroupTrend(host);
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->currentGroup(), 0);
    EXPECT_EQ(readVisibleCurves(trend).names, (QStringList{"hr1", "hr10"}));

    ASSERT_TRUE(slave->writeRegister(959, 1));
    ASSERT_TRUE(waitUntil([&] { return trend->currentGroup() == 1; }, 5000));
    EXPECT_EQ(readVisibleCurves(trend).names, (QStringList{"va", "ia"}));
    ASSERT_TRUE(slave->writeRegister(959, 0));
    host.shutDown();
}

TEST_F(PanelHostGroupTrend, TheStartBitMakesTheChartReadEachAddressOnce)
{
    ASSERT_TRUE(slave->writeRegister(210, 0));
    InProcessHost host(*project, pcOptions());
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(host.clickTo("detailsButton", 2));
    ASSERT_TRUE(host.clickTo("chartsButton", 20));
    ASSERT_TRUE(host.clickTo("xyChartButton", 21));
    auto *chart = host.shown<HXYChart>("xyChart");
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->curves().size(), 2);
    const QImage before = chart->grab().toImage();
    const QList<int> firstBefore = singleReads(slave->requests(), 199, 10);
    const QList<int> secondBefore = singleReads(slave->requests(), 229, 10);

    ASSERT_TRUE(slave->writeRegister(210, 1));
    ASSERT_TRUE(waitUntil([&] { return chart->curves().at(1)->data().size() == 10; }, 5000));
    EXPECT_EQ(chart->curves().at(0)->data().at(3), QPointF(3, 30));
    EXPECT_EQ(chart->curves().at(1)->data().at(3), QPointF(3, 110));
    // One more read of each address.
    const QStringList requests = slave->requests();
    const QList<int> first = singleReads(requests, 199, 10);
    const QList<int> second = singleReads(requests, 229, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(first.at(i) - firstBefore.at(i), 1) << "HR" << 200 + i;
        EXPECT_EQ(second.at(i) - secondBefore.at(i), 1) << "HR" << 230 + i;
    }
    EXPECT_TRUE(waitUntil([&] { return chart->grab().toImage() != before; }, 2000));
    keepShot(chart->window()->grab().toImage(), "xychart.png");
    host.shutDown();
}
