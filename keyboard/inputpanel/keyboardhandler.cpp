/*
 * Lets hardware keys work the on-screen keyboard, as a filter on the application's events.
 * filterKey sorts a key press into three outcomes: text already appended to the entry (true), the
 * value of an on-screen key to click (false with a value), or a key that is not for the keyboard
 * (false, value empty), which travels on.
 */
#include "keyboardhandler.h"

#include "buttonbuzzer.h"
#include "inputpanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// The keyboard kinds of InputPanel::checkType().
constexpr int DecimalKeypad = 1;
constexpr int HexKeypad = 2;
constexpr int CharKeyboard = 3;
constexpr int WideCharKeyboard = 4;

bool typesItsText(int key)
{
    // Printable ASCII without the digits, A to F and the codes 97 to 122. Qt gives letter keys
    // their capital's code, so 71 to 90 covers G to Z with or without Shift.
    return (key >= 33 && key <= 47) || (key >= 58 && key <= 64) || (key >= 71 && key <= 96)
           || (key >= 123 && key <= 126);
}

QString functionKeyValue(int key)
{
    switch (key) {
    // Backspace removes one character through "DEL", while the Delete key empties the entry
    // through "CLR".
    case Qt::Key_Escape:
        return QStringLiteral("ESC");
    case Qt::Key_Backspace:
        return QStringLiteral("DEL");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("ENT");
    case Qt::Key_Delete:
        return QStringLiteral("CLR");
    default:
        return QString();
    }
}

void keyBeep()
{
    ButtonBuzzer::current()->makeSound(ButtonBuzzer::KeyboardKeySound);
}

} // namespace

// The kind is read once, so the panel must have its form before it builds its handler.
KeyBoardHandler::KeyBoardHandler(InputPanel *inputPanel)
    : m_inputPanel(inputPanel), m_panelType(inputPanel->checkType())
{
}

KeyBoardHandler::~KeyBoardHandler() = default;

void KeyBoardHandler::addKey(const QString &keyValue, QPushButton *key)
{
    m_keyMap.insert(keyValue, key);
}

bool KeyBoardHandler::eventFilter(QObject *watched, QEvent *event)
{
    // A modal box (the keyboard's own warning) takes the keys itself.
    if (!m_inputPanel->isVisible() || QApplication::activeModalWidget() || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    QString value;
    if (filterKey(static_cast<QKeyEvent *>(event), value)) {
        keyBeep();
        return true;
    }
    // Null when the form has no such key; the event then goes on to its receiver.
    QPushButton *key = value.isEmpty() ? nullptr : m_keyMap.value(value).data();
    if (!key)
        return QObject::eventFilter(watched, event);
    // Takes the same way as a tap, through the signal mapper to buttonClicked.
    key->click();
    keyBeep();
    return true;
}

bool KeyBoardHandler::filterKey(const QKeyEvent *event, QString &value)
{
    const int key = event->key();
    const bool numeric = m_panelType == DecimalKeypad || m_panelType == HexKeypad;
    const bool character = m_panelType == CharKeyboard || m_panelType == WideCharKeyboard;
    if (!numeric && !character)
        return false;

    // Digits are appended directly, not clicked, so a scrambled layout does not matter. Qt's digit
    // codes equal the characters: 0x35 is "5".
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        m_inputPanel->appendKey(QString(QChar(key)));
        return true;
    }
    const QString function = functionKeyValue(key);
    if (!function.isEmpty()) {
        value = function;
        return false;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_F) {
        if (character) {
            m_inputPanel->appendKey(QString(QChar(key)));
            return true;
        }
        // A hex keypad has its own A to F keys to click; on a decimal one the value stays empty
        // and the letter passes on.
        if (m_panelType == HexKeypad)
            value = QString(QChar(key));
        return false;
    }
    if (numeric) {
        if (key == Qt::Key_Minus)
            value = QStringLiteral("-");
        else if (key == Qt::Key_Period)
            value = QStringLiteral(".");
        return false;
    }
    if (typesItsText(key)) {
        m_inputPanel->appendKey(event->text());
        return true;
    }
    return false;
}
