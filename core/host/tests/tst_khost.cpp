/*
 * Exercises KHost against the running application object: its properties, the lookup of the screen
 * controller, and popups shown through that controller. This state outlives a single test, so a
 * test either holds a TestHost, which puts it back at the end of its scope, or undoes its own
 * changes. Deletions that Qt defers are delivered by hand before their effect is checked, and
 * painting is checked on grabbed pixels. The moc include at the end is needed because
 * ClosablePopup declares Q_OBJECT in a source file.
 */
#include "khost.h"
#include "testhost.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

TEST(KHost, MissingPropertiesReadAsEmptyOrFalse)
{
    TestHost host;
    EXPECT_TRUE(KHost::currentProject().isEmpty());
    EXPECT_FALSE(KHost::isExit());
    EXPECT_FALSE(KHost::disablePaint());

    // The key does not fit a 32-bit integer and must come back digit for digit, as text.
    KHost::setCurrentProject(QStringLiteral("140737488355328"));
    KHost::setExit(true);
    KHost::setDisablePaint(true);
    EXPECT_EQ(KHost::currentProject(), QStringLiteral("140737488355328"));
    EXPECT_TRUE(KHost::isExit());
    EXPECT_TRUE(KHost::disablePaint());
}

TEST(KHost, TestHostPutsThePropertiesBack)
{
    {
        TestHost host;
        KHost::setExit(true);
        KHost::setCurrentProject(QStringLiteral("p"));
        EXPECT_EQ(KHost::screenController(), &host.controller());
    }
    // Read after the inner scope has destroyed the host; inside it the values set above would
    // still stand.
    EXPECT_FALSE(KHost::isExit());
    EXPECT_TRUE(KHost::currentProject().isEmpty());
    EXPECT_EQ(KHost::screenController(), nullptr);
}

TEST(KHost, AControllerThatIsGoneReadsAsNone)
{
    auto *controller = new TestScreenController;
    KHost::setScreenController(controller);
    EXPECT_EQ(KHost::screenController(), controller);
    // Deleted without being unregistered first: the guarded pointer clears itself, and the
    // fallback search finds nothing, since this controller was never a child of the application.
    delete controller;
    EXPECT_EQ(KHost::screenController(), nullptr);
}

TEST(KHost, TheMainWindowIsHeldGuardedAndOnlyAWidgetCounts)
{
    EXPECT_EQ(KHost::mainWindow(), nullptr);
    auto *window = new QWidget;
    KHost::setMainWindow(window);
    EXPECT_EQ(KHost::mainWindow(), window);
    delete window;
    EXPECT_EQ(KHost::mainWindow(), nullptr);

    // The stored type is the right one here, so only the cast to QWidget in mainWindow() can
    // reject the object.
    QObject notAWidget;
    qApp->setProperty("mainWindow", QVariant::fromValue(QPointer<QObject>(&notAWidget)));
    EXPECT_EQ(KHost::mainWindow(), nullptr);
    qApp->setProperty("mainWindow", 12345u);  // an address as a number is never used
    EXPECT_EQ(KHost::mainWindow(), nullptr);
    // Null must remove the property, not store a null pointer in it; this also clears the number
    // set above for later tests.
    KHost::setMainWindow(nullptr);
    EXPECT_FALSE(qApp->property("mainWindow").isValid());
}

TEST(KHost, ControllerFoundByObjectNameAmongTheApplicationsChildren)
{
    // With no registered controller, only the search among the application's children can answer.
    KHost::setScreenController(nullptr);
    auto *controller = new TestScreenController(QCoreApplication::instance());
    // Being a child is not enough: the controller is found only once it carries the object name.
    EXPECT_EQ(KHost::screenController(), nullptr);
    controller->setObjectName(QStringLiteral("ScreenController"));
    EXPECT_EQ(KHost::screenController(), controller);
    delete controller;
    EXPECT_EQ(KHost::screenController(), nullptr);
}

TEST(KHost, ControllerPropertiesAndMethodAreReachableByName)
{
    TestHost host;
    host.controller().setPanelSize(640, 400);
    // Held as a plain QObject, so the values below come through the meta-object, as for a caller
    // that knows only the names.
    QObject *controller = KHost::screenController();
    EXPECT_EQ(controller->property("panelWidth").toInt(), 640);
    EXPECT_EQ(controller->property("panelHeight").toInt(), 400);
    EXPECT_EQ(controller->property("currentScreenID").toInt(), 1);

    auto *popup = new QWidget;
    QWidget *carrier = nullptr;
    // A return value needs a direct call, and the argument types must be spelled as in the
    // declared signature. The assertion fails if the method is no longer invokable by name.
    ASSERT_TRUE(QMetaObject::invokeMethod(controller, "addZQDiaolg", Qt::DirectConnection,
                                          Q_RETURN_ARG(QWidget *, carrier), Q_ARG(QWidget *, popup),
                                          Q_ARG(QPoint, QPoint(10, 20)), Q_ARG(bool, false)));
    EXPECT_EQ(carrier, popup);
    EXPECT_EQ(popup->parentWidget(), host.controller().screen());
    EXPECT_EQ(popup->pos(), QPoint(10, 20));
}

TEST(KHost, ReceiverSlotsAnswerThroughTheReference)
{
    TestActionReceiver receiver;
    // Starts as true, so the denial below shows that the receiver wrote to the reference.
    bool pass = true;
    receiver.isSecurityPass(pass);
    EXPECT_FALSE(pass) << "a receiver denies until told otherwise";
    receiver.setGranted(true);
    receiver.isSecurityDirectPass(pass);
    EXPECT_TRUE(pass);
    // The two slots are counted apart: one call to each gives 1 and 1, not 2.
    EXPECT_EQ(receiver.securityQueries(), 1);
    EXPECT_EQ(receiver.directSecurityQueries(), 1);
}

