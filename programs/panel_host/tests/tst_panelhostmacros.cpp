// The sample's "Macros" screen in the host's window: its buttons run and
// stop macros on the runners, which read the libmodbus test slave and
// write the internal memory.
#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"
#include "waituntil.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

TEST(PanelHostMacros, TheMacroButtonsRunAndStopMacros)
{
    ModbusTestSlave slave({"HR:0=1200,34"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    options.watchedTags = QStringList{QStringLiteral("im_w0")};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    // The watched values of @0 in order.
    const auto values = [&] {
        QStringList seen;
        for (const QString &line : host.out().split('\n', Qt::SkipEmptyParts))
            seen << line.section(' ', 2);
        return seen;
    };

    ASSERT_TRUE(host.click("detailsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
    ASSERT_TRUE(host.click("macrosButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 13; }));

    ASSERT_TRUE(host.click("addButton"));
    ASSERT_TRUE(waitUntil([&] { return values().endsWith(QStringLiteral("1234")); }))
        << qPrintable(values().join(' ') + "\n" + host.err());

    ASSERT_TRUE(host.click("countButton"));
    ASSERT_TRUE(waitUntil([&] { return values().endsWith(QStringLiteral("1236")); }, 3000))
        << qPrintable(values().join(' '));
    ASSERT_TRUE(host.click("stopCountButton"));
    QTest::qWait(50);
    const int stoppedAt = values().size();
    QTest::qWait(1200);
    EXPECT_EQ(values().size(), stoppedAt) << qPrintable(values().join(' '));
    host.shutDown();
}
