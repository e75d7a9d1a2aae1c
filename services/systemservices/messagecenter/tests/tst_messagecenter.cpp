/*
 * Drives the message center through its public calls and simulated clicks, on a clock moved by
 * hand. A test makes a center, posts messages under owner objects, advances the clock and then
 * reads the entries, the position and the timers' state. No timer of the center fires between two
 * advances, so limits are checked to the millisecond: still there at 5999, gone at 6000. Helpers
 * that record sounds or logged text are made before the action they observe.
 */
#include "messagecenter.h"
#include "messagecenteritemwidget.h"
#include "messagecenterlistwidget.h"
#include "messagecapture.h"
#include "recordingbuzzer.h"
#include "setclock.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Right edge at x = 99, bottom at y = 79.
const QRect Anchor(10, 20, 90, 60);
// With the anchor's right edge at 99, this puts the window at x = 99 - 200 = -101 for Above and
// Below.
constexpr int Width = 200;
// The height of a window with one entry: the entry and the frame.
constexpr int OneEntryHeight = 61 + 40;

// Holds what must outlive a center: the clock its timers refer to, and the owners whose addresses
// are its keys. The centers are locals of the test bodies, so they are destroyed first.
class MessageCenterTest : public ::testing::Test
{
protected:
    // The height of 300 is only a starting value, since the window is fitted to its entries. Tests
    // that need another limit pass `maximumHeight`.
    std::unique_ptr<MessageCenter> makeCenter(int edge = MessageCenter::Above, int maximumHeight = 480)
    {
        return std::make_unique<MessageCenter>(QSize(400, maximumHeight), QSize(Width, 300), edge, Anchor,
                                               qRgb(0x20, 0x40, 0x60), nullptr, &clock);
    }

    // Makes owners up to `index` on demand. Each is allocated separately, so its address stays the
    // same when the vector grows, and it lives until the test ends, so no address comes back as a
    // different owner.
    QObject *owner(int index)
    {
        while (int(owners.size()) <= index)
            owners.push_back(std::make_unique<QObject>());
        return owners[index].get();
    }

    // The row must exist and hold an entry widget: the cast is unchecked and callers use the
    // result without a null test. Row 0 is the newest entry.
    static MessageCenterItemWidget *entryWidget(const MessageCenter &center, int row)
    {
        QListWidget *list = center.listWidget();
        return static_cast<MessageCenterItemWidget *>(list->itemWidget(list->item(row)));
    }
    static QString entryText(const MessageCenter &center, int row) { return entryWidget(center, row)->message(); }
    static QColor entryColour(const MessageCenter &center, int row)
    {
        return center.listWidget()->item(row)->background().color();
    }

    // Posts and lets the slide finish.
    void postShown(MessageCenter &center, int ownerIndex, const QString &text)
    {
        // The countdown starts with the message, not at the end of the slide, so 5500 of the 6000
        // ms are left when this returns.
        center._showMessage(owner(ownerIndex), QStringLiteral("Title"), text);
        clock.advance(MessageCenter::AnimationSteps * MessageCenter::AnimationStepMs);
    }

    SetClock clock;
    std::vector<std::unique_ptr<QObject>> owners;
};

} // namespace

// The third message comes from the first owner again. It must change the text in place: the entry
// stays in row 1 below the later owner's and uses up no new colour.
TEST_F(MessageCenterTest, AnOwnersLaterMessageReplacesTheTextOfItsOneEntry)
{
    auto center = makeCenter();
    center->_showMessage(owner(0), QStringLiteral("Export"), QStringLiteral("starting"));
    center->_showMessage(owner(1), QStringLiteral("Recipe"), QStringLiteral("loaded"));
    center->_showMessage(owner(0), QStringLiteral("Export"), QStringLiteral("done!"));

    ASSERT_EQ(center->entryCount(), 2);
    EXPECT_EQ(entryText(*center, 0), QStringLiteral("Recipe\nloaded")) << "the later owner is on top";
    EXPECT_EQ(entryText(*center, 1), QStringLiteral("Export\ndone!"));
    EXPECT_EQ(entryColour(*center, 1), QColor(255, 255, 255)) << "an update keeps the entry's colour";
    EXPECT_EQ(entryColour(*center, 0), QColor(255, 255, 204));
}

