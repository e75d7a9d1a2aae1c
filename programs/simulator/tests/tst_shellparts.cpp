/*
 * Tests the shell's smaller parts one at a time, without starting the shell itself: the update
 * datagram, the input counter, the paint pause, the screen container, the single instance and the
 * VNC password. Most tests build the part on the stack, drive it directly and read back its bytes,
 * signals, geometry or files. Several parts depend on state of the whole process, such as
 * environment variables, a property of the application or the root folder. Those tests set that
 * state before using the part and put it back at the end, so that later tests do not inherit it.
 */
#include "commandrunner.h"
#include "kgifdisplay.h"
#include "kslider.h"
#include "paintpause.h"
#include "rootfolder.h"
#include "scopedrootfolder.h"
#include "screencontainer.h"
#include "singleinstance.h"
#include "updatedatagram.h"
#include "userinputcounter.h"
#include "vncpassword.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMovie>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

// The datagram is 48 bytes long: four of magic, four of command, then a path field of 40.
TEST(ShellUpdateDatagram, HoldsTheMagicTheCommandAndThePathCutOrPadded)
{
    struct Case
    {
        QByteArray path;
        QByteArray pathBytes;  // bytes 8 to 47
    };
    const QByteArray forty(40, 'p');
    // "D:/update" has 9 characters and gets 31 zero bytes. A path of 40 fills the field with no
    // terminating zero, and the 41st character is dropped.
    const Case cases[] = {
        {"D:/update", QByteArray("D:/update") + QByteArray(31, '\0')},
        {forty, forty},
        {forty + "x", forty},
        {"", QByteArray(40, '\0')},
    };
    for (const Case &c : cases) {
        const QByteArray datagram = UpdateDatagram::build(QString::fromLatin1(c.path));
        // The size must hold before the parts are compared, so a wrong one ends the test here.
        ASSERT_EQ(datagram.size(), 48) << c.path.constData();
        // The explicit length of 8 keeps the zero bytes, where a plain C string would end at the
        // first of them.
        EXPECT_EQ(datagram.left(8), QByteArray("\x6f\x76\x61\x54\x02\x00\x00\x00", 8)) << c.path.constData();
        EXPECT_EQ(datagram.mid(8), c.pathBytes) << c.path.constData();
    }
    // The same magic read as a number: the bytes 6f 76 61 54, lowest first, make 0x5461766F.
    EXPECT_EQ(qFromLittleEndian<quint32>(UpdateDatagram::build("x").constData()), 0x5461766Fu);
}

TEST(ShellUpdateDatagram, TheUpdaterPortIsFixedUnlessATestNamesAnother)
{
    // A port inherited from the caller's environment would hide the built-in one.
    qunsetenv("HMI_UPDATER_PORT");
    EXPECT_EQ(UpdateDatagram::port(), 60681);
    qputenv("HMI_UPDATER_PORT", "40123");
    EXPECT_EQ(UpdateDatagram::port(), 40123);
    // 70000 is above 65535, the highest UDP port, so the built-in port is used.
    qputenv("HMI_UPDATER_PORT", "70000");
    EXPECT_EQ(UpdateDatagram::port(), 60681);
    qunsetenv("HMI_UPDATER_PORT");
}

TEST(ShellUserInput, EveryInputIsToldAndEvery22ndAlsoAsUserInput)
{
    UserInputCounter counter;
    QSignalSpy presses(&counter, &UserInputCounter::mousePressSignal);
    QSignalSpy inputs(&counter, &UserInputCounter::userInput);
    // i / 22 is 0 up to the 21st move, 1 from the 22nd and 2 at the 44th. Were the paints counted
    // too, the first userInput would come at the 11th move.
    for (int i = 1; i <= 44; ++i) {
        counter.count(QEvent::MouseMove);
        // A paint between them is no input and counts nothing.
        counter.count(QEvent::Paint);
        EXPECT_EQ(presses.size(), i);
        EXPECT_EQ(inputs.size(), i / 22) << "after " << i << " moves";
    }
}

TEST(ShellUserInput, MouseKeyFocusEnterLeaveAndHoverAreInput)
{
    const QEvent::Type inputs[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                   QEvent::MouseMove,        QEvent::KeyPress,           QEvent::KeyRelease,
                                   QEvent::FocusIn,          QEvent::FocusOut,           QEvent::Enter,
                                   QEvent::Leave,            QEvent::HoverEnter,         QEvent::HoverLeave,
                                   QEvent::HoverMove};
    for (QEvent::Type type : inputs)
        EXPECT_TRUE(UserInputCounter::isUserInput(type)) << type;
    // Wheel and touch events are not counted as input, although a user causes them.
    for (QEvent::Type type : {QEvent::Timer, QEvent::Paint, QEvent::Wheel, QEvent::TouchBegin, QEvent::Show})
        EXPECT_FALSE(UserInputCounter::isUserInput(type)) << type;
}

