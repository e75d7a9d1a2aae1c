#ifndef KHOMEKEY_H
#define KHOMEKEY_H

#include "k03keymatrix.h"
#include "kaction.h"

#include <QByteArray>
#include <QObject>

#include <linux/input.h>

class QSocketNotifier;

// The panel's hardware keys, an evdev input device read in the GUI thread:
// the home key fires an action (one, or two in turn), the K03 keypad's keys
// become Qt key events for the open on-screen keyboard or the focused
// control, their meaning chosen by the keyboard that is open (see
// K03KeyMatrix). While the screen saver shows, the keypad only wakes the
// panel. The device is $VT_HOMEKEY, else "/dev/input/event1" below the root
// folder, grabbed for this process alone; an x86 panel opens none.
class KHomeKey : public QObject
{
    Q_OBJECT

public:
    // The Linux key code of the home key (KEY_A).
    static constexpr int HomeKeyCode = 30;

    // The keys, made on the first call; opening the device is tried once.
    static KHomeKey *getInstance();

    // Reads key records from a descriptor that is already open (a pipe, in
    // tests); the descriptor becomes this object's.
    explicit KHomeKey(int descriptor, QObject *parent = nullptr);
    ~KHomeKey() override;

    // 0: the home key fires the toggle-on action; other: it fires the
    // toggle-on and toggle-off actions in turn, toggle-on first.
    void setHomeButtonType(int type) { m_homeButtonType = type; }
    void setToggleOnKAction(const KAction &action) { m_toggleOnAction = action; }
    void setToggleOffKAction(const KAction &action) { m_toggleOffAction = action; }

    // Whether an on-screen keyboard is visible; `type` then gets its kind.
    bool isInputMode(int &type) const;

    void processHomekey(const input_event &event);
    void processOtherkey(const input_event &event);

signals:
    void keySignal(KACTION_PACKDATA kaction_data);

private slots:
    void readKeyData();

private:
    KHomeKey();
    void listen();
    void sendKey(int key, bool press);

    int m_fd = -1;
    bool m_grabbed = false;
    int m_homeButtonType = 0;
    KAction m_toggleOnAction;
    KAction m_toggleOffAction;
    bool m_toggleState = false;
    K03KeyMatrix m_matrix;
    QSocketNotifier *m_notifier = nullptr;
    // The start of a record that has not come whole yet.
    QByteArray m_pending;
};

#endif // KHOMEKEY_H
