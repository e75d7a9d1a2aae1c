// A trend restored from its compiled record on a screen, bound through
// link control to the libmodbus test slave: its samples follow the
// registers of its curve tags.

#include "charttesting.h"
#include "controllertesting.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kxycurve.h"
#include "kxytrend2.h"
#include "kxytrendwidget.h"
#include "modbustestslave.h"
#include "screenruntime.h"
#include "waituntil.h"

#include <gtest/gtest.h>

namespace {

// Carries curve tags from a design-time widget through the compiled bytes into a second widget,
// and from there to live samples. The helper takes a fresh sample on each call, so a wait that
// polls it adds samples until one shows the expected value.
int lastSample(KXYTrendWidget *trend, int curve)
{
    trend->sampleNow();
    return trend->engine()->getCurves().at(curve)->values.last();
}

} // namespace

TEST(TrendPeer, TheRunTimeTrendSamplesTheSlavesRegisters)
{
    // The second word is negative when read as signed: 65436 - 65536 = -100.
    ModbusTestSlave slave({QStringLiteral("HR:0=100,65436")});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ControllerProject project(chartProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    KCompiledData pool(KCompiledData::CompileStorage);
    // The pool is set before the export and stays set while the second trend is restored and runs.
    KCompiledData::setCompileInstance(&pool);
    QByteArray bytes;
    {
        // The design widget is gone after this block, so the restored trend has only the bytes and
        // the pool to go by.
        KXYTrendWidget design;
        design.resize(400, 240);
        design.setCurveTags({TrendWord, TrendWord2});
        KDataStream out(&bytes, KDataStream::Write);
        design.compileDataExport(out);
    }

    ScreenRuntime runtime(project);
    auto *trend = new KXYTrendWidget(&runtime.screen);
    {
        KDataStream in(bytes);
        trend->initWidget(in);
    }
    // No curve tag is set on this trend by hand; both commands come out of the record. They have
    // to be there before the runtime starts.
    ASSERT_EQ(trend->numberOfCommunicateCommand(), 2);
    runtime.start();

    EXPECT_TRUE(waitUntil([&] { return lastSample(trend, 0) == 100; }));
    EXPECT_EQ(lastSample(trend, 1), -100);
    ASSERT_TRUE(slave.writeRegister(0, 250));
    EXPECT_TRUE(waitUntil([&] { return lastSample(trend, 0) == 250; }));
    // The pool is a local, so the shared pointer is cleared before it goes.
    KCompiledData::setCompileInstance(nullptr);
}
