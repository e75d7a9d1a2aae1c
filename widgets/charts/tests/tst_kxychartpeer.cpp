// An XY chart on a screen, bound through link control to the libmodbus
// test slave: when the start bit turns on, its curve is the table of
// registers.

#include "charttesting.h"
#include "controllertesting.h"
#include "kxychartwidget.h"
#include "kxycurve.h"
#include "modbustestslave.h"
#include "screenruntime.h"
#include "waituntil.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(XYChartPeer, TheStartBitPlotsTheSlavesTable)
{
    // HR50 (register 49) holds the start bit, HR51 the visibility, HR60 on the table.
    ModbusTestSlave slave({QStringLiteral("HR:49=0,1"), QStringLiteral("HR:59=12,34,56,78,90,11")});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ControllerProject project(chartProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ScreenRuntime runtime(project);

    auto *chart = new KXYChartWidget(&runtime.screen);
    chart->setStartTag(StartBit);
    chart->setCurveTags({TableWord, TableWord});
    chart->setCurveIntervals({1, 2});
    chart->setCurveVisibleTags({VisibleWord, VisibleWord});
    chart->setSampleAmount(3);
    runtime.route(chart);
    runtime.start();
    QSignalSpy refreshes(chart, &KXYChartWidget::refreshed);

    ASSERT_TRUE(slave.writeRegister(49, 1));
    ASSERT_TRUE(waitUntil([&] { return refreshes.count() >= 1; }));
    EXPECT_EQ(chart->curves()[0]->data(), (QVector<QPointF>{{0, 12}, {1, 34}, {2, 56}}));
    EXPECT_EQ(chart->curves()[1]->data(), (QVector<QPointF>{{0, 12}, {1, 56}, {2, 90}}));

    // The bit off and on again rereads the changed table.
    ASSERT_TRUE(slave.writeRegisters(59, {5, 6, 7}));
    ASSERT_TRUE(slave.writeRegister(49, 0));
    QTest::qWait(200);
    ASSERT_TRUE(slave.writeRegister(49, 1));
    ASSERT_TRUE(waitUntil([&] { return refreshes.count() >= 2; }));
    EXPECT_EQ(chart->curves()[0]->data(), (QVector<QPointF>{{0, 5}, {1, 6}, {2, 7}}));
}
