// The on-screen keypad, reached through the application's software input
// panel requests, as the settings window installs it.
#include "keypad/myinputpanel.h"
#include "keypad/myinputpanelcontext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A line edit that keeps the key presses it gets.
class RecordingLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Key code and text of each press, in order of arrival.
    QList<QPair<int, QString>> presses;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Noted before the base class handles the press, which still enters the text as usual.
        presses.append({event->key(), event->text()});
        QLineEdit::keyPressEvent(event);
    }
};

// A window with a line edit, which the keypad serves, and a text edit, which it does not. The
// input context filters the application's events, and so sees the requests that a tap on a field
// raises.
class Keypad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qApp->installEventFilter(&context);
        auto *layout = new QVBoxLayout(&window);
        edit = new RecordingLineEdit(&window);
        other = new QTextEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.resize(300, 100);
    }

    // The window at `y` on the screen, the field focused and asking for the keypad.
    bool request(QWidget *asking, int y = 50)
    {
        window.move(50, y);
        window.show();
        // Focus and key presses need an active window; without one request() returns false and the
        // test stops at its assertion.
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        asking->setFocus();
        // A tap on the focused field asks for the keypad.
        QTest::mouseClick(asking->focusProxy() ? asking->focusProxy() : asking, Qt::LeftButton);
        return true;
    }

    // The value must be one of the twelve keys, as the result of key() goes to the click
    // unchecked.
    void tap(QChar value) { QTest::mouseClick(context.panel()->key(value), Qt::LeftButton); }

    // Declared before the window and therefore destroyed after it and its fields.
    MyInputPanelContext context;
    QWidget window;
    RecordingLineEdit *edit;
    QTextEdit *other;
};

TEST_F(Keypad, TheKeypadHasTwelveKeysOfAtLeastFiftyPixels)
{
    MyInputPanel *panel = context.panel();
    EXPECT_EQ(panel->size(), QSize(182, 296));
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
    for (QChar value : QStringLiteral("0123456789.#")) {
        QPushButton *key = panel->key(value);
        ASSERT_TRUE(key) << qPrintable(QString(value));
        // A key that took the focus would draw it away from the field that is being filled.
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
        EXPECT_GE(key->minimumWidth(), 50);
        EXPECT_GE(key->minimumHeight(), 50);
    }
    EXPECT_EQ(panel->key('5')->text(), "5");
    // Backspace goes by '#' in the code but shows an icon in place of a text.
    EXPECT_TRUE(panel->key('#')->text().isEmpty());
    EXPECT_FALSE(panel->key('#')->icon().isNull());
}

TEST_F(Keypad, ALineEditWithRoomBelowGetsTheKeypadOneRowBelowItElseAboveIt)
{
    ASSERT_TRUE(request(edit, 50));
    ASSERT_TRUE(context.panel()->isVisible());
    // The offset height() would be the first pixel row below the field; one more leaves a row free
    // between them.
    EXPECT_EQ(context.panel()->pos(), edit->mapToGlobal(QPoint(0, edit->height() + 1)));

    const int bottom = QGuiApplication::primaryScreen()->availableGeometry().bottom();
    // The keypad is 296 pixels high and does not fit into the 150 or fewer left below the window's
    // top, so its lower edge meets the top of the field.
    ASSERT_TRUE(request(edit, bottom - 150));
    ASSERT_TRUE(context.panel()->isVisible());
    EXPECT_EQ(context.panel()->pos(), edit->mapToGlobal(QPoint(0, -context.panel()->height())));
}

TEST_F(Keypad, EachDigitIsTwoPressesOfItsKeyTheSecondWithoutTextAndTheFocusStays)
{
    ASSERT_TRUE(request(edit));
    tap('1');
    tap('.');
    tap('5');
    EXPECT_EQ(edit->text(), "1.5");
    // Three taps make six presses. Text in the second press of a pair would turn "1.5" into
    // "11..55".
    EXPECT_EQ(edit->presses, (QList<QPair<int, QString>>{{Qt::Key_1, "1"},
                                                          {Qt::Key_1, ""},
                                                          {Qt::Key_Period, "."},
                                                          {Qt::Key_Period, ""},
                                                          {Qt::Key_5, "5"},
                                                          {Qt::Key_5, ""}}));
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST_F(Keypad, BackspaceTakesTheLastCharacterWhereverTheCursorStands)
{
    ASSERT_TRUE(request(edit));
    // On an empty field backspace changes nothing.
    tap('#');
    EXPECT_EQ(edit->text(), "");
    edit->setText("192.168");
    // With the cursor after "19" an ordinary backspace would take the 9; the keypad takes the 8 at
    // the end.
    edit->setCursorPosition(2);
    tap('#');
    EXPECT_EQ(edit->text(), "192.16");
    // Backspace changes the field without sending it a key press, unlike the digits.
    EXPECT_TRUE(edit->presses.isEmpty());
}

TEST_F(Keypad, ARequestFromAnotherWidgetShowsNothingAndBackspaceThenDoesNothing)
{
    edit->setText("42");
    ASSERT_TRUE(request(edit));
    QTest::mouseClick(context.panel()->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(request(other));
    EXPECT_FALSE(context.panel()->isVisible());
    // The line edit of the earlier request must no longer be the target, or "42" would become "4".
    tap('#');
    EXPECT_EQ(edit->text(), "42");
}

TEST_F(Keypad, CloseHidesTheKeypadAndTheNextRequestShowsItAgain)
{
    ASSERT_TRUE(request(edit));
    ASSERT_TRUE(context.panel()->isVisible());
    QTest::mouseClick(context.panel()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(context.panel()->isVisible());
    ASSERT_TRUE(request(edit));
    EXPECT_TRUE(context.panel()->isVisible());

    // Handed straight to the context, which reports the request as handled and hides the keypad.
    const QEvent close(QEvent::CloseSoftwareInputPanel);
    EXPECT_TRUE(context.filterEvent(&close));
    EXPECT_FALSE(context.panel()->isVisible());
}

} // namespace
