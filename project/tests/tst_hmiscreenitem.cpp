/*
 * Checks screen items in run-time mode, the widget that paints them, the stream record and the
 * alpha helper. Most tests use a fixture that ties an item to an 800 by 600 top widget and then
 * add children carrying the managed property, which the item's listing and moving calls look for.
 * The painting tests also need a current application, because the widget finds its background
 * screen and status bar through it. That pointer is static and is put back to null before the
 * project goes out of scope.
 */
#include "decorationinterface.h"
#include "hmiapplicationinterface.h"
#include "hmiscreenitem.h"
#include "hmiscreenwidget.h"
#include "kdatastream.h"
#include "messagecapture.h"

#include <QImage>
#include <QPainter>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Stands in for the pop-up sub-screen container; only its class name counts.
class KDialog : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// The parent owns the widget, so deleting the top widget of a screen removes it too.
QWidget *managedChild(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    widget->setProperty("__zqeditor_managed", true);
    return widget;
}

QStringList objectNames(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *widget : widgets)
        names.append(widget->objectName());
    return names;
}

class RunTimeScreen : public ::testing::Test
{
protected:
    // The widget and the item point at each other. The destructor body deletes the widget before
    // the item member is destroyed, and the item's weak pointer then turns null by itself.
    RunTimeScreen()
    {
        raw = new HMIScreenWidget(&item, nullptr, true);
        raw->resize(800, 600);
        item.setRawWidget(raw);
    }
    ~RunTimeScreen() override { delete raw; }

    HMIScreenItem item;
    HMIScreenWidget *raw;
};

class StatusBar : public DecorationInterface
{
public:
    // Fills the top 10 rows of the rectangle it is given and records the widget, so a test can
    // check the place by colour and the caller by pointer.
    void paint(QPainter *painter, QWidget *widget, const QRect &rect) override
    {
        painter->fillRect(QRect(rect.topLeft(), QSize(rect.width(), 10)), Qt::magenta);
        widgets.append(widget);
    }
    QList<QWidget *> widgets;
};

class ProjectWithStatusBar : public HMIApplicationInterface
{
public:
    // The getter is const but hands out a non-const pointer, because paint changes the recorded
    // list; hence the cast.
    DecorationInterface *getStatusBarDecoration() const override { return const_cast<StatusBar *>(&statusBar); }
    StatusBar statusBar;
};

} // namespace

TEST(HMIScreenItem, NewItemIsAnEmptyRunTimeScreen)
{
    HMIScreenItem item;
    EXPECT_EQ(item.getScreenId(), -1);
    EXPECT_TRUE(item.getContentView().isNull());
    // Qt's null rectangle has its right and bottom edges at -1, which the screen widget's
    // constructor rejects as a frame.
    EXPECT_EQ(item.getContentView(), QRect(QPoint(0, 0), QPoint(-1, -1)));
    EXPECT_FALSE(item.isEditorMode());
    // Empty parts keep their slashes, so the URI still has its usual shape.
    EXPECT_EQ(item.getURI(), QStringLiteral("/kscreen//"));
    EXPECT_TRUE(item.getDisplayName().isEmpty());
    EXPECT_TRUE(item.getItemWidget().isEmpty());
    EXPECT_TRUE(item.getScreenShot().isNull());
    EXPECT_TRUE(item.canBeBackgroundScreen());
}

TEST(HMIScreenItem, NamesCategoriesAndChangedFlagInRunTimeMode)
{
    HMIScreenItem item;
    item.setCategory(QStringLiteral("Main"));
    // In run-time mode setting the category does not mark the screen as changed, whereas setting
    // the name does.
    EXPECT_FALSE(item.isChanged());
    item.setScreenName(QStringLiteral("Start"));
    EXPECT_TRUE(item.isChanged());
    EXPECT_EQ(item.getDisplayName(), QStringLiteral("Start*"));
    EXPECT_EQ(HMIScreenItem::getRealName(item.getDisplayName()), QStringLiteral("Start"));
    // A name without the star comes back as it is.
    EXPECT_EQ(HMIScreenItem::getRealName(QStringLiteral("Plain")), QStringLiteral("Plain"));
    EXPECT_EQ(item.getURI(), QStringLiteral("/kscreen/Main/Start"));
}

