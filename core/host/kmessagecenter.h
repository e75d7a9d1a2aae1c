#ifndef KMESSAGECENTER_H
#define KMESSAGECENTER_H

#include <QObject>
#include <QString>

// The host's message center, as services see it: the panel's list of short
// titled messages for the operator. Each entry belongs to an owner object,
// so that a service reporting progress ("Export starting", then "Export
// done!") updates its one entry instead of adding another.
//
// An owner is only a key: it is compared, never dereferenced, so a message
// that arrives after its owner is gone does no harm. The host registers one
// center with KHost; services reach it there, never through an address kept
// in a property. Driver plug-ins, which carry their own copy of this
// library, reach it through the same KHost calls: their copy finds the
// application's child "MessageCenter", which relays to the registered
// center. Lives in the GUI thread.
class KMessageCenterInterface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // A registered center unregisters itself, so KHost never hands out one
    // that is gone.
    ~KMessageCenterInterface() override;

    // Shows the message as the entry of `owner`; null is the one entry that
    // every caller without an owner shares. Not subject to rejection.
    virtual void postMessage(const QObject *owner, const QString &title, const QString &text) = 0;
    // Removes the entry of `owner`; nothing when it has none.
    virtual void removeMessage(const QObject *owner) = 0;
    // postMessage, unless messages are rejected.
    void acceptMessage(const QObject *owner, const QString &title, const QString &text);

    bool rejectedMessage() const { return m_rejectMessages; }

public slots:
    // For a service's signal showMessage(QString,QString,bool): the message
    // becomes the entry of the signal's sender, also across threads. Dropped
    // while messages are rejected. Every message shows at once, whatever
    // `showInstant` says.
    void showMessageAsync(const QString &title, const QString &text, bool showInstant);
    // For a service's signal removeMessage(): removes the sender's entry.
    // A direct call, without a sender, does nothing.
    void removeMessageAsync();
    void setRejectMessage(bool reject) { m_rejectMessages = reject; }

private:
    bool m_rejectMessages = false;
};

namespace KHost {

// Not owned; null unregisters. GUI thread.
void setMessageCenter(KMessageCenterInterface *center);
// The registered center, or null. GUI thread.
KMessageCenterInterface *messageCenter();

// From any thread (in a plug-in: from the GUI thread): shows the message as
// the entry of `owner` in the GUI thread, unless messages are rejected.
// Without a message center the message goes to the debug output.
void postMessage(const QObject *owner, const QString &title, const QString &text);
// From any thread (in a plug-in: from the GUI thread): removes the entry
// of `owner`.
void removeMessage(const QObject *owner);

// Connects the signal showMessage(QString,QString,bool) of `source`, and its
// signal removeMessage() when it has one, to the registered message center
// (queued when the source lives in another thread). False when there is no
// center or the source has no showMessage signal. GUI thread.
bool connectMessageSource(QObject *source);

} // namespace KHost

#endif // KMESSAGECENTER_H
