/*
 * Posts messages to the host's message center and checks both ways out of it: the printed signal
 * and the entries of a window. Each message belongs to the object that posted it, and removal goes
 * by that object. The window may be attached before or after the messages are posted.
 */
#include "hostmessagecenter.h"
#include "messagecenter.h"
#include "messagecenteritemwidget.h"
#include "messagecenterlistwidget.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The texts of the window's rows from top to bottom. The cast is unchecked, so each row must hold
// a MessageCenterItemWidget.
QStringList entries(const MessageCenter &window)
{
    QStringList texts;
    for (int row = 0; row < window.listWidget()->count(); ++row)
        texts << static_cast<MessageCenterItemWidget *>(
                     window.listWidget()->itemWidget(window.listWidget()->item(row)))->message();
    return texts;
}

} // namespace

TEST(HostMessageCenter, EveryMessageIsPrintedAndShownInTheWindow)
{
    HostMessageCenter center;
    MessageCenter window(QSize(400, 480), QSize(300, 100), MessageCenter::Above, QRect(0, 480, 800, 1),
                         qRgb(240, 240, 240));
    center.showIn(&window);
    QSignalSpy printed(&center, &HostMessageCenter::printed);
    QObject owner;

    center.postMessage(&owner, QStringLiteral("Debug"), QStringLiteral("USB not found."));
    ASSERT_EQ(printed.size(), 1);
    // The same title and text are joined by a colon for printing and by a line break in the
    // window.
    EXPECT_EQ(printed.first().first().toString(), QStringLiteral("Debug: USB not found."));
    EXPECT_EQ(entries(window), QStringList{QStringLiteral("Debug\nUSB not found.")});
    center.removeMessage(&owner);
    EXPECT_TRUE(entries(window).isEmpty());
}

TEST(HostMessageCenter, MessagesFromBeforeTheWindowShowOnceItIsThere)
{
    HostMessageCenter center;
    QObject first;
    QObject second;
    QObject withdrawn;
    center.postMessage(&first, QStringLiteral("A"), QStringLiteral("old"));
    center.postMessage(&second, QStringLiteral("B"), QStringLiteral("only"));
    center.postMessage(&withdrawn, QStringLiteral("C"), QStringLiteral("gone"));
    // A second message from the same object replaces its first but keeps its place, so A still
    // comes before B below.
    center.postMessage(&first, QStringLiteral("A"), QStringLiteral("latest"));
    // Withdrawn before there is a window, so it must not turn up when one is attached.
    center.removeMessage(&withdrawn);

    MessageCenter window(QSize(400, 480), QSize(300, 100), MessageCenter::Above, QRect(0, 480, 800, 1),
                         qRgb(240, 240, 240));
    center.showIn(&window);
    EXPECT_EQ(entries(window), QStringList({QStringLiteral("A\nlatest"), QStringLiteral("B\nonly")}));
}
