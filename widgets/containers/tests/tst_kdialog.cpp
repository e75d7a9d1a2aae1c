// The popup dialog: its state table (maximise, minimise, close), the
// two-tap move and its limits, the drag on the body, the modal background,
// and its compiled form and settings stream.
#include "containertesting.h"
#include "kdatastream.h"
#include "kdialog.h"
#include "kdialogtitle.h"
#include "streamtesting.h"
#include "testhost.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The panel runtime: the title bar reacts to presses.
class PanelRuntime
{
public:
    // The property belongs to the application, so it holds for every widget while this object
    // lives. An invalid QVariant removes a dynamic property, which leaves the plain Dialog tests
    // outside the fixture without it.
    PanelRuntime() { qApp->setProperty("wxr_env", true); }
    ~PanelRuntime() { qApp->setProperty("wxr_env", QVariant()); }
};

// Gives each test a shown 800 x 480 screen with a 300 x 200 dialog at (100, 100). The expected
// positions in the tests are worked out from these numbers.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screen.resize(800, 480);
        // The screen is the parent and deletes the dialog, so the tests hold a plain pointer and
        // must not delete it.
        dialog = new KDialog(true, &screen);
        dialog->setGeometry(100, 100, 300, 200);
        // The number that raiseKDialog is expected to carry.
        dialog->setProperty("screenID", 12);
        screen.show();
        // A fatal failure here makes the framework skip the test body, so no test runs on a screen
        // that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }
    // The last point is static and outlives the dialog. Setting it to (-1, -1), the value a
    // finished drag leaves, keeps one test's drag out of the next.
    void TearDown() override { KDialog::setLastPoint(QPoint(-1, -1)); }

    // Sends a press without a release, which is enough because the title bar acts on the press.
    // The point is in title bar coordinates, as are those of the two helpers below.
    void pressTitle(const QPoint &at) { QTest::mousePress(dialog->titleBar(), Qt::LeftButton, Qt::NoModifier, at); }
    QPoint buttonCentre(QStyle::SubControl button) { return dialog->titleBar()->buttonRect(button).center(); }
    // A point on the title away from every button.
    QPoint captionPoint() { return QPoint(10, dialog->titleBar()->height() / 2); }

    // Declared first, so the property is set before the screen is built and removed only after the
    // screen is gone.
    PanelRuntime runtime;
    QWidget screen;
    KDialog *dialog = nullptr;
};

} // namespace

TEST_F(DialogTest, TitleButtonsMaximiseRestoreMinimiseAndClose)
{
    QSignalSpy raised(dialog, &KDialog::raiseKDialog);
    QSignalSpy minimised(dialog, &KDialog::minimumizeKDialog);
    QSignalSpy hidden(dialog, &KDialog::hideKDialog);
    // Both restores below must come back to this rectangle.
    const QRect normal = dialog->geometry();
    const int titleHeight = dialog->titleBar()->height();

    // No button is shown: a press where one would be still acts.
    pressTitle(buttonCentre(QStyle::SC_TitleBarMaxButton));
    EXPECT_EQ(dialog->getState(), KDialog::Maximized);
    EXPECT_EQ(dialog->geometry(), QRect(0, 0, 800, 480));
    ASSERT_EQ(raised.count(), 1);
    EXPECT_EQ(raised.at(0).at(0).toInt(), 12);

    pressTitle(buttonCentre(QStyle::SC_TitleBarMaxButton));
    EXPECT_EQ(dialog->getState(), KDialog::Normal);
    EXPECT_EQ(dialog->geometry(), normal);

    pressTitle(buttonCentre(QStyle::SC_TitleBarMinButton));
    EXPECT_EQ(dialog->getState(), KDialog::Minimized);
    // Minimised, the dialog is a strip 200 wide and as high as its title, in the bottom left
    // corner. A title height of 30 would put it at y 450.
    EXPECT_EQ(dialog->geometry(), QRect(0, 480 - titleHeight, 200, titleHeight));
    EXPECT_EQ(minimised.count(), 1);

    // From the minimised state the maximise slot restores instead of maximising. The geometry is
    // still the one from before the first maximise, so minimising has not overwritten it.
    dialog->maxButtonPressSlot();
    EXPECT_EQ(dialog->getState(), KDialog::Normal);
    EXPECT_EQ(dialog->geometry(), normal);

    // Closing only hides: the object stays alive and can still be asked for its state.
    pressTitle(buttonCentre(QStyle::SC_TitleBarCloseButton));
    EXPECT_EQ(dialog->getState(), KDialog::Closed);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(hidden.count(), 1);
}

