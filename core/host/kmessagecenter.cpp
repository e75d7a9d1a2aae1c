#include "kmessagecenter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaMethod>
#include <QMutex>
#include <QPointer>
#include <QThread>

namespace {

const char RelayName[] = "MessageCenter";

// What a driver plug-in's copy of this library finds: the registry below is
// empty there, but the application object is shared. Owners cross as
// numbers, keys that are never dereferenced.
class MessageCenterRelay : public QObject
{
    Q_OBJECT

public:
    explicit MessageCenterRelay(KMessageCenterInterface *center)
        : QObject(QCoreApplication::instance())
        , m_center(center)
    {
        setObjectName(QLatin1String(RelayName));
    }

public slots:
    void showMessageAsync(const QString &title, const QString &text, bool showInstant)
    {
        Q_UNUSED(showInstant)
        postMessage(qulonglong(quintptr(sender())), title, text);
    }
    void removeMessageAsync()
    {
        if (sender())
            removeMessage(qulonglong(quintptr(sender())));
    }
    void postMessage(qulonglong owner, const QString &title, const QString &text)
    {
        if (m_center)
            m_center->acceptMessage(reinterpret_cast<const QObject *>(quintptr(owner)), title, text);
    }
    void removeMessage(qulonglong owner)
    {
        if (m_center)
            m_center->removeMessage(reinterpret_cast<const QObject *>(quintptr(owner)));
    }

private:
    QPointer<KMessageCenterInterface> m_center;
};

// Worker threads post while the GUI thread may register or drop the
// center: the lock covers the pointer and every event posted through it, so
// a center is never posted to once its destructor has unregistered it.
QMutex registryLock;
KMessageCenterInterface *registeredCenter = nullptr;
QPointer<MessageCenterRelay> registeredRelay;

void unregisterLocked()
{
    registeredCenter = nullptr;
    delete registeredRelay;
}

bool inApplicationThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

// In a plug-in's copy of this library: the relay the host made, found in
// the application's thread only (its children change there).
QObject *relay()
{
    return inApplicationThread() ? QCoreApplication::instance()->findChild<QObject *>(
                                       QLatin1String(RelayName), Qt::FindDirectChildrenOnly)
                                 : nullptr;
}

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

// The receiver's own slot, so that a relay from another copy of this
// library serves as well as a center.
QMetaMethod slotOf(const QObject *receiver, const char *signature)
{
    const QMetaObject *meta = receiver->metaObject();
    return meta->method(meta->indexOfSlot(signature));
}

} // namespace

KMessageCenterInterface::~KMessageCenterInterface()
{
    QMutexLocker locker(&registryLock);
    if (registeredCenter == this)
        unregisterLocked();
}

void KMessageCenterInterface::acceptMessage(const QObject *owner, const QString &title, const QString &text)
{
    if (!m_rejectMessages)
        postMessage(owner, title, text);
}

void KMessageCenterInterface::showMessageAsync(const QString &title, const QString &text, bool showInstant)
{
    Q_UNUSED(showInstant)
    acceptMessage(sender(), title, text);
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
    unregisterLocked();
    registeredCenter = center;
    if (center && QCoreApplication::instance())
        registeredRelay = new MessageCenterRelay(center);
}

KMessageCenterInterface *messageCenter()
{
    QMutexLocker locker(&registryLock);
    return registeredCenter;
}

void postMessage(const QObject *owner, const QString &title, const QString &text)
{
    if (callCenter([owner, title, text](KMessageCenterInterface *center) { center->acceptMessage(owner, title, text); }))
        return;
    if (QObject *other = relay())
        QMetaObject::invokeMethod(other, "postMessage", Q_ARG(qulonglong, qulonglong(quintptr(owner))),
                                  Q_ARG(QString, title), Q_ARG(QString, text));
    else
        qDebug() << "KHost::postMessage without message center:" << title << text;
}

void removeMessage(const QObject *owner)
{
    if (callCenter([owner](KMessageCenterInterface *center) { center->removeMessage(owner); }))
        return;
    if (QObject *other = relay())
        QMetaObject::invokeMethod(other, "removeMessage", Q_ARG(qulonglong, qulonglong(quintptr(owner))));
}

bool connectMessageSource(QObject *source)
{
    QObject *receiver = messageCenter();
    if (!receiver)
        receiver = relay();
    if (!receiver || !source)
        return false;
    const QMetaObject *meta = source->metaObject();
    const int show = meta->indexOfSignal("showMessage(QString,QString,bool)");
    if (show < 0)
        return false;
    QObject::connect(source, meta->method(show), receiver, slotOf(receiver, "showMessageAsync(QString,QString,bool)"));
    const int remove = meta->indexOfSignal("removeMessage()");
    if (remove >= 0)
        QObject::connect(source, meta->method(remove), receiver, slotOf(receiver, "removeMessageAsync()"));
    return true;
}

} // namespace KHost

#include "kmessagecenter.moc"
