// The list selectors of the sample's "Lists" screen end to end: reached
// through the screen buttons in the host's window, an entry chosen by touch
// is written through the action road to the libmodbus test slave, and a
// value the slave gets from elsewhere selects its entry.
#include "droplistbutton.h"
#include "hostrun.h"
#include "kcommandbutton.h"
#include "klist.h"
#include "listwidget.h"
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

// Holding register `address` of the slave, -1 when it cannot be read.
int readRegister(quint16 port, int address)
{
    modbus_t *master = modbus_new_tcp("127.0.0.1", port);
    uint16_t value = 0;
    const bool ok = modbus_set_slave(master, 1) == 0 && modbus_connect(master) == 0
                    && modbus_read_registers(master, address, 1, &value) == 1;
    modbus_close(master);
    modbus_free(master);
    return ok ? value : -1;
}

bool writeRegister(quint16 port, int address, int value)
{
    modbus_t *master = modbus_new_tcp("127.0.0.1", port);
    const bool ok = modbus_set_slave(master, 1) == 0 && modbus_connect(master) == 0
                    && modbus_write_register(master, address, value) == 1;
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

void clickRow(ListWidget *rows, int row)
{
    rows->doItemsLayout();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(rows->item(row)).center());
}

} // namespace

TEST(PanelHostLists, ChoosingAnEntryWritesItsValueToTheSlaveAndTheSlavesValueSelectsIt)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--set", "HR:0=10"});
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

    // Overview, Details, then Lists, as the operator gets there.
    for (const char *button : {"detailsButton", "listsButton"}) {
        auto *command = shown<KCommandButton>(host, button);
        ASSERT_NE(command, nullptr) << button;
        QTest::mouseClick(command, Qt::LeftButton);
    }
    ASSERT_TRUE(waitUntil([&] { return host.display()->screenController()->currentScreenID() == 5; }))
        << qPrintable(errText);
    KList *list = shown<KList>(host, "speedList");
    KList *drop = shown<KList>(host, "speedDrop");
    ASSERT_TRUE(list && drop);
    // HR1 holds 10: both selectors show "Slow" once the link is up.
    ASSERT_TRUE(waitUntil([&] { return list->activeList()->currentRow() == 1; })) << qPrintable(errText);
    EXPECT_TRUE(waitUntil([&] { return drop->activeList()->currentRow() == 1; }));

    clickRow(list->activeList(), 3);
    EXPECT_TRUE(waitUntil([&] { return readRegister(port, 0) == 90; })) << qPrintable(errText);
    EXPECT_TRUE(waitUntil([&] { return drop->activeList()->currentRow() == 3; })) << "read back into the drop form";

    // The drop form: open its popup and choose "Medium".
    QTest::mouseClick(drop->dropButton(), Qt::LeftButton);
    ASSERT_TRUE(drop->dropButton()->list()->isVisible());
    clickRow(drop->dropButton()->list(), 2);
    EXPECT_FALSE(drop->dropButton()->list()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return readRegister(port, 0) == 50; })) << qPrintable(errText);
    EXPECT_TRUE(waitUntil([&] { return list->activeList()->currentRow() == 2; }));

    // A value from elsewhere that no entry has clears the selection.
    ASSERT_TRUE(writeRegister(port, 0, 33));
    EXPECT_TRUE(waitUntil([&] { return list->activeList()->currentRow() == -1; }));
    ASSERT_TRUE(writeRegister(port, 0, 0));
    EXPECT_TRUE(waitUntil([&] { return list->activeList()->currentRow() == 0; }));
    host.shutDown();
}
