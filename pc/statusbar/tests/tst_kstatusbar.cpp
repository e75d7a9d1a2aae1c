/*
 * Builds whole status bars and checks which items they hold, where these stand and how they react
 * to time and clicks. The fixture makes a bar with its properties already set, then reduces the
 * widgets found on it to an ordered list of names that a test can compare. Time comes from a
 * SteppedClock that the tests set and advance by hand, so the expected texts are fixed. The
 * parameterized suites repeat one check over several colours, edges and panel sizes.
 */
#include "clock.h"
#include "clocklabels.h"
#include "devicelabels.h"
#include "khost.h"
#include "kstatusbar.h"
#include "messagecenter.h"
#include "panellabels.h"
#include "portlabel.h"
#include "statusbartesting.h"

#include <QBoxLayout>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The wall time each test starts with; the expected date and time texts of the tests that don't
// set their own follow from it.
const QDateTime Noon(QDate(2026, 12, 19), QTime(12, 34));

class StatusBarTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The bar and the host's settings are shared by the whole process, so a test that disables
        // painting would otherwise affect the next one. TearDown runs before the fixture's members
        // are destroyed, so the clock still exists while the bar and its timers are deleted.
        KStatusBar::removeInstance();
        KHost::setDisablePaint(false);
        KHost::setMainWindow(nullptr);
    }

    // Properties take effect only at a build, so they are set before setupBar. The caller does not
    // own the result, which stays usable until the next initInstance or removeInstance.
    KStatusBar *bar(QSize panel, const QList<QPair<QString, int>> &properties = {})
    {
        KStatusBar *made = KStatusBar::initInstance(panel);
        for (const auto &property : properties)
            made->setBarProperty(property.first, property.second);
        made->setupBar();
        return made;
    }

    // The item widgets of the bar, left to right or top to bottom.
    static QList<QWidget *> items(KStatusBar *bar)
    {
        // Direct children only, so a widget nested inside an item is not counted as an item. The
        // layout is no widget and is left out as well.
        QList<QWidget *> found = bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // The direction is read from the bar's shape: 32 x 480 is sorted by y, 800 x 24 by x.
        // Sorting by the centres makes the result independent of the order in which the items were
        // created.
        const bool vertical = bar->width() < bar->height();
        std::sort(found.begin(), found.end(), [vertical](QWidget *a, QWidget *b) {
            return vertical ? a->geometry().center().y() < b->geometry().center().y()
                            : a->geometry().center().x() < b->geometry().center().x();
        });
        return found;
    }

    // Names an item by its type. The device labels put their device in front, giving "USBIO" or
    // "USBVolume" like the property names, and the lamps fall through to their object name, such
    // as "_port_notify_COM1".
    static QString kindOf(QWidget *item)
    {
        if (qobject_cast<DateLabel *>(item))
            return "date";
        if (qobject_cast<TimeLabel *>(item))
            return "time";
        if (qobject_cast<AlarmLabel *>(item))
            return "alarm";
        if (qobject_cast<QToolButton *>(item))
            return "R";
        if (qobject_cast<BacklightLabel *>(item))
            return "backlight";
        if (qobject_cast<BatteryLabel *>(item))
            return "battery";
        if (qobject_cast<BuzzerLabel *>(item))
            return "buzzer";
        if (auto *device = qobject_cast<DeviceLabel *>(item))
            return device->device() + "IO";
        if (auto *volume = qobject_cast<DeviceVolumeLabel *>(item))
            return volume->device() + "Volume";
        return item->objectName();
    }

    static QStringList kinds(KStatusBar *bar)
    {
        QStringList names;
        for (QWidget *item : items(bar))
            names << kindOf(item);
        return names;
    }

    // A member of the fixture, so it is in place before a test body creates a bar with its timers.
    SteppedClock clock{Noon};
};

