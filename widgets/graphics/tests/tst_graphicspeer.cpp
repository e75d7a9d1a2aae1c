// Graphic controls on a screen bound through link control to the libmodbus
// test slave: the bar and the dial follow the register, the slider writes
// it, the marquee shows the state the register's value picks.

#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "ioaccessorkactionprocessor.h"
#include "kactionrouter.h"
#include "graphicstesting.h"
#include "kbars.h"
#include "kcompileddata.h"
#include "kmarqueetext.h"
#include "kdialwidget.h"
#include "kslider.h"
#include "peerprocess.h"
#include "streamtesting.h"
#include "testhost.h"
#include "waituntil.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <modbus.h>

namespace {

// One holding register of the slave, through a master of our own.
class SlaveRegister
{
public:
    SlaveRegister(quint16 port, int address)
        : m_master(modbus_new_tcp("127.0.0.1", port))
        , m_address(address)
    {
        m_connected = m_master && modbus_connect(m_master) == 0;
    }
    ~SlaveRegister()
    {
        if (m_master) {
            modbus_close(m_master);
            modbus_free(m_master);
        }
    }
    int read()
    {
        uint16_t value = 0;
        return m_connected && modbus_read_registers(m_master, m_address, 1, &value) == 1 ? value : -1;
    }
    bool write(uint16_t value) { return m_connected && modbus_write_register(m_master, m_address, value) == 1; }

private:
    modbus_t *m_master;
    int m_address;
    bool m_connected = false;
};

// The slave with holding register 0 preset, and a project whose tag 1 is it.
class SlaveProject
{
public:
    explicit SlaveProject(int firstValue)
        : m_slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--set", QStringLiteral("HR:0=%1").arg(firstValue)})
    {
        m_slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
        if (m_slave.start())
            m_port = m_slave.readyMatch().captured(1).toUShort();
    }
    QString startError() const { return m_port ? QString() : m_slave.lastError(); }
    quint16 port() const { return m_port; }

private:
    PeerProcess m_slave;
    quint16 m_port = 0;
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
    SlaveProject slave(1);
    ASSERT_TRUE(slave.port()) << qPrintable(slave.startError());
    ControllerProject project(modbusTcpProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();

    QWidget screen;
    KCompiledData::clear();
    auto *marquee = new KMarqueeText(&screen);
    compileMarquee(*marquee, {"stopped", "starting", "running"}, {"0", "1", "2"}, 1);
    ASSERT_EQ(marquee->statesUsed(), 3);
    QSignalSpy states(marquee, SIGNAL(statusChanged(int)));
    controller.attachAllObserverAndCommand(&screen);
    controller.startSession();

    ASSERT_TRUE(waitUntil([&] { return marquee->currentControlState() == 1; }));
    EXPECT_EQ(marquee->getText(), QStringLiteral("starting"));

    SlaveRegister hr0(slave.port(), 0);
    const struct { int value; int state; const char *text; } steps[] = {
        {2, 2, "running"}, {0, 0, "stopped"}, {7, 3, ""},  // no state matches 7: the null state
    };
    for (const auto &step : steps) {
        ASSERT_TRUE(hr0.write(uint16_t(step.value)));
        EXPECT_TRUE(waitUntil([&] { return marquee->currentControlState() == step.state; })) << step.value;
        EXPECT_EQ(marquee->getText(), QString::fromLatin1(step.text)) << step.value;
    }
    EXPECT_EQ(states.size(), 4) << "one signal per change of state";

    controller.detatchAllObserver(&screen);
    KCompiledData::clear();
}

TEST(GraphicsPeer, ABarAndADialFollowTheRegisterAndASliderWritesIt)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--set", "HR:0=100"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const quint16 port = slave.readyMatch().captured(1).toUShort();

    ControllerProject project(modbusTcpProject(port), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    IOAccessorKActionProcessor *processor = IOAccessorKActionProcessor::instance();
    processor->setCommunicatorInterfaces(controller.getCommunicatorMap());
    KActionRouter router;
    router.addProcessor(processor);
    TestActionReceiver receiver;
    receiver.setGranted(true);

    QWidget screen;
    auto *bar = new KHorizontalBar(&screen);
    bar->setMaxValue(1000);
    bar->setTagID(1);
    auto *dial = new KDialWidget(&screen);
    dial->setValueEnd(1000);
    dial->setTag(1);
    auto *slider = new KSlider(&screen);
    slider->setMaxValue(1000);
    slider->setTagID(1);
    slider->connectkActions(&receiver, SLOT(executeAction(KACTION_PACKDATA)));
    QObject::connect(slider, &KSlider::KActionSignal, &router, &KActionRouter::processKAction);
    controller.attachAllObserverAndCommand(&screen);
    controller.startSession();

    ASSERT_TRUE(waitUntil([&] { return bar->currentValue() == 100 && slider->currentValue() == 100; }));

    SlaveRegister hr0(port, 0);
    ASSERT_TRUE(hr0.write(640));
    EXPECT_TRUE(waitUntil([&] { return bar->currentValue() == 640 && dial->getCurrentValue() == 640; }));
    ASSERT_TRUE(hr0.write(5000));
    EXPECT_TRUE(waitUntil([&] { return bar->currentValue() == 1000; })) << "clamped to the range";

    // The operator steps the slider with the keys and confirms.
    ASSERT_TRUE(hr0.write(200));
    ASSERT_TRUE(waitUntil([&] { return slider->sliderWidget()->value() == 200; }));
    slider->doNavigationAction(KKeyNavigationInterface::Right);
    slider->doNavigationAction(KKeyNavigationInterface::Apply);
    EXPECT_TRUE(waitUntil([&] { return hr0.read() == 201; }));
    EXPECT_TRUE(waitUntil([&] { return bar->currentValue() == 201; }));

    controller.detatchAllObserver(&screen);
    IOAccessorKActionProcessor::drop();
}