// Eight entries for seven colours, so the last one must be white again, like the first.
TEST_F(MessageCenterTest, EntriesTakeTheSevenColoursInTurn)
{
    auto center = makeCenter();
    const QList<QColor> colours = {QColor(255, 255, 255), QColor(255, 255, 204), QColor(255, 204, 204),
                                   QColor(204, 255, 255), QColor(204, 204, 255), QColor(204, 255, 204),
                                   QColor(255, 204, 153), QColor(255, 255, 255)};
    for (int i = 0; i < colours.size(); ++i)
        center->_showMessage(owner(i), QStringLiteral("T"), QString::number(i));
    // New entries go on top, so message i ends in row 7 - i: the first in row 7, the eighth in row
    // 0.
    for (int i = 0; i < colours.size(); ++i)
        EXPECT_EQ(entryColour(*center, colours.size() - 1 - i), colours[i]) << i;
}

// The loop runs to 100 inclusive and so posts 101 messages. Owner 0's entry is the one dropped,
// which leaves owner 1 at the bottom.
TEST_F(MessageCenterTest, TheHundredAndFirstEntryDropsTheOldest)
{
    auto center = makeCenter();
    for (int i = 0; i <= MessageCenter::MaximumEntries; ++i)
        center->_showMessage(owner(i), QStringLiteral("Owner"), QString::number(i));

    ASSERT_EQ(center->entryCount(), MessageCenter::MaximumEntries);
    EXPECT_EQ(entryText(*center, 0), QStringLiteral("Owner\n100"));
    EXPECT_EQ(entryText(*center, MessageCenter::MaximumEntries - 1), QStringLiteral("Owner\n1"));

    // The first owner's entry is gone: its next message is a new entry on top.
    center->_showMessage(owner(0), QStringLiteral("Owner"), QStringLiteral("again"));
    // The list was full, so this new entry pushes out owner 1's and owner 2 becomes the last row.
    // Had the dropped owner's key been kept, the message would have been taken for an update of an
    // entry that is gone.
    EXPECT_EQ(center->entryCount(), MessageCenter::MaximumEntries);
    EXPECT_EQ(entryText(*center, 0), QStringLiteral("Owner\nagain"));
    EXPECT_EQ(entryText(*center, MessageCenter::MaximumEntries - 1), QStringLiteral("Owner\n2"));
}

TEST_F(MessageCenterTest, TheHeightFollowsTheEntriesUpToTheMaximum)
{
    // The height is 40 plus 61 for each entry, and only whole entries count. A maximum of 480
    // leaves 440 / 61 = 7 entries, so 467 even with 12 posted; 300 leaves 4, so 284. A maximum of
    // 20 has room for none, yet the window keeps its 40.
    const struct
    {
        int maximumHeight;
        int entries;
        int height;
    } cases[] = {{480, 0, 40}, {480, 1, 101}, {480, 7, 467}, {480, 8, 467}, {480, 12, 467}, {300, 4, 284}, {20, 3, 40}};
    for (const auto &c : cases) {
        auto center = makeCenter(MessageCenter::Above, c.maximumHeight);
        for (int i = 0; i < c.entries; ++i)
            center->_showMessage(owner(i), QStringLiteral("T"), QString::number(i));
        // With no entries no message has fitted the window, so the test asks for it.
        center->adjustSize();
        EXPECT_EQ(center->height(), c.height) << c.maximumHeight << " " << c.entries;
    }
}

TEST_F(MessageCenterTest, EntriesBeyondTheHeightScrollWithButtonsAndAPosition)
{
    auto center = makeCenter();
    // Nine entries where seven fit, so two are out of view.
    for (int i = 0; i < 9; ++i)
        postShown(*center, i, QString::number(i));
    MessageCenterListWidget *list = center->listWidget();
    EXPECT_TRUE(list->positionLabel()->isVisible());
    EXPECT_EQ(list->positionLabel()->text(), QStringLiteral("1/9"));
    EXPECT_FALSE(list->upButton()->isVisible()) << "at the top";
    ASSERT_TRUE(list->downButton()->isVisible());

    QTest::mouseClick(list->downButton(), Qt::LeftButton);
    // How far a click scrolls depends on the scroll bar's settings, so the test asks only that the
    // position changed.
    EXPECT_NE(list->positionLabel()->text(), QStringLiteral("1/9"));
    EXPECT_TRUE(list->upButton()->isVisible());

    // Owner 9 never posted, so the first pass removes nothing; the rest take out owners 8 to 2 and
    // leave two entries.
    for (int i = 9; i > 1; --i)
        center->removeMessage(owner(i));
    EXPECT_FALSE(list->positionLabel()->isVisible()) << "two entries fit";
    EXPECT_FALSE(list->downButton()->isVisible());
}