TEST(HMIScreenItem, AccessGroupsAreTrimmedAndSplit)
{
    HMIScreenItem item;
    item._writeAccessGroupProperty(QStringLiteral("  operators/admins \t"));
    EXPECT_EQ(item._readAccessGroupProperty(), QStringLiteral("operators/admins"));
    // The slash separates the groups within the one stored string.
    EXPECT_EQ(item.getSecurityAccessGroup(), (QStringList{"operators", "admins"}));
    item.setSecurityAccessGroup({});
    EXPECT_EQ(item.getSecurityAccessGroup(), (QStringList{"operators", "admins"}));
    item.setSecurityAccessGroup({QStringLiteral("guests")});
    EXPECT_EQ(item._readAccessGroupProperty(), QStringLiteral("guests"));
}

TEST_F(RunTimeScreen, MovingTheViewMovesTheScreensDirectWidgets)
{
    item.setContentView(QRect(0, 0, 400, 300));
    QWidget *moves = managedChild(raw, QStringLiteral("moves"), QRect(100, 50, 40, 20));
    // Its right side ends exactly with the old view: 360 + 40 = 400.
    QWidget *sticksOut = managedChild(raw, QStringLiteral("sticksOut"), QRect(360, 50, 40, 20));
    QWidget *nested = managedChild(moves, QStringLiteral("nested"), QRect(1, 1, 5, 5));

    item.resizeContentView(QRect(10, 0, 400, 300), QSize(820, 600));
    // The view moved by 10 to the right, so x goes from 100 to 110 and y stays.
    EXPECT_EQ(moves->geometry(), QRect(110, 50, 40, 20));
    // 370 + 40 > 409: to the view's top-left corner.
    EXPECT_EQ(sticksOut->geometry(), QRect(10, 0, 40, 20));
    // Its position is relative to its parent, which has already moved; shifting it as well would
    // move it twice.
    EXPECT_EQ(nested->geometry(), QRect(1, 1, 5, 5));
    EXPECT_EQ(raw->getFrame(), QRect(10, 0, 400, 300));
    EXPECT_EQ(raw->size(), QSize(820, 600));
    EXPECT_TRUE(item.isChanged());
}

TEST_F(RunTimeScreen, AWidgetNeverMovesPastTheLeftEdge)
{
    item.setContentView(QRect(20, 20, 400, 300));
    QWidget *child = managedChild(raw, QStringLiteral("child"), QRect(5, 40, 10, 10));
    item.resizeContentView(QRect(0, 20, 400, 300), QSize(800, 600));
    // The view moves 20 to the left and 5 - 20 would be -15, so x stops at 0. The view's y did not
    // change, so 40 stays.
    EXPECT_EQ(child->geometry(), QRect(0, 40, 10, 10));
}

TEST_F(RunTimeScreen, TheSameViewChangesNothing)
{
    item.setContentView(QRect(0, 0, 400, 300));
    // This widget sticks out of the view, as 390 + 40 is more than 400, so a needless pass over
    // the children would show by moving it to the corner.
    QWidget *child = managedChild(raw, QStringLiteral("child"), QRect(390, 290, 40, 20));
    item.resizeContentView(QRect(0, 0, 400, 300), QSize(10, 10));
    EXPECT_EQ(child->geometry(), QRect(390, 290, 40, 20));
    EXPECT_FALSE(item.isChanged());
    // The size argument is ignored too when the view is the same.
    EXPECT_EQ(raw->size(), QSize(800, 600));
}

TEST_F(RunTimeScreen, ListsManagedWidgetsBreadthFirst)
{
    raw->setProperty("__zqeditor_managed", true);
    raw->setObjectName(QStringLiteral("screen"));
    QWidget *a = managedChild(raw, QStringLiteral("a"), QRect());
    QWidget *b = managedChild(raw, QStringLiteral("b"), QRect());
    managedChild(a, QStringLiteral("a1"), QRect());
    // Not managed itself, but it has a managed child, which the walk must still reach.
    auto *plain = new QWidget(b);
    managedChild(plain, QStringLiteral("b-deep"), QRect());
    managedChild(b, QStringLiteral("b1"), QRect());
    // The order follows depth, not creation: b-deep was created before b1 but lies one level
    // lower, under the unmanaged widget, so it comes last.
    EXPECT_EQ(objectNames(item.getItemWidget()), (QStringList{"screen", "a", "b", "a1", "b1", "b-deep"}));
    EXPECT_EQ(item.getItemWidgetWithName(QStringLiteral("b1"))->objectName(), QStringLiteral("b1"));
    EXPECT_EQ(item.getItemWidgetWithName(QStringLiteral("none")), nullptr);
    // Only direct children count here, so b-deep is not listed for b.
    EXPECT_EQ(objectNames(item.getManagedWidget(b, false)), QStringList{"b1"});
    EXPECT_TRUE(item.getManagedWidget(plain, false).isEmpty());
    EXPECT_EQ(objectNames(item.getManagedWidget(plain, true)), QStringList{"b-deep"});
}

