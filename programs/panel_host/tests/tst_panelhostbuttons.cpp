// A bit button of the sample screen end to end: pressed in the host's
// window, written through the action road to the libmodbus test slave, and
// shown with the value the link reads back.
#include "hostrun.h"
#include "kbutton.h"
#include "kcommandbutton.h"
#include "kpulsebutton.h"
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

// The slave's coil, -1 when it cannot be read.
int readCoil(quint16 port, int address)
{
    modbus_t *master = modbus_new_tcp("127.0.0.1", port);
    uint8_t bit = 0;
    const bool ok = modbus_set_slave(master, 1) == 0 && modbus_connect(master) == 0
                    && modbus_read_bits(master, address, 1, &bit) == 1;
    modbus_close(master);
    modbus_free(master);
    return ok ? bit : -1;
}

} // namespace

TEST(PanelHostButtons, PressingTheCoilButtonTogglesTheCoilAndShowsTheValueReadBack)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--set", "CO:0=1"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const quint16 port = slave.readyMatch().captured(1).toUShort();
    SampleProject project(port);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    HostOptions options;
    options.projectDir = project.path();
    options.gui = true;
    options.verbose = true;
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    PanelHost host(options, out, err);
    ASSERT_TRUE(host.start()) << qPrintable(errText);
    auto *button = host.display()->window()->findChild<KButton *>(QStringLiteral("coilButton"));
    ASSERT_NE(button, nullptr);
    // The coil starts set: the button showing it tells that the link is up.
    ASSERT_TRUE(waitUntil([&] { return button->currentControlState() == 1; })) << qPrintable(errText);

    for (const int expected : {0, 1}) {
        QTest::qWait(250);  // past the click delay of the last press
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return readCoil(port, 0) == expected; })) << "coil not " << expected;
        EXPECT_TRUE(waitUntil([&] { return button->currentControlState() == expected; }))
            << "the button does not show " << expected << "\n" << qPrintable(errText);
    }
    host.shutDown();
}

TEST(PanelHostButtons, APulseButtonDestroyedWhileHeldWritesItsReleaseValue)
{
    SampleProject project(1);  // the Modbus link stays down; the pulse goes to internal memory
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    options.projectDir = project.path();
    options.gui = true;
    options.watchedTags = QStringList{QStringLiteral("im_b")};
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    PanelHost host(options, out, err);
    ASSERT_TRUE(host.start()) << qPrintable(errText);
    auto *button = host.display()->window()->findChild<KPulseButton *>(QStringLiteral("pulseButton"));
    ASSERT_NE(button, nullptr);
    // The watched values in order, the start value first.
    const auto values = [&] {
        out.flush();
        QStringList seen;
        for (const QString &line : outText.split('\n', Qt::SkipEmptyParts))
            seen << line.section(' ', 2);
        return seen;
    };
    ASSERT_TRUE(waitUntil([&] { return values() == QStringList{"0"}; })) << qPrintable(outText + errText);

    QTest::mousePress(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return values() == QStringList({"0", "1"}); })) << qPrintable(outText + errText);
    delete button;  // as a screen change would, with the finger still down
    EXPECT_TRUE(waitUntil([&] { return values() == QStringList({"0", "1", "0"}); })) << qPrintable(outText + errText);
    host.shutDown();
}

TEST(PanelHostButtons, TheDetailsButtonChangesTheScreenOnItsRelease)
{
    SampleProject project(1);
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
    auto *button = host.display()->window()->findChild<KCommandButton *>(QStringLiteral("detailsButton"));
    ASSERT_NE(button, nullptr);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(host.display()->screenController()->currentScreenID(), 1) << "nothing happens at the press";
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return host.display()->screenController()->currentScreenID() == 2; }))
        << qPrintable(errText);
    host.shutDown();
}