TEST_F(DialogTest, ADialogWithoutScreenNumberRaisesAsScreenZero)
{
    // Removes the number that SetUp gave, so the property reads back as an invalid value, which
    // counts as 0.
    dialog->setProperty("screenID", QVariant());
    QSignalSpy raised(dialog, &KDialog::raiseKDialog);
    dialog->maxButtonPressSlot();
    ASSERT_EQ(raised.count(), 1);
    EXPECT_EQ(raised.at(0).at(0).toInt(), 0);
}

TEST_F(DialogTest, TwoTapsMoveTheDialogByTheirDistance)
{
    dialog->setTitle("Station");
    KDialogTitle *title = dialog->titleBar();
    // The first tap starts the move and puts the countdown in place of the title. The real title
    // must be kept aside, because it comes back when the move ends.
    pressTitle(captionPoint());
    EXPECT_TRUE(title->isGrabbing());
    EXPECT_EQ(dialog->title(), "-3-");
    EXPECT_EQ(title->countdownColor(), QColor(Qt::green));
    // Called by hand so that the test need not wait real seconds. Each step counts down by one and
    // swaps the colour: green, red, green.
    title->countdownChangeTitle();
    EXPECT_EQ(dialog->title(), "-2-");
    EXPECT_EQ(title->countdownColor(), QColor(Qt::red));
    title->countdownChangeTitle();
    EXPECT_EQ(title->countdownColor(), QColor(Qt::green));

    // The distance between the taps is added to the old place: (100, 100) plus (50, 30) gives
    // (150, 130).
    pressTitle(captionPoint() + QPoint(50, 30));
    EXPECT_FALSE(title->isGrabbing());
    EXPECT_EQ(dialog->pos(), QPoint(150, 130));
    EXPECT_EQ(dialog->title(), "Station");
    EXPECT_FALSE(title->countdownColor().isValid());
}

TEST_F(DialogTest, AMoveEndsUnmovedAfterThreeSecondsOrWhenTheTitleHides)
{
    dialog->setTitle("Station");
    KDialogTitle *title = dialog->titleBar();
    pressTitle(captionPoint());
    // Hiding the title takes away the place for the second tap, so the move is dropped at once,
    // with the title restored and the countdown at 0.
    dialog->setIsShowTitle(false);
    EXPECT_FALSE(title->isGrabbing());
    EXPECT_EQ(dialog->title(), "Station");
    EXPECT_EQ(title->countdown(), 0);

    dialog->setIsShowTitle(true);
    pressTitle(captionPoint());
    // Waits in real time for the window to run out, with 200 ms to spare for a late timer. No
    // second tap comes, so the dialog stays where it was.
    QTest::qWait(KDialogTitle::MoveWindowMs + 200);
    EXPECT_FALSE(title->isGrabbing());
    EXPECT_EQ(dialog->title(), "Station");
    EXPECT_EQ(dialog->pos(), QPoint(100, 100));
}

