#ifndef HOSTMESSAGECENTER_H
#define HOSTMESSAGECENTER_H

#include "kmessagecenter.h"

#include <QPointer>
#include <QVector>

class MessageCenter;

// The panel host's message center: every message is printed as
// "title: text"; with a window it also shows in the message center window
// over the screens. Messages that came before the window (failures found
// at start-up) show in it once it is there, the last of each owner.
class HostMessageCenter : public KMessageCenterInterface
{
    Q_OBJECT

public:
    using KMessageCenterInterface::KMessageCenterInterface;

    // Not owned; null when there is no window.
    void showIn(MessageCenter *window);

    void postMessage(const QObject *owner, const QString &title, const QString &text) override;
    void removeMessage(const QObject *owner) override;

signals:
    void printed(const QString &line);

private:
    struct Message
    {
        const QObject *owner;
        QString title;
        QString text;
    };

    void keepUnshown(const Message &message);
    void forgetUnshown(const QObject *owner);

    QPointer<MessageCenter> m_window;
    QVector<Message> m_unshown;
};

#endif // HOSTMESSAGECENTER_H
