// The sample project's "Lamps" screen in the host's window: reached from the
// start screen through "Details", a bitwise lamp follows a register of the
// slave, its multi-state button steps an internal word that a lamp shows,
// and its jog button jogs the slave's coil while a lamp shows the coil.
#include "hostrun.h"
#include "kcommandbutton.h"
#include "kjogbutton.h"
#include "klamp.h"
#include "kmultistatebutton.h"
#include "paneldisplay.h"
#include "panelhost.h"
#include "peerprocess.h"
#include "waituntil.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>
#include <modbus.h>

namespace {

// Writes a holding register of the slave through a master of our own.
bool writeRegister(quint16 port, int address, int value)
{
    modbus_t *master = modbus_new_tcp("127.0.0.1", port);
    const bool ok = modbus_connect(master) == 0 && modbus_write_register(master, address, value) == 1;
    modbus_close(master);
    modbus_free(master);
    return ok;
}

template<typename Control>
Control *shown(PanelHost &host, const char *name)
{
    Control *control = nullptr;
    waitUntil([&] { return (control = host.display()->window()->findChild<Control *>(QLatin1String(name))); });
    return control;
}

} // namespace

TEST(PanelHostLamps, TheLampsScreenShowsStepsAndJogs)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const quint16 port = slave.readyMatch().captured(1).toUShort();
    SampleProject project(port);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    options.projectDir = project.path();
    options.gui = true;
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    PanelHost host(options, out, err);
    ASSERT_TRUE(host.start()) << qPrintable(errText);

    for (const char *button : {"detailsButton", "lampsButton"}) {
        auto *change = shown<KCommandButton>(host, button);
        ASSERT_NE(change, nullptr) << button;
        QTest::mouseClick(change, Qt::LeftButton);
    }
    ASSERT_TRUE(waitUntil([&] { return host.display()->screenController()->currentScreenID() == 3; }));

    // The bitwise lamp follows HR1: 6 has bit 1 as its lowest set bit.
    auto *countLamp = shown<KLamp>(host, "countLamp");
    ASSERT_NE(countLamp, nullptr);
    ASSERT_TRUE(writeRegister(port, 0, 6));
    EXPECT_TRUE(waitUntil([&] { return countLamp->currentControlState() == 1; })) << qPrintable(errText);

    // The multi-state button steps an internal word, the lamp beside it follows.
    auto *mode = shown<KMultiStateButton>(host, "modeButton");
    auto *modeLamp = shown<KLamp>(host, "modeLamp");
    ASSERT_TRUE(mode && modeLamp);
    ASSERT_EQ(modeLamp->statesUsed(), 3);
    ASSERT_TRUE(waitUntil([&] { return modeLamp->currentControlState() == mode->currentControlState(); }));
    const int start = mode->currentControlState();
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseClick(mode, Qt::LeftButton);
        const int expected = (start + step) % 3;
        EXPECT_TRUE(waitUntil([&] { return modeLamp->currentControlState() == expected; }))
            << "step " << step << "\n" << qPrintable(errText);
        EXPECT_TRUE(waitUntil([&] { return mode->currentControlState() == expected; }));
    }

    auto *jog = shown<KJogButton>(host, "jogButton");
    auto *coilLamp = shown<KLamp>(host, "coilLamp");
    ASSERT_TRUE(jog && coilLamp);
    ASSERT_TRUE(waitUntil([&] { return coilLamp->currentControlState() == 0; }));
    QList<int> coil;
    QObject::connect(coilLamp, qOverload<int>(&KLamp::statusChanged), [&](int state) { coil << state; });
    QTest::mousePress(jog, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return coil.size() >= 2; }, 4000)) << qPrintable(errText);
    QTest::mouseRelease(jog, Qt::LeftButton);
    ASSERT_GE(coil.size(), 2);
    EXPECT_EQ(coil.mid(0, 2), QList<int>({1, 0})) << "the coil lamp shows the jog's 1 and then its 0";
    host.shutDown();
}