TEST_F(StatusBarTest, AFreshBarOnAWidePanelIsABlackStripAlongTheBottomWithTheDateAndTimeOnly)
{
    KStatusBar *made = bar({800, 480});
    EXPECT_EQ(made->objectName(), "StatusBar");
    EXPECT_EQ(made->windowTitle(), "StatusBar");
    // The strip is 24 thick, so on a panel 480 high its top is at 480 - 24 = 456.
    EXPECT_EQ(made->geometry(), QRect(0, 456, 800, 24));
    EXPECT_EQ(made->minimumSize(), QSize(800, 24));
    EXPECT_EQ(made->maximumSize(), QSize(800, 24));
    EXPECT_EQ(made->palette().color(QPalette::Window), QColor(Qt::black));
    // A palette holds separate colours for each state, so the text colour must also be right while
    // the window is not the active one.
    EXPECT_EQ(made->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(made->autoFillBackground());
    // No property was set, so this also fixes that the date and time are on by default.
    EXPECT_EQ(kinds(made), QStringList({"date", "time"}));
    EXPECT_TRUE(made->portList().isEmpty());
    EXPECT_EQ(made->refreshList().size(), 2);
    EXPECT_EQ(made->batteryLabel(), nullptr);
    EXPECT_EQ(made->ramButton(), nullptr);

    const QList<QWidget *> shown = items(made);
    EXPECT_EQ(static_cast<QLabel *>(shown[0])->text(), "2026/12/19");
    EXPECT_EQ(static_cast<QLabel *>(shown[1])->text(), "12:34");
    // After twelve empty cells of 50, the date and the time take the first
    // two cells of 66 of the last section.
    made->layout()->activate();
    // A cell of 66 from x 600 covers 600 to 665, and QRect::center() halves the sum of both ends
    // in whole numbers: 632. The next cell, 666 to 731, gives 698.
    EXPECT_EQ(shown[0]->geometry().center().x(), 600 + 32);
    EXPECT_EQ(shown[1]->geometry().center().x(), 666 + 32);
    for (QWidget *item : shown)
        EXPECT_EQ(item->palette().color(QPalette::WindowText), QColor(Qt::white));
}

struct Background
{
    // Unsigned, because 0xFFFFFFFF does not fit an int in a braced initializer; the test casts it
    // where the property wants an int, and opaque white becomes -1.
    quint32 colour;
    const char *iconSet;
    QRgb text;
};

class StatusBarBackground : public StatusBarTest, public ::testing::WithParamInterface<Background>
{
};

TEST_P(StatusBarBackground, OnlyOpaqueWhiteTakesTheWhiteSetAndTextIsTheInverseColour)
{
    const Background background = GetParam();
    EXPECT_EQ(KStatusBar::determineSubDir(int(background.colour)), background.iconSet);
    KStatusBar *made = bar({800, 480}, {{"BackGroundColor", int(background.colour)}, {"Buzzer", 1}});
    EXPECT_EQ(made->palette().color(QPalette::Window).rgba(), background.colour);
    EXPECT_EQ(made->palette().color(QPalette::Disabled, QPalette::WindowText).rgba(), background.text);
    auto *buzzer = made->findChild<BuzzerLabel *>();
    ASSERT_TRUE(buzzer);
    EXPECT_EQ(buzzer->iconSet(), background.iconSet);
    EXPECT_TRUE(showsPicture(buzzer, QString(":/images/%1/buzzer-off.png").arg(background.iconSet)));
}

// The second row is white with an alpha one step below opaque, which already leads to the black
// set. The inverse is taken per channel and leaves alpha alone: 0x12, 0x34, 0x56 become 0xED,
// 0xCB, 0xA9, and 0xFEFFFFFF becomes 0xFE000000.
INSTANTIATE_TEST_SUITE_P(Colours, StatusBarBackground,
                         ::testing::Values(Background{0xFFFFFFFF, "white", 0xFF000000},
                                           Background{0xFEFFFFFF, "black", 0xFE000000},
                                           Background{0xFF000000, "black", 0xFFFFFFFF},
                                           Background{0xFF123456, "black", 0xFFEDCBA9}));

struct Placement
{
    int position;
    QRect geometry;
    QBoxLayout::Direction direction;
    int items;
};

class StatusBarPlacement : public StatusBarTest, public ::testing::WithParamInterface<Placement>
{
};

TEST_P(StatusBarPlacement, ThePositionChoosesTheEdgeAndTheDirection)
{
    const Placement placement = GetParam();
    KStatusBar *made = bar({800, 480}, {{"Position", placement.position}});
    EXPECT_EQ(made->geometry(), placement.geometry);
    EXPECT_EQ(made->size(), placement.geometry.size());
    auto *layout = qobject_cast<QBoxLayout *>(made->layout());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->direction(), placement.direction);
    EXPECT_EQ(items(made).size(), placement.items);
}