namespace {

// A popup that asks its host to close it, as the security dialogs do.
class ClosablePopup : public QWidget
{
    Q_OBJECT

public:
    // With this attribute close() also schedules the deletion, which happens only when the
    // deferred event is delivered.
    ClosablePopup() { setAttribute(Qt::WA_DeleteOnClose); }
    // Takes the object to name in the signal, so that a test can also ask for the closing of a
    // different popup.
    void askToClose(QObject *which) { emit closeWidget(which); }

signals:
    void closeWidget(QObject *popup);
};

} // namespace

TEST(KHost, APopupThatAsksToBeClosedIsClosedAndDestroyed)
{
    TestHost host;
    QPointer<ClosablePopup> popup = new ClosablePopup;
    QPointer<ClosablePopup> other = new ClosablePopup;
    host.controller().addZQDiaolg(popup, QPoint(), false);
    host.controller().addZQDiaolg(other, QPoint(), false);

    // The sender is one popup and the argument another, so closeRequested must ignore the request.
    popup->askToClose(other);
    // Delivers pending deletions now. Without this a wrongly closed popup would still exist at the
    // check, and below, the rightly closed one would too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(other && other->isVisible()) << "a popup closes only itself";

    popup->askToClose(popup);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
    EXPECT_TRUE(other);
}

// Two popups over a red screen, the second over the first's button: each
// shows the application's window colour inside its frame, wherever placed.
TEST(KHost, APopupPaintsItsOwnBackgroundAndFrameOverTheScreenAndOtherPopups)
{
    TestHost host;
    QWidget *screen = host.controller().screen();
    screen->resize(400, 300);
    QPalette redScreen = screen->palette();
    // A child widget inherits palette colours from its parent, so a popup without colours of its
    // own would turn red as well.
    redScreen.setColor(QPalette::Window, Qt::red);
    screen->setPalette(redScreen);
    screen->setAutoFillBackground(true);
    auto *first = new QWidget;
    first->resize(200, 150);
    auto *button = new QPushButton(QStringLiteral("OK"), first);
    // In screen coordinates the button starts at 120,120, because its popup is placed at 20,20. It
    // ends at 199,149, wholly under the second popup, which covers 100,100 to 299,249.
    button->setGeometry(100, 100, 80, 30);
    auto *second = new QWidget;
    second->resize(200, 150);
    host.controller().addZQDiaolg(first, QPoint(20, 20), false);
    host.controller().addZQDiaolg(second, QPoint(100, 100), false);

    const QImage shown = screen->grab().toImage();
    auto at = [&](int x, int y) { return shown.pixelColor(x, y).name().toStdString(); };
    const std::string red = QColor(Qt::red).name().toStdString();
    const std::string window = QApplication::palette().color(QPalette::Window).name().toStdString();
    const std::string frame = QApplication::palette().color(QPalette::Dark).name().toStdString();
    // If two of these colours were equal, the pixel checks below could pass without telling
    // screen, popup and frame apart.
    ASSERT_NE(window, red);
    ASSERT_NE(frame, window);
    EXPECT_EQ(at(10, 10), red) << "the screen outside the popups";
    EXPECT_EQ(at(60, 60), window) << "the first popup";
    EXPECT_EQ(at(20, 60), frame) << "the first popup's left edge";
    // The point lies inside the button's area, so a button showing through would be seen here.
    EXPECT_EQ(at(140, 140), window) << "the second popup over the first's button";
    // The second popup starts at 100 and is 200 wide, so its last column is 100 + 200 - 1 = 299.
    EXPECT_EQ(at(299, 200), frame) << "the second popup's right edge";
    EXPECT_EQ(at(250, 200), window);
}

TEST(KHost, TheTargetWidgetIsFoundByNameOnTheShownScreen)
{
    TestHost host;
    auto *lamp = new QWidget(host.controller().screen());
    lamp->setObjectName("lamp1");
    QWidget *found = nullptr;
    // Called by name with a direct connection, which the returned pointer requires.
    ASSERT_TRUE(QMetaObject::invokeMethod(KHost::screenController(), "getTargetWidget", Qt::DirectConnection,
                                          Q_RETURN_ARG(QWidget *, found), Q_ARG(QString, QStringLiteral("lamp1"))));
    EXPECT_EQ(found, lamp);
    // No widget has this name, and the answer is null.
    EXPECT_EQ(host.controller().getTargetWidget("lamp2"), nullptr);
}

TEST(KHost, OperatorInputReachesEveryListener)
{
    int heard = 0;
    QObject listener;
    // The notifier lives as long as the process, while the lambda refers to a local counter. Tying
    // the connection to the listener ends it with this test.
    QObject::connect(KHost::userInputNotifier(), &KUserInputNotifier::userInput, &listener, [&] { ++heard; });
    KHost::reportUserInput();
    KHost::reportUserInput();
    EXPECT_EQ(heard, 2);
}

TEST(KHost, ThePanelRuntimeIsToldByItsProperty)
{
    EXPECT_FALSE(KHost::isPanelRuntime());
    qApp->setProperty("wxr_env", true);
    EXPECT_TRUE(KHost::isPanelRuntime());
    // An invalid value removes the property. Setting false would not do, because isPanelRuntime
    // asks only whether the property exists; leaving it set would affect later tests.
    qApp->setProperty("wxr_env", QVariant());
    EXPECT_FALSE(KHost::isPanelRuntime());
}

#include "tst_khost.moc"