// The hidden position is on the side of the anchor opposite the shown one, so the slide crosses
// the anchor. For Above, y goes from 79 + 2 = 81 to 20 - 101 = -81; x stays at -101.
TEST_F(MessageCenterTest, TheWindowRestsOutsideTheAnchorAtItsEdge)
{
    const struct
    {
        int edge;
        QPoint shown;
        QPoint hidden;
    } cases[] = {
        {MessageCenter::Above, {99 - Width, 20 - OneEntryHeight}, {99 - Width, 79 + 2}},
        {MessageCenter::Below, {99 - Width, 79 + 1}, {99 - Width, 20 - OneEntryHeight}},
        {MessageCenter::RightOf, {100, 79 - OneEntryHeight}, {10 - Width, 79 - OneEntryHeight}},
        {MessageCenter::LeftOf, {10 - Width, 79 - OneEntryHeight}, {99 + 2, 79 - OneEntryHeight}},
    };
    for (const auto &c : cases) {
        auto center = makeCenter(c.edge);
        center->_showMessage(owner(0), QStringLiteral("T"), QStringLiteral("x"));
        EXPECT_EQ(center->shownPosition(), c.shown) << c.edge;
        EXPECT_EQ(center->hiddenPosition(), c.hidden) << c.edge;
        // The full slide, 5 steps of 100 ms.
        clock.advance(500);
        EXPECT_EQ(center->pos(), c.shown) << c.edge;
        center->instantHide();
        EXPECT_EQ(center->pos(), c.hidden) << c.edge;
        EXPECT_FALSE(center->isVisible());
    }
}

// 7 is none of the four edges. The window still gets a position, the origin, and a hidden one a
// full width to the left, but the first tick ends the slide.
TEST_F(MessageCenterTest, AnUnknownEdgeShowsAtTheOriginAndSaysSo)
{
    // Made before the center, so text logged from the constructor on is caught too.
    MessageCapture capture;
    auto center = makeCenter(7);
    center->_showMessage(owner(0), QStringLiteral("T"), QStringLiteral("x"));
    EXPECT_TRUE(capture.contains(QStringLiteral("WTF? Where should I be?")));
    EXPECT_EQ(center->shownPosition(), QPoint(0, 0));
    EXPECT_EQ(center->hiddenPosition(), QPoint(-Width, 0));
    clock.advance(100);
    EXPECT_FALSE(center->isAnimating()) << "nothing to slide along";
}

TEST_F(MessageCenterTest, AMessageSlidesInInFiveStepsOfAHundredMilliseconds)
{
    const struct
    {
        int edge;
        bool horizontal;
    } cases[] = {{MessageCenter::Above, false}, {MessageCenter::Below, false}, {MessageCenter::RightOf, true},
                 {MessageCenter::LeftOf, true}};
    for (const auto &c : cases) {
        auto center = makeCenter(c.edge);
        center->_showMessage(owner(0), QStringLiteral("T"), QStringLiteral("x"));
        const QPoint hidden = center->hiddenPosition();
        const QPoint shown = center->shownPosition();
        const int from = c.horizontal ? hidden.x() : hidden.y();
        const int to = c.horizontal ? shown.x() : shown.y();
        // Integer division drops the remainder, so the last step has to land on the target itself.
        // For Above the way is -162 and a step -32: four ticks lead from 81 to -47, and the fifth
        // goes to -81, not -79.
        const int step = (to - from) / 5;
        EXPECT_TRUE(center->isVisible());
        EXPECT_EQ(center->pos(), hidden) << c.edge;
        // One millisecond short of the first step; the loop's first pass adds the missing one.
        clock.advance(99);
        EXPECT_EQ(center->pos(), hidden) << c.edge;
        for (int tick = 1; tick < 5; ++tick) {
            clock.advance(tick == 1 ? 1 : 100);
            const int at = c.horizontal ? center->pos().x() : center->pos().y();
            EXPECT_EQ(at, from + tick * step) << c.edge << " tick " << tick;
        }
        EXPECT_TRUE(center->isAnimating());
        clock.advance(100);
        EXPECT_EQ(center->pos(), shown) << c.edge;
        EXPECT_FALSE(center->isAnimating());
    }
}

