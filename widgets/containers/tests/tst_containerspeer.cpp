// A tab container on a screen bound through link control to the libmodbus
// test slave: the register selects the page, and the page the operator
// picks is written to the register.
#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "ioaccessorkactionprocessor.h"
#include "kactionrouter.h"
#include "ktab.h"
#include "peerprocess.h"
#include "testhost.h"
#include "waituntil.h"

#include <QTest>

#include <gtest/gtest.h>

#include <modbus.h>

namespace {

// Holding register 0 of the slave, through a master of our own.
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

TEST(ContainersPeer, TheRegisterSelectsThePageAndTheOperatorsPageIsWritten)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--set", "HR:0=1"});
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
    auto *tab = new KTab(&screen);
    tab->setPageTitles({"One", "Two", "Three", "Four"});
    tab->setTagID(1);
    tab->connectkActions(&receiver, SLOT(executeAction(KACTION_PACKDATA)));
    QObject::connect(tab, &KTab::KActionSignal, &router, &KActionRouter::processKAction);
    controller.attachAllObserverAndCommand(&screen);
    controller.startSession();

    EXPECT_TRUE(waitUntil([&] { return tab->currentIndex() == 1; })) << "the page the register holds";
    SlaveRegister hr0(port);
    ASSERT_TRUE(hr0.write(3));
    EXPECT_TRUE(waitUntil([&] { return tab->currentIndex() == 3; }));
    ASSERT_TRUE(hr0.write(9));  // no such page
    QTest::qWait(200);
    EXPECT_EQ(tab->currentIndex(), 3);

    // The operator steps back one page with the keys.
    tab->doNavigationAction(KKeyNavigationInterface::Left);
    EXPECT_EQ(tab->currentIndex(), 2);
    EXPECT_TRUE(waitUntil([&] { return hr0.read() == 2; }));

    controller.detatchAllObserver(&screen);
    IOAccessorKActionProcessor::drop();
}
