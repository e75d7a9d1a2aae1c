// The torque-tool curves on a screen of the host's window: the sample with
// the torque link added, the scripted controller on a pty pair below the
// host's root folder. After the power-on test the operator pulls the
// trigger; the tightening's torque and angle curves appear in the screen's
// kpanel_1 and kpanel_2, and the window's picture shows both plots.
#include "deviceonport.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"
#include "scopedrootfolder.h"
#include "screencontroller.h"
#include "waituntil.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int TorqueScreen = 52;

QWidget *plotIn(QWidget *panel)
{
    const QList<QWidget *> children = panel->findChildren<QWidget *>();
    const auto plot = std::find_if(children.begin(), children.end(), [](QWidget *child) {
        return qstrcmp(child->metaObject()->className(), "QCustomPlot") == 0;
    });
    return plot == children.end() ? nullptr : *plot;
}

// Pixels of the curve's pen (blue) inside `area` of `image`.
int curvePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.blue() > 180 && pixel.red() < 100 && pixel.green() < 100)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST(PanelHostTorqueCurves, ATighteningsCurvesShowInTheScreensTwoPanels)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ScopedRootFolder hostRoot(root.path());
    DeviceOnPort line(QStringLiteral("torque/torquecontroller.py"), {});
    ASSERT_NO_FATAL_FAILURE(line.start(root.path(), QStringLiteral("ttyO0")));
    ASSERT_TRUE(line.device.set(QStringLiteral("RUN"), 0, {6, 40, 1250, 3600, 0, 2}));

    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ASSERT_TRUE(project.add(QStringLiteral(HMI_TORQUE_SAMPLE))) << qPrintable(project.error());
    QString error;
    ASSERT_TRUE(copyBuiltPlugins(project.app(), {QStringLiteral("torque_tool_drv")}, &error)) << qPrintable(error);

    HostOptions options;
    options.watchedTags = QStringList{"torque_power_done", "torque_ok_count"};
    options.writes = {{"torque_enable_curve", "1"}, {"torque_power_on", "1"}};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    int screen = TorqueScreen;
    ASSERT_TRUE(host.screens()->changeScreenID(screen));
    QWidget *window = host.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto *torquePanel = host.shown<QWidget>("kpanel_1");
    auto *anglePanel = host.shown<QWidget>("kpanel_2");
    ASSERT_TRUE(torquePanel && anglePanel);

    // The trigger once the power-on test's last step is answered.
    ASSERT_TRUE(waitUntil([&] {
        const QStringList requests = line.device.requests();
        return std::any_of(requests.begin(), requests.end(), [](const QString &r) { return r.startsWith("6204"); });
    }, 8000));
    ASSERT_TRUE(waitUntil([&] { return host.latestValues().value("torque_power_done") == "1"; }, 5000))
        << qPrintable(host.out());
    ASSERT_TRUE(line.device.control({{"op", "run"}}).value("ok").toBool());
    ASSERT_TRUE(waitUntil([&] { return plotIn(torquePanel) && plotIn(anglePanel); }, 8000)) << qPrintable(host.err());
    EXPECT_TRUE(waitUntil([&] { return host.latestValues().value("torque_ok_count") == "1"; }, 3000))
        << qPrintable(host.out());

    const QImage picture = window->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    const auto areaOf = [&](QWidget *panel) {
        const QRect area(panel->mapTo(window, QPoint(0, 0)), panel->size());
        return QRect(area.topLeft() * scale, area.size() * scale);
    };
    EXPECT_GT(curvePixels(picture, areaOf(torquePanel)), 50) << "the torque curve";
    EXPECT_GT(curvePixels(picture, areaOf(anglePanel)), 50) << "the angle curve";
    const QString shot = qEnvironmentVariable("HMI_TORQUE_SCREENSHOT");
    if (!shot.isEmpty())
        picture.save(shot);
    host.shutDown();
}
