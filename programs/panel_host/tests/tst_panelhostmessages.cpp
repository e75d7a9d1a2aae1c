// The sample's "Node index" screen in the host's window: its button writes
// the node-index tag of the Modbus link, and a node the link does not have
// is reported in the message center over the screen.
#include "hostrun.h"
#include "inprocesshost.h"
#include "kcommandbutton.h"
#include "kmultistatebutton.h"
#include "messagecenter.h"
#include "messagecenteritemwidget.h"
#include "messagecenterlistwidget.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(PanelHostMessages, ANodeTheLinkLacksShowsInTheMessageCenterUntilANodeIsSelected)
{
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    HostOptions options;
    // Hosts under one root folder share the internal memory: start from node 0.
    options.writes = {{QStringLiteral("im_node"), QStringLiteral("0")}};
    InProcessHost host(sample.project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());

    for (const char *button : {"detailsButton", "nodeIndexButton"}) {
        auto *change = host.shown<KCommandButton>(button);
        ASSERT_NE(change, nullptr) << button;
        QTest::qWait(250);  // past the click delay of the last press
        QTest::mouseClick(change, Qt::LeftButton);
    }
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 11; })) << qPrintable(host.err());
    auto *node = host.shown<KMultiStateButton>("nodeButton");
    auto *center = host.window()->findChild<MessageCenter *>();
    ASSERT_TRUE(node && center);
    ASSERT_TRUE(waitUntil([&] { return node->currentControlState() == 0; })) << qPrintable(host.err());
    // Other services may report too (a data log backing up its full FRAM
    // left by an earlier run): only the node reports count here.
    const auto nodeReports = [&] {
        QList<MessageCenterItemWidget *> reports;
        MessageCenterListWidget *list = center->listWidget();
        for (int row = 0; row < list->count(); ++row) {
            auto *entry = qobject_cast<MessageCenterItemWidget *>(list->itemWidget(list->item(row)));
            if (entry && entry->message().startsWith(QStringLiteral("Node index\n")))
                reports << entry;
        }
        return reports;
    };
    EXPECT_TRUE(nodeReports().isEmpty());

    const auto press = [&](int expected) {
        QTest::qWait(250);
        QTest::mouseClick(node, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return node->currentControlState() == expected; })) << qPrintable(host.err());
    };
    press(1);
    press(2);
    const QString report = QStringLiteral("PLC1 has no node 2 (it has 2): it stays on node 1");
    ASSERT_TRUE(waitUntil([&] { return nodeReports().size() == 1; })) << qPrintable(host.err());
    EXPECT_EQ(nodeReports().first()->message(), QStringLiteral("Node index\n") + report);
    EXPECT_TRUE(host.err().contains(QStringLiteral("Node index: ") + report)) << qPrintable(host.err());
    // It slides up into the panel's lower right corner.
    EXPECT_TRUE(waitUntil([&] { return center->isVisible() && center->pos() == center->shownPosition(); }));
    EXPECT_EQ(center->geometry().bottom(), host.window()->height() - 1);
    EXPECT_TRUE(host.window()->rect().contains(center->geometry()));

    // Another screen opens under it.
    const auto onTop = [&] {
        QWidget *top = host.window()->childAt(center->geometry().center());
        return top && (top == center || center->isAncestorOf(top));
    };
    EXPECT_TRUE(onTop());
    const QList<QPair<const char *, int>> screens{{"backButton", 2}, {"nodeIndexButton", 11}};
    for (const auto &change : screens) {
        ASSERT_TRUE(host.click(change.first)) << change.first;
        ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == change.second; })) << qPrintable(host.err());
        EXPECT_TRUE(onTop()) << "on screen " << change.second;
    }
    node = host.shown<KMultiStateButton>("nodeButton");
    ASSERT_NE(node, nullptr);

    press(0);
    EXPECT_TRUE(waitUntil([&] { return nodeReports().isEmpty(); })) << "the report goes with the failure";
    host.shutDown();
}
