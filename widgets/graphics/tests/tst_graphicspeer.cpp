// A bar and a slider on a screen bound through link control to the libmodbus
// test slave: the bar and the dial follow the register, the slider writes it.

#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "ioaccessorkactionprocessor.h"
#include "kactionrouter.h"
#include "kbars.h"
#include "kdialwidget.h"
#include "kslider.h"
#include "peerprocess.h"
#include "testhost.h"
#include "waituntil.h"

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

} // namespace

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