namespace {

// A page with a playing animated picture and a slider, each also hidden once.
struct Page
{
    // The pictures and sliders are members that get the page as parent, not objects the page may
    // delete.
    Page()
    {
        page.resize(400, 300);
        for (KGifDisplay *picture : {&shownPicture, &hiddenPicture}) {
            picture->setParent(&page);
            picture->setGifFile(QStringLiteral(HMI_FIXTURE_DIR "/spinner.gif"));
        }
        shownSlider.setParent(&page);
        hiddenSlider.setParent(&page);
        // An explicit hide() before show() keeps these two hidden, as showing a parent skips
        // children hidden that way.
        hiddenPicture.hide();
        hiddenSlider.hide();
        page.show();
    }
    // Declared first and so destroyed last. The children go before it and leave its child list; in
    // the reverse order the page's destructor would call delete on members.
    QWidget page;
    KGifDisplay shownPicture;
    KGifDisplay hiddenPicture;
    KSlider shownSlider;
    KSlider hiddenSlider;
};

bool playing(const KGifDisplay &picture)
{
    // Needs a picture whose file is set, since the movie is used without a null check.
    return picture.movie()->state() == QMovie::Running;
}

} // namespace

TEST(ShellPaintPause, StopsShownAnimationsAndSlidersAndStartsThemAgain)
{
    Page page;
    // The animation may not be running as soon as the page is shown, and pausing one that has not
    // started would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return playing(page.shownPicture); }));
    // Started by hand so that it runs while hidden; otherwise the check after the pause could not
    // show that it was passed over.
    page.hiddenPicture.setMovieStart(true);
    PaintPause::apply(&page.page, true);
    EXPECT_FALSE(playing(page.shownPicture));
    EXPECT_TRUE(playing(page.hiddenPicture)) << "a hidden picture is left as it is";
    EXPECT_FALSE(page.shownSlider.isEnabled());
    EXPECT_TRUE(page.hiddenSlider.isEnabled());

    PaintPause::apply(&page.page, false);
    EXPECT_TRUE(playing(page.shownPicture));
    EXPECT_TRUE(page.shownSlider.isEnabled());

    // A disabled picture stays still after the pause.
    page.shownPicture.setEnabled(false);
    // A full pause and resume must not start a picture that was disabled beforehand.
    PaintPause::apply(&page.page, true);
    PaintPause::apply(&page.page, false);
    EXPECT_FALSE(playing(page.shownPicture));
    // A null page is accepted; the test passes here simply by returning.
    PaintPause::apply(nullptr, true);
}