// On the right edge the bar starts at 800 - 32 = 768. The values 4 and -1 lie outside the Position
// enum: the strip then stands along the bottom but holds no items, which is why the item count is
// part of each row.
INSTANTIATE_TEST_SUITE_P(Edges, StatusBarPlacement,
                         ::testing::Values(Placement{0, {0, 456, 800, 24}, QBoxLayout::LeftToRight, 2},
                                           Placement{1, {0, 0, 800, 24}, QBoxLayout::LeftToRight, 2},
                                           Placement{2, {0, 0, 32, 480}, QBoxLayout::TopToBottom, 2},
                                           Placement{3, {768, 0, 32, 480}, QBoxLayout::TopToBottom, 2},
                                           Placement{4, {0, 456, 800, 24}, QBoxLayout::LeftToRight, 0},
                                           Placement{-1, {0, 456, 800, 24}, QBoxLayout::LeftToRight, 0}));

// On a bar 480 long the time comes before the date, and the date is written without its year.
TEST_F(StatusBarTest, DownTheLeftEdgeTheDateIsShortAndTheTextRunsTurned)
{
    clock.setWallTime(QDateTime(QDate(2026, 3, 7), QTime(9, 5)));
    KStatusBar *made = bar({800, 480}, {{"Position", 2}});
    const QList<QWidget *> shown = items(made);
    ASSERT_EQ(kinds(made), QStringList({"time", "date"}));
    auto *time = static_cast<StatusLabel *>(shown[0]);
    auto *date = static_cast<StatusLabel *>(shown[1]);
    EXPECT_EQ(date->text(), "03/07");
    EXPECT_EQ(time->text(), "09:05");
    EXPECT_EQ(date->orientation(), BAR_VERTICAL);

    QLabel plain("09:05");
    // An ordinary label supplies the width of the unturned text, which the turned label must ask
    // for as its height.
    EXPECT_EQ(time->sizeHint(), QSize(QFontMetrics(time->font()).height(), plain.sizeHint().width()));

    // The text's ink stands taller than it is wide.
    time->resize(time->sizeHint());
    const QImage painted = time->grab().toImage();
    QRect ink;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            // The default bar writes white on black, so bright pixels belong to the text. Uniting
            // them one by one grows the null rectangle into the box around the ink.
            if (qGray(painted.pixel(x, y)) > 128 && qAlpha(painted.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), ink.width());
}

// 480 x 272 is 130560, exactly LargePanelArea, and only a larger area counts as large. Com3 and
// both SD items are therefore missing although they are switched on.
TEST_F(StatusBarTest, APanelOfExactly480By272IsSmallAndShowsTimeBeforeDate)
{
    const QList<QPair<QString, int>> everything = {
        {"Com1", 1}, {"Com2", 1}, {"Com3", 1}, {"Eth", 1}, {"USBIO", 1}, {"USBVolume", 1},
        {"SDIO", 1}, {"SDVolume", 1}, {"BackLight", 1}, {"BatteryVolume", 1}, {"Buzzer", 1},
        {"RAM", 1}, {"Alarm", 1}};
    KStatusBar *made = bar({480, 272}, everything);
    EXPECT_EQ(kinds(made), QStringList({"_port_notify_COM1", "_port_notify_COM2", "_port_notify_ETH", "USBIO",
                                        "USBVolume", "backlight", "battery", "buzzer", "R", "alarm",
                                        "time"}));
    EXPECT_EQ(made->portList().size(), 3);
    EXPECT_NE(made->batteryLabel(), nullptr);

    made->setBarProperty("Alarm", 0);
    made->setupBar();
    // The first nine items are the lamps, the USB items and the panel icons, so index 9 begins the
    // clock section. It has two cells here: with the alarm off, the time moves up and the date
    // gets the second one.
    EXPECT_EQ(kinds(made).mid(9), QStringList({"time", "date"}));
}

