/*
 * Sends key events to widgets while a collector exists and compares the codes it signals with the
 * expected ones. The collector is handed no widget: it picks up the keys on their way to whichever
 * widget they are sent to. The tests cover what makes or drops a code, which keys still reach the
 * widget, the time limit between keys, and text fields that keep their typing to themselves.
 */
#include "typedcodecollector.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A control that takes no text, like a button of a screen; counts the keys
// that reach it.
class KeyCounter : public QWidget
{
public:
    using QWidget::QWidget;
    // Goes up only for key presses that the collector let through.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++keys;
        QWidget::keyPressEvent(event);
    }
};

using Typing = std::function<void(QWidget *)>;

// Takes the first argument of each recorded signal, in the order they were sent.
QList<QByteArray> codesOf(const QSignalSpy &spy)
{
    QList<QByteArray> codes;
    for (const QList<QVariant> &arguments : spy)
        codes << arguments.at(0).toByteArray();
    return codes;
}

TEST(TypedCodeCollector, PrintableKeysUpToReturnMakeACode)
{
    // Each step is a function of the widget, so a case can mix whole texts and single keys in one
    // list and replay them on a fresh widget.
    const auto type = [](const char *text) { return [text](QWidget *w) { QTest::keyClicks(w, text); }; };
    const auto key = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [key, modifiers](QWidget *w) { QTest::keyClick(w, key, modifiers); };
    };
    // Built by hand so that the event carries the character itself as its text. The code must hold
    // it as the single byte E9, not as the two bytes of UTF-8.
    const auto latin1 = [](QWidget *w) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
        QApplication::sendEvent(w, &press);
    };
    const struct
    {
        const char *name;
        QList<Typing> typing;
        QList<QByteArray> codes;
    } cases[] = {
        {"a code and Return", {type("PART-1"), key(Qt::Key_Return)}, {"PART-1"}},
        {"the keypad's Enter, a space inside", {type("ab c"), key(Qt::Key_Enter, Qt::KeypadModifier)}, {"ab c"}},
        {"two codes in a row", {type("A1"), key(Qt::Key_Return), type("B2"), key(Qt::Key_Return)}, {"A1", "B2"}},
        {"Shift alone is passed over", {type("x"), key(Qt::Key_Shift), type("Y"), key(Qt::Key_Return)}, {"xY"}},
        {"Escape drops the code begun", {type("AB"), key(Qt::Key_Escape), type("CD"), key(Qt::Key_Return)}, {"CD"}},
        {"a shortcut drops the code begun",
         {type("AB"), key(Qt::Key_C, Qt::ControlModifier), type("D"), key(Qt::Key_Return)},
         {"D"}},
        {"Return alone is no code", {key(Qt::Key_Return), key(Qt::Key_Enter)}, {}},
        {"no Return, no code", {type("PART-9")}, {}},
        {"Latin-1 bytes", {type("N"), latin1, key(Qt::Key_Return)}, {"N\xe9"}},
    };
    // A new collector for each case keeps an unfinished code, such as "PART-9", out of the next
    // one.
    for (const auto &c : cases) {
        KeyCounter screen;
        TypedCodeCollector collector;
        QSignalSpy typed(&collector, &TypedCodeCollector::codeTyped);
        for (const Typing &typing : c.typing)
            typing(&screen);
        EXPECT_EQ(codesOf(typed), c.codes) << c.name;
    }
}

// The Return that ends a code is kept from the screen like the code's own keys.
TEST(TypedCodeCollector, TheKeysOfACodeDoNotReachTheScreenOthersDo)
{
    KeyCounter screen;
    TypedCodeCollector collector;
    QTest::keyClicks(&screen, "A B");
    QTest::keyClick(&screen, Qt::Key_Return);
    EXPECT_EQ(screen.keys, 0);
    // A lone Return, Escape and a shortcut are the screen's.
    QTest::keyClick(&screen, Qt::Key_Return);
    QTest::keyClick(&screen, Qt::Key_Escape);
    // Control, pressed first, then Ctrl+Q.
    QTest::keyClick(&screen, Qt::Key_Q, Qt::ControlModifier);
    // One Return, one Escape, and Control and Q as two presses make four.
    EXPECT_EQ(screen.keys, 4);
}

// "AB" is followed by a wait of 150, well over the limit of 50 given here, so the Return finds
// only "CD".
TEST(TypedCodeCollector, APauseDropsTheCodeBegun)
{
    KeyCounter screen;
    TypedCodeCollector collector(50);
    QSignalSpy typed(&collector, &TypedCodeCollector::codeTyped);
    QTest::keyClicks(&screen, "AB");
    QTest::qWait(150);
    QTest::keyClicks(&screen, "CD");
    QTest::keyClick(&screen, Qt::Key_Return);
    EXPECT_EQ(codesOf(typed), QList<QByteArray>{"CD"});
}

TEST(TypedCodeCollector, TypingIntoAFocusedTextFieldIsLeftAlone)
{
    // Hands the line edit back, so that it can be made and set read-only in one expression.
    const auto readOnly = [](QLineEdit *line) {
        line->setReadOnly(true);
        return line;
    };
    const struct
    {
        const char *name;
        std::function<QWidget *(QWidget *)> make;
        // True where the field needs the keys itself, so that no code may be reported.
        bool takesText;
    } cases[] = {
        {"line edit", [](QWidget *window) { return new QLineEdit(window); }, true},
        {"spin box", [](QWidget *window) { return new QSpinBox(window); }, true},
        {"plain text edit", [](QWidget *window) { return new QPlainTextEdit(window); }, true},
        {"read-only line edit", [&](QWidget *window) { return readOnly(new QLineEdit(window)); }, false},
        {"list (keyboard search only)", [](QWidget *window) { return new QListWidget(window); }, false},
    };
    for (const auto &c : cases) {
        // The field is a child of this window and is deleted with it at the end of each round.
        QWidget window;
        QWidget *focus = c.make(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        // Qt names a focus widget only while its window is active; without the wait the focus
        // check below could fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focus) << c.name;
        TypedCodeCollector collector;
        QSignalSpy typed(&collector, &TypedCodeCollector::codeTyped);
        QTest::keyClicks(focus, "12");
        QTest::keyClick(focus, Qt::Key_Return);
        // A field that takes text must leave the spy empty; the read-only line and the list must
        // not.
        EXPECT_EQ(typed.isEmpty(), c.takesText) << c.name;

        // Once the focus has gone, the keys make a code.
        focus->clearFocus();
        // Forgets the "12" that the fields without text input produced, so that only "34" is
        // compared.
        typed.clear();
        QTest::keyClicks(&window, "34");
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_EQ(codesOf(typed), QList<QByteArray>{"34"}) << c.name;
    }
}

} // namespace