TEST(ShellScreenContainer, GlobalWidgetsAreAddedPlacedAndRemovedOnce)
{
    ScreenContainer container;
    container.setGeometry(10, 20, 400, 300);
    EXPECT_EQ(container.objectName(), "ScreenContainer");

    auto *whole = new QWidget;
    // The point given has no effect: the widget lands at 0,0 with the container's full size.
    container.addGlobalWidgetAndFillWholeScreen(whole, QPoint(50, 50));
    EXPECT_EQ(whole->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(whole->parentWidget(), &container);
    auto *wholeToo = new QWidget;
    container.addGlobalWidgetAndFillWholeScreenNoShow(wholeToo, QPoint(7, 7));
    EXPECT_EQ(wholeToo->geometry(), QRect(0, 0, 400, 300));
    // isHidden() is asked, not isVisible(), because the container is never shown and none of its
    // children can be visible.
    EXPECT_FALSE(wholeToo->isHidden());

    auto *placed = new QWidget;
    container.addGlobalsWidget(placed, QPoint(30, 40));
    EXPECT_EQ(placed->pos(), QPoint(30, 40));
    auto *centred = new QWidget;
    centred->resize(100, 50);
    // 409 and 319 are QRect's right and bottom edges, which lie one less than x + width and y +
    // height.
    container.addGlobalWidgetToCenter(centred);
    // (10 + 409) / 2 - 50 and (20 + 319) / 2 - 25, in the container's parent's coordinates.
    EXPECT_EQ(centred->pos(), QPoint(159, 144));
    // With integer division, 799 / 2 - 101 / 2 is 399 - 50 = 349, and 479 / 2 - 51 / 2 is 239 - 25
    // = 214.
    EXPECT_EQ(ScreenContainer::centredPosition(QRect(0, 0, 800, 480), QSize(101, 51)), QPoint(349, 214));

    // Added twice, removed once: both entries go, the widget is deleted once.
    container.addGlobalsWidget(placed, QPoint(1, 1));
    // A QPointer becomes null when its widget is destroyed, so the deletion can be checked without
    // touching freed memory.
    QPointer<QWidget> gone(placed);
    container.removeGlobalWidget(placed);
    EXPECT_EQ(container.globalWidgets(), QList<QWidget *>({whole, wholeToo, centred}));
    // No event loop runs here, so a deletion queued with deleteLater() has to be carried out by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());

    // This widget is on the stack and was never added. Removing it must neither delete it nor
    // change the list.
    QWidget stranger;
    container.removeGlobalWidget(&stranger);
    EXPECT_EQ(container.globalWidgets().size(), 3);
}

TEST(ShellScreenContainer, ALocaleChangeRepaintsTheShownPageOnce)
{
    ScreenContainer container;
    container.resize(200, 100);
    auto *layer = new QWidget(&container);
    auto *page = new QWidget(layer);
    page->setObjectName("QDesignerWidget3");
    auto *control = new QWidget(page);
    control->setGeometry(150, 70, 20, 20);
    int paints = 0;
    struct Counter : QObject
    {
        int &count;
        explicit Counter(int &c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            // Returning false lets the paint go on to the control; the filter counts and does not
            // swallow.
            return false;
        }
    } counter(paints);
    control->installEventFilter(&counter);
    layer->resize(200, 100);
    page->resize(200, 100);
    container.show();
    // Waits for the first paint, so that showing the window is not mistaken for the repaint under
    // test.
    ASSERT_TRUE(waitUntil([&] { return paints > 0; }));

    // The container has no setter for the locale; it is handed over as a dynamic property of the
    // application.
    qApp->setProperty("screen_locale", "de_DE");
    // A corner away from the control: only the locale's change repaints it.
    const QRect corner(0, 0, 10, 10);
    // The control covers x 150 to 169 and y 70 to 89, well outside the 10 by 10 corner.
    paints = 0;
    container.repaint(corner);
    ASSERT_TRUE(waitUntil([&] { return paints > 0; }));
    // The same locale again: the control is not repainted.
    paints = 0;
    container.repaint(corner);
    // Gives any queued update its chance to arrive, as a count of 0 read straight after repaint()
    // would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 0);
    // An invalid QVariant removes the dynamic property.
    qApp->setProperty("screen_locale", QVariant());
}

TEST(ShellSingleInstance, ASecondInstanceOfTheSameProgramFindsTheFirstAndTellsIt)
{
    QTemporaryDir temp;
    // Has to be set before the first instance is made. It keeps the lock in this test's own
    // folder, apart from a simulator that may be running on the same machine.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString program = temp.filePath("hmi_simulator");
    {
        // The inner block ends the life of the first instance, which frees the program for the one
        // made after it.
        SingleInstance first(program);
        QSignalSpy told(&first, &SingleInstance::startedAgain);
        EXPECT_FALSE(first.isRunning());
        SingleInstance second(program);
        EXPECT_TRUE(second.isRunning());
        // Both instances live in this thread, so the first hears of the second only while events
        // are processed.
        EXPECT_TRUE(waitUntil([&] { return told.size() == 1; }));
        // Another program path is another program.
        SingleInstance other(temp.filePath("elsewhere/hmi_simulator"));
        EXPECT_FALSE(other.isRunning());
    }
    // Once the first has gone, a new one runs.
    SingleInstance later(program);
    EXPECT_FALSE(later.isRunning());
    // The key depends on the program's path, which is how two installations can run side by side.
    EXPECT_NE(SingleInstance::keyFor(program), SingleInstance::keyFor(program + "2"));
    qunsetenv("TMPDIR");
}

TEST(ShellVncPassword, TheFileIsTheOwnersAloneAndHoldsThePassword)
{
    QTemporaryDir root;
    // Moves the root to a temporary folder, so the machine's own /home/dest is left alone.
    ScopedRootFolder scoped(root.path());
    // store() reports failure when the folder is missing; it does not create it.
    EXPECT_FALSE(VncPassword::store("secret")) << "no /home/dest below the root";
    ASSERT_TRUE(QDir(root.path()).mkpath("home/dest"));
    const QString path = RootFolder::path(VncPassword::FilePath);
    // An old file readable by everyone is replaced by one that is not.
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than the new password on purpose: if the old bytes were overwritten in place,
        // their tail would show up in the read below.
        old.write("old password, longer than the new");
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    ASSERT_TRUE(VncPassword::store("s3cret"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("s3cret"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask keeps the group's and others' bits, and none of them may be set.
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(path).permissions() & QFileDevice::ReadOwner);
}

TEST(ShellVncPassword, OnThePanelTheProgramTakesThePasswordTwice)
{
    // VncPassword is given no reference to the runner, so the runner must exist before the call
    // for the command to be recorded.
    RecordingCommandRunner runner;
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // \xe9 escape.
    EXPECT_TRUE(VncPassword::setThroughProgram(QString::fromLatin1("s\xe9" "cret")));
    EXPECT_EQ(runner.commands(), QList<QStringList>({{"vncpasswd"}}));
    // The password goes in twice, each time ended by a newline. Its accented letter is the single
    // Latin-1 byte E9, where UTF-8 would send two bytes.
    EXPECT_EQ(runner.inputs(), QList<QByteArray>({"s\xe9" "cret\ns\xe9" "cret\n"}));
}