struct ClockSection
{
    QSize panel;
    int position;
    QStringList shown;
};

class StatusBarClockSection : public StatusBarTest, public ::testing::WithParamInterface<ClockSection>
{
};

TEST_P(StatusBarClockSection, TheBarLengthDecidesHowManyOfAlarmDateAndTimeShow)
{
    const ClockSection section = GetParam();
    KStatusBar *made = bar(section.panel, {{"Position", section.position}, {"Alarm", 1}});
    EXPECT_EQ(kinds(made), section.shown);
}

// What counts is the length along the bar, not the panel's size. 800 x 480 has three cells along
// the bottom but two down the side, where the length is 480; 272 leaves one. When cells run short
// the alarm goes first, then the time, and the date is dropped first.
INSTANTIATE_TEST_SUITE_P(
    Lengths, StatusBarClockSection,
    ::testing::Values(ClockSection{{800, 480}, 0, {"alarm", "date", "time"}},
                      ClockSection{{800, 480}, 3, {"alarm", "time"}},
                      ClockSection{{480, 272}, 0, {"alarm", "time"}},
                      ClockSection{{480, 272}, 2, {"alarm"}},
                      ClockSection{{1024, 600}, 1, {"alarm", "date", "time"}},
                      ClockSection{{1024, 600}, 2, {"alarm", "date", "time"}}));

struct LinkCells
{
    QSize panel;
    int cell;
};

class StatusBarLinkCells : public StatusBarTest, public ::testing::WithParamInterface<LinkCells>
{
};

// The date and time are switched off so that only the two items under test remain. A cell is a
// sixteenth of the panel's width: 50 for 800, 30 for 480 and 80 for 1280.
TEST_P(StatusBarLinkCells, ALampThatIsOffLeavesItsCellToTheNextAndASpacerTakesTheRest)
{
    const LinkCells cells = GetParam();
    KStatusBar *made = bar(cells.panel, {{"Com2", 1}, {"USBIO", 1}, {"SystemDate", 0}, {"SystemTime", 0}});
    made->layout()->activate();
    const QList<QWidget *> shown = items(made);
    ASSERT_EQ(kinds(made), QStringList({"_port_notify_COM2", "USBIO"}));
    // Com1 is off, so Com2 stands in the first cell, centred: (50 - 24) / 2 = 13 on the 800 wide
    // panel.
    EXPECT_EQ(shown[0]->geometry(), QRect((cells.cell - 24) / 2, 0, 24, 24));
    // Com1 and Com3 or Eth stay empty: the storage section starts after the
    // links' whole section.
    const int linkCells = cells.panel.width() * cells.panel.height() > 130560 ? 4 : 3;
    // On 800 x 480 this is 4 * 50 + 13 = 213, and on 480 x 272, with three link cells, 3 * 30 + 3
    // = 93.
    EXPECT_EQ(shown[1]->geometry(), QRect(linkCells * cells.cell + (cells.cell - 24) / 2, 0, 24, 24));
}

INSTANTIATE_TEST_SUITE_P(Panels, StatusBarLinkCells,
                         ::testing::Values(LinkCells{{800, 480}, 50}, LinkCells{{480, 272}, 30},
                                           LinkCells{{1280, 800}, 80}));

struct PanelEdge
{
    QSize panel;
    int position;
};

class StatusBarTexts : public StatusBarTest, public ::testing::WithParamInterface<PanelEdge>
{
};

