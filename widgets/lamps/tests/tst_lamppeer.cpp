// A lamp and a multi-state button on a screen bound through link control to
// the libmodbus test slave: the lamp follows the register through its
// states, the button steps the register through the action road.
#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "ioaccessorkactionprocessor.h"
#include "kactionrouter.h"
#include "klamp.h"
#include "kmultistatebutton.h"
#include "peerprocess.h"
#include "testhost.h"
#include "waituntil.h"

#include <QTest>

#include <gtest/gtest.h>

#include <modbus.h>

namespace {

// Holding register 0 of the slave (the project's HR1), through a master of our own.
class SlaveRegister
{
public:
    explicit SlaveRegister(quint16 port) : m_master(modbus_new_tcp("127.0.0.1", port))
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
        return m_connected && modbus_read_registers(m_master, 0, 1, &value) == 1 ? value : -1;
    }
    bool write(uint16_t value) { return m_connected && modbus_write_register(m_master, 0, value) == 1; }

private:
    modbus_t *m_master;
    bool m_connected = false;
};

} // namespace

TEST(LampPeer, ALampFollowsTheRegisterAndAMultiStateButtonStepsIt)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--set", "HR:0=0"});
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
    auto *lamp = new KLamp(&screen);
    lamp->states().setCount(3);
    lamp->setMappingValues({"0", "10", "20"});
    lamp->setTagID(1);
    auto *button = new KMultiStateButton(&screen);
    button->states().setCount(3);
    button->setMappingValues({"0", "10", "20"});
    button->setTagID(1);
    button->setReadTagID(1);
    button->connectkActions(&receiver, KActionReceiverInterface::actionSlot());
    QObject::connect(button, &KMultiStateButton::KActionSignal, &router, &KActionRouter::processKAction);
    QList<int> shown;
    QObject::connect(lamp, qOverload<int>(&KLamp::statusChanged), [&](int state) { shown << state; });
    controller.attachAllObserverAndCommand(&screen);
    controller.startSession();

    SlaveRegister hr0(port);
    for (int value : {10, 20, 0, 7, 20}) {
        ASSERT_TRUE(hr0.write(value));
        const int state = value == 7 ? 3 : value / 10;
        EXPECT_TRUE(waitUntil([&] { return lamp->currentControlState() == state; })) << "value " << value;
    }
    EXPECT_EQ(shown, QList<int>({1, 2, 0, 3, 2}));

    // The button shows what it reads and steps on from there: 20 wraps to 0.
    ASSERT_TRUE(waitUntil([&] { return button->currentControlState() == 2; }));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return hr0.read() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return lamp->currentControlState() == 0 && button->currentControlState() == 0; }));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return hr0.read() == 10; }));
    EXPECT_TRUE(waitUntil([&] { return lamp->currentControlState() == 1; }));

    controller.detatchAllObserver(&screen);
    IOAccessorKActionProcessor::drop();
}
