// The tags of the screen shown, in the host's window: the PLC's register
// connected to "S>Change_screen" changes the screen.
#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The PLC asks for a screen in HR80.
constexpr int ScreenRequestRegister = 79;

} // namespace

// The PLC asks for a screen, waits for the panel to clear its request and
// asks again at once: for the same screen once the operator has left it,
// or for another. Each request shows its screen and is cleared, whatever
// word the register is.
TEST(PanelHostScreenTags, EveryScreenThePlcAsksForIsShownAndItsRequestCleared)
{
    struct Step
    {
        // 0: the operator presses "overviewButton" of the Details screen.
        int request;
        int shown;
    };
    const Step steps[] = {{2, 2}, {0, 1}, {2, 2}, {3, 3}, {1, 1}, {2, 2}, {0, 1}, {2, 2}};
    for (int type : {3, 4, 5, 6}) {
        SCOPED_TRACE(QStringLiteral("tag type %1").arg(type).toStdString());
        ModbusTestSlave slave;
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        SampleProject project(slave.port(), {}, {}, QJsonArray{deviceTag(1460, "screen_request", "HR80", type)}, {},
                              QJsonObject{{"S>Change_screen", "screen_request"}});
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        InProcessHost host(project);
        ASSERT_TRUE(host.start()) << qPrintable(host.err());
        ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 1; }));
        for (const Step &step : steps) {
            if (step.request == 0) {
                ASSERT_TRUE(host.clickTo("overviewButton", step.shown));
                continue;
            }
            ASSERT_TRUE(slave.writeRegister(ScreenRequestRegister, quint16(step.request)));
            ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == step.shown; }, 20000))
                << "asked for " << step.request << ", showing " << host.currentScreen();
            ASSERT_TRUE(waitUntil([&] { return slave.readRegister(ScreenRequestRegister) == 0; }, 20000))
                << "the request for " << step.request << " was not cleared";
        }
        host.shutDown();
    }
}
