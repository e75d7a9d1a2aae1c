#ifndef HOSTMESSAGECENTER_H
#define HOSTMESSAGECENTER_H

#include "kmessagecenter.h"

#include <QPointer>

class MessageCenter;

// The panel host's message center: every message is printed as
// "title: text"; with a window it also shows in the message center window
// over the screens.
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
    QPointer<MessageCenter> m_window;
};

#endif // HOSTMESSAGECENTER_H