TEST_F(RunTimeScreen, BackgroundShotIsTranslucentAndKeepsTheTheme)
{
    item.setColorTheme(QStringLiteral("own theme"));
    item.setContentView(QRect(0, 0, 200, 100));
    const QImage image = item.getBackgroundScreenShot(QStringLiteral("another theme")).toImage();
    // The picture has the size of the content view, not the 800 by 600 of the widget.
    ASSERT_EQ(image.size(), QSize(200, 100));
    // Every seventh row and column is sampled, which spreads the check over the picture without
    // reading each pixel.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 200) << x << "," << y;
    }
    // The theme passed in is for the picture alone; the item must have its own back afterwards.
    EXPECT_EQ(item.getColorTheme(), QStringLiteral("own theme"));
}

TEST_F(RunTimeScreen, APopUpDialogOrABackgroundKeepsAScreenFromBeingABackground)
{
    EXPECT_TRUE(item.canBeBackgroundScreen());
    // The dialog sits inside a plain widget, so a search of the direct children alone would miss
    // it.
    new KDialog(new QWidget(raw));
    EXPECT_FALSE(item.canBeBackgroundScreen());
    // This item has no top widget, so its background screen is the sole reason for the refusal.
    HMIScreenItem other;
    other.setBackGroundScreen(QStringLiteral("/kscreen/Main/Start"));
    EXPECT_FALSE(other.canBeBackgroundScreen());
}

TEST_F(RunTimeScreen, StoredContentComesBackAndAChangedScreenSaysItCannotConvert)
{
    item.setScreenContent(QStringLiteral("<ui/>"));
    MessageCapture capture;
    EXPECT_EQ(item.getScreenContent(true), QStringLiteral("<ui/>"));
    // Storing the content does not mark the screen as changed, so there is nothing to convert and
    // no message.
    EXPECT_FALSE(capture.contains(QStringLiteral("Content convert Error")));
    // The new name marks the screen as changed. Without a form no fresh text can be made, so the
    // stored text comes back together with the message.
    item.setScreenName(QStringLiteral("changed"));
    EXPECT_EQ(item.getScreenContent(true), QStringLiteral("<ui/>"));
    EXPECT_TRUE(capture.contains(QStringLiteral("Content convert Error")));
}

TEST_F(RunTimeScreen, PaintsItsBackgroundScreenAndTheStatusBar)
{
    ProjectWithStatusBar project;
    HMIApplicationInterface::setCurrentApplication(&project);
    auto *background = new HMIScreenItem;
    background->setScreenName(QStringLiteral("Back"));
    // Declared after the project, so it is destroyed first, while the item that refers to it still
    // exists.
    auto backgroundWidget = std::make_unique<QWidget>();
    backgroundWidget->resize(800, 600);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::blue);
    backgroundWidget->setPalette(palette);
    // Without this the widget would not fill itself with its palette's blue when grabbed.
    backgroundWidget->setAutoFillBackground(true);
    background->setRawWidget(backgroundWidget.get());
    project.addScreen(background, QStringLiteral("Main"));
    item.setBackGroundScreen(QStringLiteral("/kscreen/Main/Back"));
    item.setContentView(QRect(0, 0, 800, 600));

    const QImage image = raw->grab().toImage();
    // Reset before the checks, since a failing ASSERT leaves the test at once and would skip it,
    // leaving a pointer to a destroyed project.
    HMIApplicationInterface::setCurrentApplication(nullptr);
    // The decoration is painted last, so its magenta covers the background screen's picture in the
    // top rows.
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::magenta));
    // Blue at alpha 200 over the widget's own background.
    const QColor shown(image.pixel(400, 300));
    // Alpha 200 gives 255 * 200 / 255 = 200 of blue, and the colour beneath adds up to 55. Red
    // comes from beneath alone, so it stays at 55 or less.
    EXPECT_GT(shown.blue(), 200);
    EXPECT_LT(shown.red(), 100);
    ASSERT_FALSE(project.statusBar.widgets.isEmpty());
    EXPECT_EQ(project.statusBar.widgets.last(), raw);
}