// Both sides of the limit are checked: visible at 5999 ms after the message, hidden at 6000.
TEST_F(MessageCenterTest, TheWindowHidesSixSecondsAfterItShowed)
{
    auto center = makeCenter();
    center->_showMessage(owner(0), QStringLiteral("T"), QStringLiteral("x"));
    clock.advance(5999);
    EXPECT_TRUE(center->isVisible());
    EXPECT_EQ(center->pos(), center->shownPosition());
    clock.advance(1);
    EXPECT_FALSE(center->isVisible());
    EXPECT_EQ(center->pos(), center->hiddenPosition());
    EXPECT_EQ(center->entryCount(), 1) << "hiding keeps the entries";

    // A message to a hidden window slides it in again.
    center->_showMessage(owner(0), QStringLiteral("T"), QStringLiteral("y"));
    EXPECT_TRUE(center->isAnimating());
    EXPECT_EQ(center->entryCount(), 1);
}

// The first countdown has 6000 - 500 - 4000 = 1500 ms left when the second message comes. Still
// being visible 5999 ms later proves that it began anew.
TEST_F(MessageCenterTest, AMessageToTheShownWindowRestartsTheCountdownWithoutMovingIt)
{
    auto center = makeCenter();
    postShown(*center, 0, QStringLiteral("one"));
    clock.advance(4000);
    center->_showMessage(owner(0), QStringLiteral("T"), QStringLiteral("two"));
    EXPECT_FALSE(center->isAnimating());
    EXPECT_EQ(center->pos(), center->shownPosition());
    clock.advance(5999);
    EXPECT_TRUE(center->isVisible());
    clock.advance(1);
    EXPECT_FALSE(center->isVisible());
}

TEST_F(MessageCenterTest, ScrollingKeepsTheWindowUp)
{
    auto center = makeCenter();
    for (int i = 0; i < 9; ++i)
        postShown(*center, i, QString::number(i));
    MessageCenterListWidget *list = center->listWidget();

    // 4500 ms after the last message, so without a restart the window would hide 1500 ms after the
    // click.
    clock.advance(4000);
    QTest::mouseClick(list->downButton(), Qt::LeftButton);
    clock.advance(5999);
    EXPECT_TRUE(center->isVisible()) << "a scroll restarts the countdown";
    clock.advance(1);
    EXPECT_FALSE(center->isVisible());
}

// The window lies over the screen's controls: a touch on an entry's text,
// on the list or on the window below the strip dismisses it at once.
TEST_F(MessageCenterTest, ATouchOnTheWindowOrAnEntryDismissesItAtOnce)
{
    enum Place { EntryText, EntryWidget, ListFrame, BelowTheStrip };
    for (const Place place : {EntryText, EntryWidget, ListFrame, BelowTheStrip}) {
        SCOPED_TRACE(place);
        auto center = makeCenter();
        // Two entries make the window 40 + 2 * 61 = 162 high, so the click at height - 2 is at y =
        // 160, far below the 24 pixel strip.
        postShown(*center, 0, QStringLiteral("zero"));
        postShown(*center, 1, QStringLiteral("one"));
        MessageCenterListWidget *list = center->listWidget();
        MessageCenterItemWidget *entry = entryWidget(*center, 0);
        switch (place) {
        case EntryText:
            QTest::mouseClick(entry->findChild<QLabel *>(QStringLiteral("label_msg")), Qt::LeftButton);
            break;
        case EntryWidget:
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->item(0)).center());
            break;
        case ListFrame:
            // x = 0 lies on the list's own frame, outside its viewport.
            QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(0, list->height() / 2));
            break;
        case BelowTheStrip:
            QTest::mouseClick(center.get(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(center->width() / 2, center->height() - 2));
            break;
        }
        EXPECT_FALSE(center->isVisible());
        EXPECT_EQ(center->pos(), center->hiddenPosition());
        EXPECT_FALSE(center->isAutoHideRunning());
        EXPECT_EQ(center->entryCount(), 2) << "dismissed, not removed";
    }
}

