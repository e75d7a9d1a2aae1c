// The tags of the screen shown, in the host's window: what a tag that only
// one screen reads shows after the screen was left and the device changed
// or refused it; the PLC's register connected to "S>Change_screen" changes
// the screen.
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "knuminputdisplay.h"
#include "modbustestslave.h"
#include "returningslave.h"
#include "servicefactory.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The PLC asks for a screen in HR80.
constexpr int ScreenRequestRegister = 79;

// HR90, read by the display of screen 1 alone; the slave refuses it while
// its register 499 is not 0.
constexpr int ScreenOnlyRegister = 89;
constexpr int RefusalGate = 499;
constexpr quint16 Before = 71;
constexpr quint16 After = 99;

QJsonObject display(const char *name, const char *tag)
{
    return QJsonObject{{"class", "KNumInputDisplay"}, {"name", name}, {"geometry", QJsonArray{40, 40, 300, 60}},
                       {"properties", QJsonObject{{"type", "Display"}, {"totalDigits", 5}}},
                       {"tags", QJsonObject{{"tagID", tag}}}};
}

QJsonObject button(const char *name, int y, const QJsonObject &action)
{
    return QJsonObject{{"class", "KCommandButton"}, {"name", name}, {"geometry", QJsonArray{400, y, 200, 60}},
                       {"properties", QJsonObject{{"text0", name}, {"text1", name}}},
                       {"actions", QJsonObject{{"ClickAction", QJsonArray{action}}}}};
}

QJsonObject systemAction(const char *action, const QJsonObject &parameters)
{
    return QJsonObject{{"processor", "SystemKActionProcessor"}, {"action", action}, {"argument", "0"},
                       {"parameters", parameters}};
}

// Screen 1 shows the tag; screen 2, "Away", copies it by a macro into an
// internal word that it shows.
QJsonArray screens()
{
    const QJsonObject shown{{"id", 1}, {"name", "Shown"}, {"width", 800}, {"height", 480},
                            {"controls", QJsonArray{display("onlyShown", "screen_only"),
                                                    button("awayButton", 300, systemAction("ChangeScreen", {{"Screen Num", 2}}))}}};
    const QJsonObject away{{"id", 2}, {"name", "Away"}, {"width", 800}, {"height", 480},
                           {"controls", QJsonArray{display("copyShown", "copied"),
                                                   button("copyButton", 150, systemAction("RunMacro", {{"Macro Name", "CopyScreenOnly"}})),
                                                   button("backButton", 300, systemAction("ChangeScreen", {{"Screen Num", 1}}))}}};
    return QJsonArray{shown, away};
}

// Every text a display showed, once for each change, while it is looked at.
class ShownTexts
{
public:
    ShownTexts(InProcessHost &host, const char *name) : m_host(host), m_name(name) {}

    // Looks until `done` holds for the texts seen so far.
    bool lookUntil(const std::function<bool(const QStringList &)> &done, int timeoutMs = 20000)
    {
        return waitUntil([&] {
            look();
            return done(m_seen);
        }, timeoutMs);
    }
    QStringList seen() const { return m_seen; }

private:
    void look()
    {
        auto *shown = m_host.window()->findChild<KNumInputDisplay *>(m_name);
        if (!shown)
            return;
        shown->grab();
        const QString text = shown->displayText().trimmed();
        if (m_seen.isEmpty() || m_seen.last() != text)
            m_seen.append(text);
    }

    InProcessHost &m_host;
    const char *m_name;
    QStringList m_seen;
};

} // namespace

// The device changes or refuses the tag while its screen is away. Nothing
// the panel shows takes the value from before as the tag's: a macro that
// copies the tag on the other screen copies the new value or nothing, and
// the screen shown again shows the new value, or no value while refused.
TEST(PanelHostScreenTags, ATagReadByItsScreenAloneShowsOnlyWhatTheDeviceGave)
{
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "changed");
        ReturningSlave slave({QStringLiteral("HR:%1=%2").arg(ScreenOnlyRegister).arg(Before)},
                             {"--refuse-while", QStringLiteral("%1:%2").arg(ScreenOnlyRegister).arg(RefusalGate)});
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        const QJsonArray tags{deviceTag(1470, "screen_only", "HR90"),
                              QJsonObject{{"id", 1471}, {"name", "copied"}, {"link", 1}, {"type", 4}, {"address", "@1471"}}};
        SampleProject project(slave.port(), {}, {}, tags, screens());
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        QJsonArray macros = project.value("macros").toArray();
        macros.append(QJsonObject{{"name", "CopyScreenOnly"}, {"lua", "tag.__tag__1471 = tag.__tag__1470"}});
        ASSERT_TRUE(project.arriveAgain({{"macros", macros}})) << qPrintable(project.error());
        InProcessHost host(project);
        ASSERT_TRUE(host.start()) << qPrintable(host.err());
        const QString before = QString::number(Before);
        const QString after = QString::number(After);

        ShownTexts first(host, "onlyShown");
        ASSERT_TRUE(first.lookUntil([&](const QStringList &seen) { return seen.last() == before; }))
            << qPrintable(first.seen().join(' '));
        ASSERT_TRUE(host.clickTo("awayButton", 2));
        ASSERT_TRUE(refused ? slave.setRegisters(RefusalGate, {1}) : slave.setRegisters(ScreenOnlyRegister, {After}));

        ShownTexts copy(host, "copyShown");
        ASSERT_TRUE(host.click("copyButton"));
        const QString copied = refused ? QStringLiteral("0") : after;
        // The macro's read of the refused tag fails: the copy keeps its 0.
        copy.lookUntil([&](const QStringList &seen) { return seen.contains(copied) && !refused; }, refused ? 3000 : 20000);
        EXPECT_FALSE(copy.seen().contains(before)) << qPrintable(copy.seen().join(' '));
        EXPECT_EQ(copy.seen().last().toStdString(), copied.toStdString()) << qPrintable(copy.seen().join(' '));

        ASSERT_TRUE(host.clickTo("backButton", 1));
        ShownTexts again(host, "onlyShown");
        if (refused) {
            // Looked at until the link has read the tag again and found it refused.
            CommunicatorInterface *link = ServiceFactory::instance()->communicatorController()->getCommunicatorInterface(2);
            ASSERT_NE(link, nullptr);
            again.lookUntil([&](const QStringList &) { return !link->refusedAddresses(1).isEmpty(); });
            EXPECT_FALSE(link->refusedAddresses(1).isEmpty()) << "never refused";
            again.lookUntil([](const QStringList &) { return false; }, 500);
            // While refused the display shows no number at all.
            bool number = false;
            again.seen().last().toDouble(&number);
            EXPECT_EQ(again.seen().size(), 1) << qPrintable(again.seen().join(' '));
            EXPECT_FALSE(number) << qPrintable(again.seen().join(' '));
            ASSERT_TRUE(slave.setRegisters(ScreenOnlyRegister, {After}));
            ASSERT_TRUE(slave.setRegisters(RefusalGate, {0}));
        }
        // Answered, the device's value.
        again.lookUntil([&](const QStringList &seen) { return seen.last() == after; });
        EXPECT_EQ(again.seen().last().toStdString(), after.toStdString()) << qPrintable(again.seen().join(' '));
        EXPECT_FALSE(again.seen().contains(before)) << qPrintable(again.seen().join(' '));
        host.shutDown();
    }
}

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
