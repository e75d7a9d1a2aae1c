#ifndef USERINPUTCOUNTER_H
#define USERINPUTCOUNTER_H

#include <QEvent>
#include <QObject>

// Tells of the operator's input as the application delivers it: every
// mouse, key, focus, enter, leave and hover event is told at once, and
// every 22nd of them also as a pause-ending input.
class UserInputCounter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static bool isUserInput(QEvent::Type type);
    // Counts the event when it is user input.
    void count(QEvent::Type type);

signals:
    void userInput();
    void mousePressSignal();

private:
    int m_inputCount = 0;
};

#endif // USERINPUTCOUNTER_H
