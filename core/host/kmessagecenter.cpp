#include "kmessagecenter.h"

#include <QDebug>
#include <QMetaMethod>
#include <QMutex>
#include <QThread>

namespace {

// Worker threads post while the GUI thread may register or drop the
// center: the lock covers the pointer and every event posted through it, so
// a center is never posted to once its destructor has unregistered it.
QMutex registryLock;
KMessageCenterInterface *registeredCenter = nullptr;

// Runs `call` on the registered center: at once in its own thread, else
// queued to it. False when there is no center.
template <typename Call>
bool callCenter(Call call)
{
    QMutexLocker locker(&registryLock);
    KMessageCenterInterface *center = registeredCenter;
    if (!center)
        return false;
    if (center->thread() == QThread::currentThread()) {
        locker.unlock();
        call(center);
        return true;
    }
    // The event goes with the center if it is deleted before delivery.
    QMetaObject::invokeMethod(center, [center, call] { call(center); }, Qt::QueuedConnection);
    return true;
}

QMetaMethod centerSlot(const char *signature)
{
    const QMetaObject &meta = KMessageCenterInterface::staticMetaObject;
    return meta.method(meta.indexOfSlot(signature));
}

} // namespace

KMessageCenterInterface::~KMessageCenterInterface()
{
    QMutexLocker locker(&registryLock);
    if (registeredCenter == this)
        registeredCenter = nullptr;
}

void KMessageCenterInterface::showMessageAsync(const QString &title, const QString &text, bool showInstant)
{
    Q_UNUSED(showInstant)
    if (!m_rejectMessages)
        postMessage(sender(), title, text);
}

void KMessageCenterInterface::removeMessageAsync()
{
    if (const QObject *owner = sender())
        removeMessage(owner);
}

namespace KHost {

void setMessageCenter(KMessageCenterInterface *center)
{
    QMutexLocker locker(&registryLock);
    registeredCenter = center;
}

KMessageCenterInterface *messageCenter()
{
    QMutexLocker locker(&registryLock);
    return registeredCenter;
}

void postMessage(const QObject *owner, const QString &title, const QString &text)
{
    const bool posted = callCenter([owner, title, text](KMessageCenterInterface *center) {
        if (!center->rejectedMessage())
            center->postMessage(owner, title, text);
    });
    if (!posted)
        qDebug() << "KHost::postMessage without message center:" << title << text;
}

void removeMessage(const QObject *owner)
{
    callCenter([owner](KMessageCenterInterface *center) { center->removeMessage(owner); });
}

bool connectMessageSource(QObject *source)
{
    KMessageCenterInterface *center = messageCenter();
    if (!center || !source)
        return false;
    const QMetaObject *meta = source->metaObject();
    const int show = meta->indexOfSignal("showMessage(QString,QString,bool)");
    if (show < 0)
        return false;
    QObject::connect(source, meta->method(show), center, centerSlot("showMessageAsync(QString,QString,bool)"));
    const int remove = meta->indexOfSignal("removeMessage()");
    if (remove >= 0)
        QObject::connect(source, meta->method(remove), center, centerSlot("removeMessageAsync()"));
    return true;
}

} // namespace KHost