TEST_F(MessageCenterTest, TheRemoveButtonBeepsAndRemovesItsEntry)
{
    RecordingBuzzer buzzer;
    auto center = makeCenter();
    postShown(*center, 0, QStringLiteral("old"));
    postShown(*center, 1, QStringLiteral("new"));

    // Row 1 is the older entry, so removing it shows that the button acts on its own row and not
    // on the top one.
    QTest::mouseClick(entryWidget(*center, 1)->findChild<QPushButton *>(QStringLiteral("pushButton_remove")),
                      Qt::LeftButton);
    // Comparing the whole list also proves that one click beeps just once.
    EXPECT_EQ(buzzer.sounds, QList<int>{4});
    ASSERT_EQ(center->entryCount(), 1);
    EXPECT_EQ(entryText(*center, 0), QStringLiteral("Title\nnew"));
    // The window shrinks from 162 to 101 and moves to the shown position worked out for the new
    // height.
    EXPECT_EQ(center->height(), OneEntryHeight);
    EXPECT_EQ(center->pos(), center->shownPosition());

    // The removed owner's next message is a new entry.
    center->_showMessage(owner(0), QStringLiteral("Title"), QStringLiteral("back"));
    EXPECT_EQ(center->entryCount(), 2);
}

// An owner that never posted is ignored. Once the last entry goes, the window is parked at once,
// with no advance of the clock.
TEST_F(MessageCenterTest, RemovingTheLastEntryParksTheWindowHidden)
{
    auto center = makeCenter();
    postShown(*center, 0, QStringLiteral("x"));
    center->removeMessage(owner(5));
    EXPECT_EQ(center->entryCount(), 1) << "an owner without an entry removes nothing";
    center->removeMessage(owner(0));
    EXPECT_EQ(center->entryCount(), 0);
    EXPECT_EQ(center->pos(), center->hiddenPosition());
}

TEST_F(MessageCenterTest, ThePressedTopStripShowsOrHidesTheWindow)
{
    auto center = makeCenter();
    // At the hidden position with an empty list the toggle does nothing.
    center->toggleShowHide();
    EXPECT_FALSE(center->isVisible()) << "nothing to show";
    EXPECT_EQ(center->pos(), center->hiddenPosition());

    postShown(*center, 0, QStringLiteral("x"));
    // y = 10 is inside the 24 pixel strip, so this press toggles the window.
    QTest::mouseClick(center.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    EXPECT_EQ(center->pos(), center->hiddenPosition());
    EXPECT_FALSE(center->isVisible());
    // Unlike a message, the toggle does not slide: the window is at its shown position before the
    // clock moves, with the countdown running.
    center->toggleShowHide();
    EXPECT_EQ(center->pos(), center->shownPosition());
    EXPECT_TRUE(center->isAutoHideRunning());
}

TEST_F(MessageCenterTest, TheWindowTakesTheHostsColourWithTheTextInverted)
{
    auto center = makeCenter();
    postShown(*center, 0, QStringLiteral("x"));
    EXPECT_EQ(center->palette().color(QPalette::Window), QColor(0x20, 0x40, 0x60));
    // Each channel is 0xff minus the window's: 0xff - 0x20 = 0xdf, 0xff - 0x40 = 0xbf, 0xff - 0x60
    // = 0x9f.
    EXPECT_EQ(center->palette().color(QPalette::WindowText), QColor(0xdf, 0xbf, 0x9f));

    const QImage image = center->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::gray)) << "a grey frame along the edges";
    // Five pixels down is past the frame line but still in the strip above the list, so the
    // window's own colour shows.
    EXPECT_EQ(QColor(image.pixel(Width / 2, 5)), QColor(0x20, 0x40, 0x60));
}
