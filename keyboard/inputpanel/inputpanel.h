#ifndef INPUTPANEL_H
#define INPUTPANEL_H

#include "charforms.h"

#include <QColor>
#include <QPointer>
#include <QSignalMapper>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class IdleTicker;
class KeyBoardHandler;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The on-screen keyboard. Built for a panel size it builds the character
// form of that size and runs its keys: characters go to the entry line,
// function keys edit ("DEL", "CLR", the space key), page ("ALT"), change
// case ("CAP"), cancel ("ESC") or confirm ("ENT", which closes the keyboard
// and emits characterGenerated). A shown keyboard left alone for 40 seconds
// closes itself. The numeric keypads build on it with forms of their own.
//
// What a key does is its key value alone (KeyTable::keyValue); the engine
// never reads a key's object name.
class InputPanel : public QWidget
{
    Q_OBJECT

public:
    // The keyboard kinds checkType() reports.
    enum Type { DecimalNumeric = 1, HexNumeric = 2, Character = 3, WideCharacter = 4 };

    static constexpr int IdleCloseSeconds = 40;

    // A character keyboard for a panel of that size.
    explicit InputPanel(QSize panelSize);
    ~InputPanel() override;

    // The keyboard kind; -1 without a form.
    virtual int checkType() const;
    // The character form's number (CharForms::Kind); -1 when this is not a
    // character keyboard.
    int getCharKeyboardType() const { return m_charKeyboardType; }

    void hideInput();
    void showInput();
    // Shows `text` without its trailing NUL characters; the next typed
    // character replaces it.
    void setDefaultText(const QString &text);
    // The longest entry "ENT" accepts, shown in the title and length label.
    void setCharNum(int n);
    // No limit: "ENT" takes any length, and no length shows.
    void clearCharNum();
    int charNum() const { return m_charNum; }
    void appendKey(const QString &text);

    static QString keyValue(const QPushButton *key);
    static void setKeyValue(QPushButton *key, const QString &value);
    // Swaps the two keys' texts and key values.
    static void switchBtnTxt_Val(QPushButton *first, QPushButton *second);
    // Drops the function, point and minus keys, disabled keys and keys with
    // no key value.
    static void filterFuncKey(QList<QPushButton *> &keys);
    // Scrambles the character keys.
    void randomKey();
    // "CAP": swaps the case of every one-letter key.
    void transformKeyboard();
    // "ALT": the next enabled page, or page 0 after the last.
    void changePage();
    // Back to what the form shows first: page 0, the letters in the form's
    // own case. A keyboard is kept for reuse; each use starts there.
    void showFirstLayout();

    // Replaces the idle tick (taken over); for tests.
    void setIdleTicker(IdleTicker *ticker);
    // Replaces the random source of randomKey: given n, a number in 0..n-1.
    void setRandomSource(std::function<int(int)> source);

    QColor backgroundColor() const { return m_backgroundColor; }

public slots:
    void changeColorBase(int index);
    void changeColorBase(const QColor &color);
    void changeCharNum(int number) { setCharNum(number); }
    void externInput(const QByteArray &input);

signals:
    void characterGenerated(const QString &character);
    void nextFocusWidget();
    // Declared for the input context; the keyboard sends key events to no one.
    void keyEventGenerated(QKeyEvent *event);
    void closeWidget(QObject *keyboard);

protected:
    // A bare keyboard for the numeric keypads, which bring their own form.
    InputPanel();

    // Wires every key below the keyboard to buttonClicked and registers it
    // with the hardware-key handler.
    void setSignalMap();
    // The modal warning; the idle count pauses while it is open, and the
    // entry is replaced by the next typed character after it.
    void showWarning(const QString &text);

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

protected slots:
    virtual void buttonClicked(QWidget *key);

protected:
    QPointer<QLineEdit> m_lineEdit;
    QPointer<QStackedWidget> m_stackedWidget;
    QSignalMapper m_signalMapper;
    QColor m_backgroundColor;
    QWidget *m_formWidget = nullptr;
    std::unique_ptr<CharKeyboardForm> m_charForm;
    bool m_defaultTextPending = false;
    KeyBoardHandler *m_keyBoardHandler = nullptr;
    int m_charNum;
    // "CAP" was pressed an odd number of times.
    bool m_caseSwapped = false;
    int m_idleSeconds = 0;
    int m_charKeyboardType = -1;

private:
    void onIdleTick();
    QList<QPushButton *> allKeys() const;

    IdleTicker *m_idleTicker = nullptr;
    std::function<int(int)> m_randomSource;
};

#endif // INPUTPANEL_H
