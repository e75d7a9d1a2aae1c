#include "khomekey.h"

#include "hardwarekeyhost.h"
#include "khost.h"
#include "platform.h"
#include "rootfolder.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

KHomeKey *KHomeKey::getInstance()
{
    static KHomeKey *const keys = new KHomeKey;
    return keys;
}

// Opens the device; every failure leaves the keys doing nothing.
KHomeKey::KHomeKey()
{
    if (Platform::getInstance()->isX86HMI())
        return;
    QString path = qEnvironmentVariable("VT_HOMEKEY");
    if (path.isEmpty()) {
        std::printf("VT_HOMEKEY not found use default:/dev/input/event1\n");
        path = RootFolder::path(QStringLiteral("/dev/input/event1"));
    }
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (m_fd < 0)
        return;
    // No other reader of the device (the window system) sees the keys.
    if (::ioctl(m_fd, EVIOCGRAB, 1) != 0) {
        qDebug() << "cannot grab the key device" << path << "err =" << errno;
        return;
    }
    m_grabbed = true;
    listen();
}

KHomeKey::KHomeKey(int descriptor, QObject *parent)
    : QObject(parent)
    , m_fd(descriptor)
{
    if (m_fd >= 0)
        listen();
}

KHomeKey::~KHomeKey()
{
    qDebug() << "========================================================= delete home key";
    delete m_notifier;
    if (m_grabbed)
        ::ioctl(m_fd, EVIOCGRAB, 0);
    if (m_fd >= 0)
        ::close(m_fd);
}

void KHomeKey::listen()
{
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &KHomeKey::readKeyData);
}

bool KHomeKey::isInputMode(int &type) const
{
    const HardwareKeyHost *host = HardwareKeyHost::instance();
    const int visible = host ? host->visibleKeyboardType() : -1;
    if (visible < 0)
        return false;
    type = visible;
    return true;
}

// Records are this machine's struct input_event; only key events count.
void KHomeKey::readKeyData()
{
    char buffer[32 * sizeof(input_event)];
    ssize_t got;
    while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0)
        m_pending.append(buffer, int(got));
    if (got == 0) {
        // The other end is gone (a pipe): nothing more will come.
        m_notifier->setEnabled(false);
    }
    int offset = 0;
    for (; m_pending.size() - offset >= int(sizeof(input_event)); offset += int(sizeof(input_event))) {
        if (KHost::isExit()) {
            qDebug() << "========================================================= isExit home key";
            m_pending.clear();
            return;
        }
        input_event event;
        memcpy(&event, m_pending.constData() + offset, sizeof event);
        if (event.type != EV_KEY)
            continue;
        if (event.code == HomeKeyCode)
            processHomekey(event);
        else
            processOtherkey(event);
    }
    m_pending.remove(0, offset);
}

void KHomeKey::processHomekey(const input_event &event)
{
    if (event.value == 0)
        return;
    if (m_homeButtonType == 0) {
        emit keySignal(m_toggleOnAction.getSetting());
        return;
    }
    m_toggleState = !m_toggleState;
    emit keySignal(m_toggleState ? m_toggleOnAction.getSetting() : m_toggleOffAction.getSetting());
}

void KHomeKey::processOtherkey(const input_event &event)
{
    const bool press = event.value != 0;
    // A release keeps the pattern of its press.
    if (press) {
        int type = 0;
        m_matrix.setPattern(!isInputMode(type) ? 0 : type == 1 ? 2 : 1);
    }
    int row = 0;
    int column = 0;
    if (!K03KeyMatrix::placeOf(event.code, &row, &column))
        return;
    const int key = m_matrix.getKeyValue(row, column);
    if (key == 0)
        return;
    HardwareKeyHost *host = HardwareKeyHost::instance();
    if (host && host->isScreenSaverShown()) {
        if (press) {
            qDebug() << "KHomeKey::processOtherkey press ignore";
        } else {
            qDebug() << "KHomeKey::processOtherkey release ignore and turn off screen saver";
            host->turnOffScreenSaver();
        }
        return;
    }
    sendKey(key, press);
}

// To the focused control, else the active window; the application's event
// filters (an open keyboard's among them) see it first.
void KHomeKey::sendKey(int key, bool press)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target) {
        qDebug() << "KHomeKey: no window for the key" << key;
        return;
    }
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}