// The items' boxes along the bar: where one ends the next may begin, and
// every text fits the box it was given.
TEST_P(StatusBarTexts, NoItemReachesIntoItsNeighbourAndEveryTextFitsItsBox)
{
    clock.setWallTime(QDateTime(QDate(2026, 12, 29), QTime(20, 8)));
    const PanelEdge edge = GetParam();
    KStatusBar *made = KStatusBar::initInstance(edge.panel);
    // A panel's font, larger than a desktop's.
    QFont large = made->font();
    // The font must be set before setupBar, because a StatusLabel takes its line height from the
    // font it has in its constructor. That is why this test does not use the fixture's bar()
    // helper.
    large.setPixelSize(18);
    made->setFont(large);
    for (const char *item : {"Com1", "Com2", "Eth", "USBIO", "BackLight", "RAM"})
        made->setBarProperty(item, 1);
    made->setBarProperty("Position", edge.position);
    made->setupBar();
    made->layout()->activate();
    const QList<QWidget *> shown = items(made);
    ASSERT_GE(shown.size(), 2);
    const bool vertical = edge.position == 2 || edge.position == 3;
    // The items come sorted along the bar, so each one is compared with the one before it.
    for (int i = 1; i < shown.size(); ++i) {
        const QRect before = shown[i - 1]->geometry();
        const QRect after = shown[i]->geometry();
        EXPECT_FALSE(before.intersects(after)) << kindOf(shown[i - 1]).toStdString() << " "
                                               << kindOf(shown[i]).toStdString();
    }
    int texts = 0;
    for (QWidget *item : shown) {
        auto *label = qobject_cast<StatusLabel *>(item);
        if (!label || label->text().isEmpty())
            continue;
        ++texts;
        const int length = vertical ? label->height() : label->width();
        // textFont() stops shrinking at MinimumTextPixels, so this fails for a cell that is too
        // short even for the smallest font.
        EXPECT_LE(QFontMetrics(label->textFont()).horizontalAdvance(label->text()), length)
            << label->text().toStdString();
    }
    // Without this the test would pass on a bar whose items have no text at all.
    EXPECT_GE(texts, 1);
}

INSTANTIATE_TEST_SUITE_P(Panels, StatusBarTexts,
                         ::testing::Values(PanelEdge{{480, 272}, 0}, PanelEdge{{480, 272}, 1}, PanelEdge{{640, 480}, 0},
                                           PanelEdge{{800, 480}, 0}, PanelEdge{{800, 480}, 1}, PanelEdge{{800, 480}, 2},
                                           PanelEdge{{800, 600}, 0}, PanelEdge{{1024, 600}, 0},
                                           PanelEdge{{1024, 600}, 3}, PanelEdge{{1024, 768}, 0},
                                           PanelEdge{{1280, 800}, 0}, PanelEdge{{1280, 800}, 2}));

TEST_F(StatusBarTest, OnlyTheKeysGivenExactlyAreProperties)
{
    KStatusBar *made = KStatusBar::initInstance({800, 480});
    // Thirteen items from Com1 to Alarm, then SystemDate, SystemTime, Position and
    // BackGroundColor.
    EXPECT_EQ(KStatusBar::propertyNames().size(), 17);
    // Case and trailing blanks count, so neither of these spellings may reach "Com1".
    made->setBarProperty("com1", 1);
    made->setBarProperty("Com1 ", 1);
    made->setBarProperty("Nothing", 1);
    EXPECT_EQ(made->barProperty("Com1"), 0);
    EXPECT_EQ(made->barProperty("Nothing"), 0);
    made->setBarProperty("Com1", 1);
    EXPECT_EQ(made->barProperty("Com1"), 1);
    // Nothing shows before the next build.
    EXPECT_TRUE(made->portList().isEmpty());
    made->setupBar();
    EXPECT_EQ(made->portList().size(), 1);
}

TEST_F(StatusBarTest, EachBuildDeletesTheItemsOfTheOneBefore)
{
    KStatusBar *made = bar({800, 480}, {{"Eth", 1}, {"BatteryVolume", 1}, {"RAM", 1}});
    CountingLink link;
    // A QPointer turns null when its object is destroyed, so the checks after the next build prove
    // that the old items are deleted at once and not merely dropped from the lists.
    QPointer<PortLabel> lamp = made->portList().value(0);
    ASSERT_TRUE(lamp);
    lamp->setCommunicator(&link);
    QPointer<QToolButton> ram = made->ramButton();
    ASSERT_TRUE(ram);
    EXPECT_EQ(ram->text(), "R");
    EXPECT_EQ(ram->size(), QSize(24, 24));

    made->setupBar();
    EXPECT_TRUE(lamp.isNull());
    EXPECT_TRUE(ram.isNull());
    ASSERT_EQ(made->portList().size(), 1);
    // The new lamp starts without a link: whoever builds the bar must hand out the links again
    // after each setupBar.
    EXPECT_EQ(made->portList()[0]->communicator(), nullptr);
    // The lamp, the battery, the memory button, the date and the time; leftovers of the first
    // build would raise the count.
    EXPECT_EQ(items(made).size(), 5);

    made->clearBar();
    EXPECT_TRUE(made->portList().isEmpty());
    EXPECT_TRUE(made->refreshList().isEmpty());
    EXPECT_EQ(made->batteryLabel(), nullptr);
    EXPECT_EQ(made->layout(), nullptr);
    // children() also covers objects that are no widgets, such as the layout.
    EXPECT_TRUE(made->children().isEmpty());
}