TEST_F(DialogTest, MovesStayOnThePanel)
{
    // The dialog is 300 x 200, so on an 800 x 480 panel its corner may reach 500 and 280. A
    // distance of 400 lands exactly on 500, and 401 is cut back to it; 181 downwards would give
    // 281 and ends at 280.
    struct Case { QSize limits; QPoint distance; QPoint to; };
    const QList<Case> cases{
        {{800, 480}, {-500, -500}, {0, 0}},
        {{800, 480}, {400, 0}, {500, 100}},
        {{800, 480}, {401, 0}, {500, 100}},
        {{800, 480}, {0, 181}, {100, 280}},
        // Limits the host never set are no limits: the dialog stays on the
        // panel instead of ending at (-width, -height).
        {{0, 0}, {50, 60}, {150, 160}},
        {{0, 0}, {-500, 900}, {0, 1000}},
        {{800, 0}, {600, 0}, {500, 100}},
    };
    for (const Case &c : cases) {
        // Every case starts from the same place; otherwise the distances would add up from one
        // case to the next.
        dialog->move(100, 100);
        dialog->setPanelMaxWidth(c.limits.width());
        dialog->setPanelMaxHeight(c.limits.height());
        // The limits must be set before this call. Each axis is held by its own limit, and 0 as
        // the lower bound applies even where no upper limit is set.
        dialog->newPositionSlot(c.distance);
        EXPECT_EQ(dialog->pos(), c.to) << c.limits.width() << "x" << c.limits.height() << " by "
                                       << c.distance.x() << "," << c.distance.y();
    }
}

TEST_F(DialogTest, ADragOnTheTitleMovesANormalDialog)
{
    // No press since start: the first move only ends the drag.
    KDialog::setLastPoint(QPoint(0, 0));
    // Measured from the last point (0, 0) this move would carry the dialog by (300, 300). It must
    // instead clear the last point and leave the dialog alone.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(300, 300), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    // Sent straight to the dialog rather than to its title bar, and handled before the call
    // returns, so the result can be checked at once.
    QCoreApplication::sendEvent(dialog, &move);
    EXPECT_EQ(KDialog::lastPoint(), QPoint(-1, -1));
    EXPECT_EQ(dialog->pos(), QPoint(100, 100));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(200, 200), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QSignalSpy raised(dialog, &KDialog::raiseKDialog);
    QCoreApplication::sendEvent(dialog, &press);
    EXPECT_EQ(raised.count(), 1);
    EXPECT_EQ(KDialog::lastPoint(), QPoint(200, 200));
    // The screen position goes from (200, 200) to (220, 210), so the dialog moves by (20, 10) to
    // (120, 110).
    QMouseEvent drag(QEvent::MouseMove, QPointF(25, 15), QPointF(220, 210), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &drag);
    EXPECT_EQ(dialog->pos(), QPoint(120, 110));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(25, 15), QPointF(220, 210), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &release);
    EXPECT_EQ(KDialog::lastPoint(), QPoint(-1, -1));
}