TEST_F(RunTimeScreen, AScreenThatIsItsOwnBackgroundStillPaints)
{
    HMIApplicationInterface project;
    HMIApplicationInterface::setCurrentApplication(&project);
    auto *self = new HMIScreenItem;
    self->setScreenName(QStringLiteral("Loop"));
    auto widget = std::make_unique<HMIScreenWidget>(self, nullptr, true);
    widget->resize(100, 100);
    self->setRawWidget(widget.get());
    // The URI names a screen that joins the project one line later; that works because the widget
    // looks it up while painting.
    self->setBackGroundScreen(QStringLiteral("/kscreen/Main/Loop"));
    project.addScreen(self, QStringLiteral("Main"));
    // Reaching this result at all is the point: the widget skips a background that is its own
    // item, so the grab does not start another grab.
    EXPECT_FALSE(widget->grab().isNull());
    HMIApplicationInterface::setCurrentApplication(nullptr);
}

TEST(HMIScreenItem, RecordListsTheMacrosFromTheGreatestKey)
{
    HMIScreenItem item;
    item.setCategory(QStringLiteral("Main"));
    item.setScreenName(QStringLiteral("Start"));
    item.setColorTheme(QStringLiteral("Blue"));
    item.setBackGroundScreen(QStringLiteral("/kscreen/Main/Back"));
    item.setScreenId(7);
    item.setContentView(QRect(1, 2, 300, 200));
    item._writeAccessGroupProperty(QStringLiteral("ops"));
    item.setSecurityDisplayMode(KControl::Dismiss);
    item.setCachedStatus(4);
    // The map holds key 1 before key 5, but the record lists them from the greatest, so 5 is read
    // first below.
    item.setMacroMap({{1, {true, QStringLiteral("one")}}, {5, {false, QStringLiteral("five")}}});
    QByteArray bytes;
    {
        KDataStream stream(&bytes, KDataStream::Write);
        // The cast gives the null its pointer type, so that the item's stream operator is chosen.
        stream << &item << static_cast<HMIScreenItem *>(nullptr);
    }
    KDataStream in(bytes);
    signed char marker = 0;
    QString category, name, theme, backgroundScreen, groups, firstText, secondText;
    int id = 0, mode = 0, cached = 0, count = 0, firstKey = 0, secondKey = 0;
    QRect view;
    bool firstFlag = false, secondFlag = true;
    in >> marker >> category >> name >> theme >> backgroundScreen >> id >> view >> groups >> mode >> cached >> count
        >> firstKey >> firstFlag >> firstText >> secondKey >> secondFlag >> secondText;
    EXPECT_EQ(marker, 3);
    EXPECT_EQ(category, QStringLiteral("Main"));
    EXPECT_EQ(name, QStringLiteral("Start"));
    EXPECT_EQ(theme, QStringLiteral("Blue"));
    EXPECT_EQ(backgroundScreen, QStringLiteral("/kscreen/Main/Back"));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(view, QRect(1, 2, 300, 200));
    EXPECT_EQ(groups, QStringLiteral("ops"));
    // The display mode travels as a plain int, and Dismiss is written as 2.
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(cached, 4);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(firstKey, 5);
    EXPECT_FALSE(firstFlag);
    EXPECT_EQ(firstText, QStringLiteral("five"));
    EXPECT_EQ(secondKey, 1);
    EXPECT_TRUE(secondFlag);
    // Starts at -1, so the 0 checked below must have been read from the stream.
    signed char nullMarker = -1;
    in >> nullMarker;
    EXPECT_EQ(nullMarker, 0);
    // Nothing follows the null item's marker, and the first record was read to its last byte.
    EXPECT_TRUE(in.atEnd());
}

TEST(HMIScreenItem, TransparencyKeepsTheColour)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    // Only the low byte of the argument is used: 0x1c8 is 456, and its low byte 0xc8 is 200.
    setImageTransparency(image, 0x1c8);
    EXPECT_EQ(image.pixel(2, 1), qRgba(10, 20, 30, 0xc8));
}

#include "tst_hmiscreenitem.moc"
