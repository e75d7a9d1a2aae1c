/*
 * Drives the one application object of the test process through sent events, its properties and
 * the KHost functions, then checks signals, widget state and paint counts. Because that object
 * outlives each test, its input count, main window, locale and remembered screen container carry
 * over from one test to the next. Tests therefore bring such state to a known point first or put
 * it back at their end.
 */
#include "khost.h"
#include "kslider.h"
#include "screencontainer.h"
#include "screenpages.h"
#include "zqapplication.h"

#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

ZQApplication *shell()
{
    return qobject_cast<ZQApplication *>(QCoreApplication::instance());
}

// sendEvent() delivers synchronously through the application's notify(), so the move is already
// counted when this returns. The widget need not be shown.
void moveMouseOver(QWidget &widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

// Counts the paint events of a widget as they are delivered.
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, so counting does not suppress the painting.
        return false;
    }
};

} // namespace

TEST(ShellApplication, EveryInputEventIsToldAndEvery22ndAsUserInput)
{
    ASSERT_NE(shell(), nullptr);
    QWidget target;
    QSignalSpy presses(shell(), &ZQApplication::mousePressSignal);
    QSignalSpy inputs(shell(), &ZQApplication::userInput);
    // Up to the next userInput, wherever the count stood.
    for (int i = 0; i < 22 && inputs.isEmpty(); ++i)
        moveMouseOver(target);
    ASSERT_EQ(inputs.size(), 1);
    presses.clear();
    inputs.clear();
    // The count restarted at 0 with the last userInput. These 21 moves bring it to 21 without a
    // signal, and the next one finds it above 20 and emits.
    for (int i = 0; i < 21; ++i)
        moveMouseOver(target);
    EXPECT_EQ(presses.size(), 21);
    EXPECT_TRUE(inputs.isEmpty());
    moveMouseOver(target);
    EXPECT_EQ(inputs.size(), 1);
    for (int i = 0; i < 22; ++i)
        moveMouseOver(target);
    EXPECT_EQ(inputs.size(), 2) << "the 44th again";
    EXPECT_EQ(presses.size(), 44);
}

TEST(ShellApplication, TheMainWindowIsAGuardedPointerTheRuntimeCannotReplace)
{
    auto window = std::make_unique<QWidget>();
    shell()->setMainWindow(window.get());
    EXPECT_EQ(KHost::mainWindow(), window.get());
    EXPECT_EQ(shell()->property("mainWindow").value<QPointer<QObject>>().data(), window.get());
    // The panel's window inside the shell does not take its place.
    QWidget panel;
    KHost::setMainWindow(&panel);
    EXPECT_EQ(KHost::mainWindow(), window.get());
    // Nobody calls setMainWindow(nullptr) here: deleting the widget alone must clear the guarded
    // pointer.
    window.reset();
    EXPECT_EQ(KHost::mainWindow(), nullptr);
    // The property is declared without a WRITE function, so setProperty() refuses it.
    EXPECT_FALSE(shell()->setProperty("mainWindow", QVariant::fromValue(QPointer<QObject>(&panel))));
}

TEST(ShellApplication, ThePaintPauseStopsTheShownPagesSlidersAndRepaintsTheWindowAfter)
{
    QWidget window;
    window.resize(300, 200);
    auto *page = new QWidget(&window);
    page->resize(300, 200);
    auto *slider = new KSlider(page);
    window.show();
    shell()->setMainWindow(&window);
    hmiSetCurrentMainScreenPage(page);
    PaintCounter counter;
    window.installEventFilter(&counter);

    KHost::setDisablePaint(true);
    EXPECT_TRUE(KHost::disablePaint());
    EXPECT_FALSE(slider->isEnabled());
    QCoreApplication::processEvents();
    // The events handled just before may include paints from showing the window. Starting from 0
    // here leaves only those that follow the end of the pause.
    counter.paints = 0;
    KHost::setDisablePaint(false);
    EXPECT_FALSE(KHost::disablePaint());
    EXPECT_TRUE(slider->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0) << "the end of the pause repaints the window";
    // The page dies with the window at the end of this test, so the current page is reset while it
    // still exists.
    hmiSetCurrentMainScreenPage(nullptr);
    shell()->setMainWindow(nullptr);
}

TEST(ShellApplication, TheScreenLocaleIsStoredAndRepaintsTheScreenContainerAtOnce)
{
    shell()->setProperty("screen_locale", "fr_FR");
    EXPECT_EQ(shell()->property("screen_locale").toString(), "fr_FR");
    ScreenContainer container;
    container.resize(100, 100);
    container.show();
    // Lets the first paint of the shown container pass before the counter is installed, so that
    // the one paint expected below can only come from the locale change.
    QCoreApplication::processEvents();
    PaintCounter counter;
    container.installEventFilter(&counter);
    shell()->setProperty("screen_locale", "de_DE");
    EXPECT_EQ(counter.paints, 1) << "painted before the call returns";
    EXPECT_EQ(shell()->getScreenLocale(), "de_DE");
}

TEST(ShellApplication, AnUpdateRequestWithoutAProjectIsIgnored)
{
    QUdpSocket updater;
    // Port 0 lets the system pick a free port, which is then handed to the sender through the
    // environment variable.
    ASSERT_TRUE(updater.bind(QHostAddress(QHostAddress::LocalHost), 0));
    qputenv("HMI_UPDATER_PORT", QByteArray::number(updater.localPort()));
    shell()->setProperty("LocalUpdatePath", "D:/update");
    for (int type : {1000, 1001}) {
        QEvent request{QEvent::Type(type)};
        QCoreApplication::sendEvent(shell(), &request);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(KHost::isExit());
    // A datagram would arrive asynchronously, so its absence is only accepted after 300 ms of
    // waiting.
    EXPECT_FALSE(updater.waitForReadyRead(300));
    // An invalid QVariant removes a dynamic property, so later tests do not see the path.
    shell()->setProperty("LocalUpdatePath", QVariant());
    qunsetenv("HMI_UPDATER_PORT");
}