// Uses no fixture, so the runtime property is not set. The button still sends its signal, but
// neither state nor geometry follows, and a press on the caption starts no move.
TEST(Dialog, OutsideTheRuntimeTheButtonsChangeNothing)
{
    QWidget screen;
    screen.resize(800, 480);
    KDialog dialog(true, &screen);
    dialog.setGeometry(100, 100, 300, 200);
    const QPoint maxButton = dialog.titleBar()->buttonRect(QStyle::SC_TitleBarMaxButton).center();
    QSignalSpy presses(dialog.titleBar(), &KDialogTitle::maxButtonPress);
    QTest::mousePress(dialog.titleBar(), Qt::LeftButton, Qt::NoModifier, maxButton);
    EXPECT_EQ(presses.count(), 1);
    EXPECT_EQ(dialog.getState(), KDialog::Normal);
    EXPECT_EQ(dialog.geometry(), QRect(100, 100, 300, 200));
    QTest::mousePress(dialog.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(dialog.titleBar()->isGrabbing());
}

namespace {

// The host's screen container: it shows the backgrounds of modal dialogs.
class ScreenContainer : public QWidget
{
    Q_OBJECT

public:
    // Both lists keep the calls in order, so a test can check which widget came and that it came
    // once.
    QList<QPair<QWidget *, QPoint>> added;
    QList<QWidget *> removed;

public slots:
    // A plain QWidget has no such slot; the test with a plain screen shows that a modal dialog
    // then stays with its parent.
    void addGlobalWidgetAndFillWholeScreen(QWidget *widget, QPoint point)
    {
        added.append({widget, point});
        widget->setParent(this);
        widget->setGeometry(rect());
        widget->show();
    }
    void removeGlobalWidget(QWidget *widget)
    {
        removed.append(widget);
        // The call comes while the dialog, a child of this widget, is being destroyed. An
        // immediate delete would destroy the parent in the middle of its child's destruction, so
        // it is put off to the event loop.
        widget->deleteLater();
    }
};

// The minimise button is left off while the other switches are on, which gives the reading test a
// zero to find among the ones.
QByteArray compiledDialog(bool modeless)
{
    return ContainerTesting::compileWith([&](KDataStream &stream) {
        KDialog dialog(true, nullptr);
        dialog.setGeometry(100, 100, 300, 200);
        dialog.setObjectName("popup");
        dialog.setTitle("Station");
        dialog.setMaxBtn(true);
        dialog.setCancelBtn(true);
        dialog.setIsModeless(modeless);
        dialog.compileDataExport(stream);
    });
}

} // namespace

TEST(Dialog, AModalDialogMovesIntoABackgroundTheScreenContainerShows)
{
    ScreenContainer container;
    container.resize(800, 480);
    KDataStream in(ContainerTesting::withHead(compiledDialog(false)));
    auto *dialog = new KDialog(true, &container);
    dialog->initWidget(in);
    EXPECT_EQ(dialog->backgroundWidget(), nullptr) << "not before the delay";
    // The dialog moves only when a timer fires, and qWait runs the event loop that lets it. The
    // extra 100 ms allow for a late timer.
    QTest::qWait(KDialog::ModalDelayMs + 100);
    QWidget *background = dialog->backgroundWidget();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(dialog->parentWidget(), background);
    // The background fills the container from (0, 0), so the same coordinates still put the dialog
    // at the same place on the screen.
    EXPECT_EQ(dialog->geometry(), QRect(100, 100, 300, 200));
    ASSERT_EQ(container.added.size(), 1);
    EXPECT_EQ(container.added.first().first, background);
    EXPECT_EQ(container.added.first().second, QPoint(1, 1));
    EXPECT_EQ(background->geometry(), QRect(0, 0, 800, 480));

    // Deleted by hand while the container is still alive, so that the removal can be seen. The
    // background must be handed back exactly once.
    delete dialog;
    EXPECT_EQ(container.removed, QList<QWidget *>{background});
}

TEST(Dialog, AModelessDialogOrAParentWithoutBackgroundsKeepsItsPlace)
{
    // Two separate reasons for no background: the first dialog does not ask for one, the second
    // asks but its parent cannot show it.
    for (bool modeless : {true, false}) {
        QWidget plainScreen;
        KDataStream in(ContainerTesting::withHead(compiledDialog(modeless)));
        KDialog dialog(true, &plainScreen);
        dialog.initWidget(in);
        // Waits past the delay, since a missing background proves nothing before the timer has had
        // its chance.
        QTest::qWait(KDialog::ModalDelayMs + 100);
        EXPECT_EQ(dialog.backgroundWidget(), nullptr) << "modeless " << modeless;
        EXPECT_EQ(dialog.parentWidget(), &plainScreen);
        EXPECT_EQ(dialog.getIsModeless(), modeless);
    }
}

TEST(Dialog, CompiledFormReadsBack)
{
    const QByteArray body = compiledDialog(true);
    KDataStream in(ContainerTesting::withHead(body));
    KDialog dialog(true, nullptr);
    dialog.initWidget(in);
    // The reader must use up exactly what was written; otherwise whatever follows in a longer
    // stream would be read from the wrong place.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(dialog.objectName(), "popup");
    EXPECT_EQ(dialog.geometry(), QRect(100, 100, 300, 200));
    EXPECT_EQ(dialog.title(), "Station");
    EXPECT_FALSE(dialog.minBtn());
    EXPECT_TRUE(dialog.maxBtn());
    EXPECT_TRUE(dialog.cancelBtn());
    // compiledDialog never sets this switch, so a title bar is shown by default.
    EXPECT_TRUE(dialog.isShowTitle());
    EXPECT_TRUE(dialog.getIsModeless());
    // The five switches close the record, in this order.
    EXPECT_EQ(body.right(5), QByteArray::fromHex("0001010101"));
}

TEST(Dialog, SettingsStreamTakesTitleAndThemeByVersion)
{
    KDialog source(true, nullptr);
    source.setTitle("Station");
    KBrush fill;
    fill.setKColor(KColor(30));
    source.setFillBrush(fill);
    struct Case { int version; QString title; int fillColour; };
    // The versions sit on both sides of each border: the title is taken from 47 on, the fill
    // colour from 52 on. Version 51 therefore gives the title but still colour 6 instead of 30.
    const QList<Case> cases{{46, "", 6}, {47, "Station", 6}, {51, "Station", 6}, {52, "Station", 30}};
    for (const Case &c : cases) {
        // Writes the settings for the version, cuts off the head and puts one for the same version
        // in front. The cut relies on the head having the same length for each version.
        const QByteArray body = StreamTesting::writtenBy([&](KDataStream &s) { source.widgetStreamExport(s); },
                                                         c.version)
                                    .mid(StreamTesting::versionHead().size());
        KDataStream in(StreamTesting::versionHead(c.version) + body);
        KDialog target(true, nullptr);
        target.widgetStreamImport(in);
        EXPECT_EQ(target.title(), c.title) << "version " << c.version;
        EXPECT_EQ(target.fillBrush().color().getIndex(), c.fillColour) << "version " << c.version;
    }
}

TEST(Dialog, CompileCheckOnlyWithATitleBar)
{
    TestHost host;
    // On a panel of this size a dialog with a title bar fails the check, and hiding the title is
    // enough to pass it.
    host.controller().setPanelSize(320, 240);
    KDialog dialog(true, nullptr);
    QStringList errors;
    QStringList warnings;
    EXPECT_FALSE(dialog.runCompile(errors, warnings));
    EXPECT_EQ(errors, QStringList{"Sub Screen title is not supported with this model."});
    dialog.setIsShowTitle(false);
    // The list still holds the first message; emptied, it shows that the second run adds none.
    errors.clear();
    EXPECT_TRUE(dialog.runCompile(errors, warnings));
    EXPECT_TRUE(errors.isEmpty());
}

TEST(Dialog, IsAContainerOfOnePage)
{
    KDialog compiled(true, nullptr);
    QWidget child;
    // The page number does not matter: 7 and 3 both lead to the one container.
    EXPECT_TRUE(compiled.addWidgetToContainer(7, &child));
    EXPECT_EQ(child.parentWidget(), compiled.container());
    EXPECT_EQ(compiled.getContainer(3), compiled.container());
    EXPECT_EQ(compiled.countContainer(), 1);

    KDialog form;
    // Built this way the dialog has no page of its own. The first page added becomes the container
    // and a child of the dialog, which then deletes it.
    EXPECT_EQ(form.container(), nullptr);
    EXPECT_TRUE(form.property("zq_single_page_container").toBool());
    auto *page = new QWidget;
    form.addPage(page);
    EXPECT_EQ(form.container(), page);
    EXPECT_EQ(page->parentWidget(), &form);
}

#include "tst_kdialog.moc"
