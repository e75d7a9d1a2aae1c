#ifndef KEYBOARDHANDLER_H
#define KEYBOARDHANDLER_H

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class InputPanel;
class QKeyEvent;
class QPushButton;

// Turns the key presses of the whole application into input of one shown
// keyboard: characters and digits go straight into the entry line, function
// keys click the on-screen key of the same key value. The keyboard installs
// it on the application object while it is shown.
class KeyBoardHandler : public QObject
{
    Q_OBJECT

public:
    explicit KeyBoardHandler(InputPanel *inputPanel);
    ~KeyBoardHandler() override;

    // A later key with the same key value replaces the earlier one.
    void addKey(const QString &keyValue, QPushButton *key);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // True when the key was typed into the entry line. Otherwise `value` is
    // the key value of the on-screen key the press stands for, or empty.
    bool filterKey(const QKeyEvent *event, QString &value);

private:
    InputPanel *m_inputPanel;
    int m_panelType;
    QHash<QString, QPointer<QPushButton>> m_keyMap;
};

#endif // KEYBOARDHANDLER_H