TEST_F(StatusBarTest, TheInstanceIsReplacedAndRemoved)
{
    QPointer<KStatusBar> first = KStatusBar::initInstance({800, 480});
    EXPECT_EQ(KStatusBar::getInstance(), first);
    EXPECT_EQ(first->parent(), nullptr);
    KStatusBar *second = KStatusBar::initInstance({480, 272});
    // The second initInstance has deleted the first bar, so pointers kept from before a
    // replacement are no longer usable.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(KStatusBar::getInstance(), second);
    KStatusBar::removeInstance();
    EXPECT_EQ(KStatusBar::getInstance(), nullptr);
}

TEST_F(StatusBarTest, TheClockTicksEverySecondUnlessPaintingIsDisabled)
{
    KStatusBar *made = bar({800, 480}, {{"Eth", 1}});
    CountingLink link;
    PortLabel *lamp = made->portList()[0];
    lamp->setCommunicator(&link);
    const QList<QWidget *> shown = items(made);
    auto *date = static_cast<QLabel *>(shown[1]);
    auto *time = static_cast<QLabel *>(shown[2]);

    KHost::setDisablePaint(true);
    clock.setWallTime(QDateTime(QDate(2026, 12, 20), QTime(7, 8)));
    // Four steps of 500 ms pass two ticks of the bar and several looks of the lamp, and the
    // counter moves each time, so only the disabled painting can explain that nothing changes.
    for (int step = 0; step < 4; ++step) {
        ++link.ioCount;
        clock.advance(500);
    }
    EXPECT_EQ(date->text(), "2026/12/19");
    EXPECT_EQ(time->text(), "12:34");
    // The bar's clock stands still too, not just the labels. The lamp returns before it reads the
    // link's counter.
    EXPECT_EQ(made->clock(), Noon);
    EXPECT_EQ(lamp->shownPicture(), PortLabel::Idle);

    KHost::setDisablePaint(false);
    clock.advance(1000);
    EXPECT_EQ(date->text(), "2026/12/20");
    EXPECT_EQ(time->text(), "07:08");
    // Advancing also moves the wall time: 4 * 500 ms while painting was off plus the last 1000 ms
    // make the 3 seconds.
    EXPECT_EQ(made->clock(), QDateTime(QDate(2026, 12, 20), QTime(7, 8, 3)));
}

TEST_F(StatusBarTest, AReleaseOnTheBarShowsOrHidesTheMessageCenter)
{
    QWidget window;
    window.resize(800, 480);
    KStatusBar *made = bar({800, 480});
    // From here the window is the bar's parent and deletes it at the end of the test body, before
    // TearDown runs.
    made->setParent(&window);
    // Without a message center a release does nothing.
    QTest::mouseClick(made, Qt::LeftButton, {}, QPoint(10, 10));

    auto *center = new MessageCenter({800, 480}, {320, 480}, MessageCenter::Above, QRect(0, 480, 800, 1),
                                     qRgb(0xf0, 0xf0, 0xf0), &window);
    KHost::setMainWindow(&window);
    window.show();
    const QObject owner;
    center->_showMessage(&owner, "Link", "PLC1 does not answer");
    // Hiding at once gives the first click a known start: the center has a message but stands at
    // its hidden position.
    center->instantHide();
    ASSERT_EQ(center->pos(), center->hiddenPosition());

    QTest::mouseClick(made, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(center->pos(), center->shownPosition());
    // The same click undoes the first one, so the release toggles by the center's current state.
    QTest::mouseClick(made, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(center->pos(), center->hiddenPosition());
}

} // namespace
