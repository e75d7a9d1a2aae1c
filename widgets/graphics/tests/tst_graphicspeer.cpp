// Graphic controls on a screen bound through link control to the libmodbus
// test slave: the bar and the dial follow the register, the slider writes
// it, the marquee shows the state the register's value picks.

#include "controllertesting.h"
#include "graphicstesting.h"
#include "kbars.h"
#include "kcompileddata.h"
#include "kmarqueetext.h"
#include "kdialwidget.h"
#include "kslider.h"
#include "modbustestslave.h"
#include "screenruntime.h"
#include "streamtesting.h"
#include "waituntil.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Empties the compiled pools the test loaded, once its screen has gone.
struct CompiledDataCleared
{
    ~CompiledDataCleared() { KCompiledData::clear(); }
};

// A marquee as a compiled screen restores it: the typed state texts go
// through the compiler's pool into the panel's.
void compileMarquee(KMarqueeText &restored, const QStringList &texts, const QStringList &mappingValues, int tagId)
{
    KCompiledData compiler(KCompiledData::CompileStorage);
    KCompiledData::setCompileInstance(&compiler);
    KMarqueeText source;
    source.setStateTexts(texts);
    source.setMappingValues(mappingValues);
    source.setTagID(tagId);
    const QByteArray bytes = StreamTesting::writtenBy([&](KDataStream &out) { source.compileDataExport(out); });
    KCompiledData::setCompileInstance(nullptr);
    GraphicsTesting::loadIntoPanel(compiler);
    KDataStream in(bytes);
    restored.initWidget(in);
}

} // namespace

TEST(GraphicsPeer, AMarqueeFollowsTheRegisterThroughItsStates)
{
    ModbusTestSlave slave({QStringLiteral("HR:0=1")});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ControllerProject project(modbusTcpProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const CompiledDataCleared cleared;
    ScreenRuntime runtime(project);
    KCompiledData::clear();

    auto *marquee = new KMarqueeText(&runtime.screen);
    compileMarquee(*marquee, {"stopped", "starting", "running"}, {"0", "1", "2"}, 1);
    ASSERT_EQ(marquee->statesUsed(), 3);
    QSignalSpy states(marquee, SIGNAL(statusChanged(int)));
    runtime.start();

    ASSERT_TRUE(waitUntil([&] { return marquee->currentControlState() == 1; }));
    EXPECT_EQ(marquee->getText(), QStringLiteral("starting"));

    const struct { int value; int state; const char *text; } steps[] = {
        {2, 2, "running"}, {0, 0, "stopped"}, {7, 3, ""},  // no state matches 7: the null state
    };
    for (const auto &step : steps) {
        ASSERT_TRUE(slave.writeRegister(0, quint16(step.value)));
        EXPECT_TRUE(waitUntil([&] { return marquee->currentControlState() == step.state; })) << step.value;
        EXPECT_EQ(marquee->getText(), QString::fromLatin1(step.text)) << step.value;
    }
    EXPECT_EQ(states.size(), 4) << "one signal per change of state";
}

TEST(GraphicsPeer, ABarAndADialFollowTheRegisterAndASliderWritesIt)
{
    ModbusTestSlave slave({QStringLiteral("HR:0=100")});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());

    ControllerProject project(modbusTcpProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ScreenRuntime runtime(project);

    auto *bar = new KHorizontalBar(&runtime.screen);
    bar->setMaxValue(1000);
    bar->setTagID(1);
    auto *dial = new KDialWidget(&runtime.screen);
    dial->setValueEnd(1000);
    dial->setTag(1);
    auto *slider = new KSlider(&runtime.screen);
    slider->setMaxValue(1000);
    slider->setTagID(1);
    slider->connectkActions(&runtime.receiver, SLOT(executeAction(KACTION_PACKDATA)));
    runtime.route(slider);
    runtime.start();

    ASSERT_TRUE(waitUntil([&] { return bar->currentValue() == 100 && slider->currentValue() == 100; }));

    ASSERT_TRUE(slave.writeRegister(0, 640));
    EXPECT_TRUE(waitUntil([&] { return bar->currentValue() == 640 && dial->getCurrentValue() == 640; }));
    ASSERT_TRUE(slave.writeRegister(0, 5000));
    EXPECT_TRUE(waitUntil([&] { return bar->currentValue() == 1000; })) << "clamped to the range";

    // The operator steps the slider with the keys and confirms.
    ASSERT_TRUE(slave.writeRegister(0, 200));
    ASSERT_TRUE(waitUntil([&] { return slider->sliderWidget()->value() == 200; }));
    slider->doNavigationAction(KKeyNavigationInterface::Right);
    slider->doNavigationAction(KKeyNavigationInterface::Apply);
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(0) == 201; }));
    EXPECT_TRUE(waitUntil([&] { return bar->currentValue() == 201; }));
}
