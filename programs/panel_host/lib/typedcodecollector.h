#ifndef TYPEDCODECOLLECTOR_H
#define TYPEDCODECOLLECTOR_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QKeyEvent;

// Collects the codes of a reader that types like a keyboard (a USB HID
// barcode reader) from the key presses that reach the application while no
// control takes typed text, that is while the on-screen keyboard is closed
// and no text field (a line or text edit, a spin box or an editable combo
// box, not read-only) has the focus. Typing into those stays untouched.
//
// Printable characters gather into a code, which Return or Enter finishes;
// each finished code is emitted as its Latin-1 bytes. Shift and the other
// modifier keys pressed alone are passed over (a reader shifts for capitals).
// Any other key, a key held with Ctrl, Alt or Meta, and a pause longer than
// the allowed one between two keys drop the code begun: keys pressed by hand
// do not prefix the next scan. The keys that go into a code are consumed, so
// that a scan does not act on the screen (a space would press a focused
// button). Watches while it lives.
class TypedCodeCollector : public QObject
{
    Q_OBJECT

public:
    // A reader types a whole code in a burst; a person rarely pauses less.
    static constexpr int DefaultMaximumPauseMs = 1000;

    explicit TypedCodeCollector(int maximumPauseMs = DefaultMaximumPauseMs, QObject *parent = nullptr);
    ~TypedCodeCollector() override;

signals:
    void codeTyped(const QByteArray &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the key went into a code (or finished one).
    bool collect(const QKeyEvent &key);
    static bool textIsTakenElsewhere();

    const int m_maximumPauseMs;
    QString m_code;
    QElapsedTimer m_sinceLastKey;
};

#endif // TYPEDCODECOLLECTOR_H
