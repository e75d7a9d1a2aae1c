/*
 * Emits every message as a printed line and shows it in the window, or queues it in m_unshown
 * while there is none. showIn replays the queue in order and empties it.
 */
#include "hostmessagecenter.h"

#include "messagecenter.h"

#include <algorithm>

void HostMessageCenter::showIn(MessageCenter *window)
{
    m_window = window;
    // Without a window the queue is kept for a later call.
    if (!m_window)
        return;
    for (const Message &message : qAsConst(m_unshown))
        m_window->_showMessage(message.owner, message.title, message.text);
    m_unshown.clear();
}

void HostMessageCenter::postMessage(const QObject *owner, const QString &title, const QString &text)
{
    emit printed(title + QStringLiteral(": ") + text);
    if (m_window)
        m_window->_showMessage(owner, title, text);
    else
        keepUnshown({owner, title, text});
}

// Before the window exists, a removed message leaves the queue, so it is not shown later.
void HostMessageCenter::removeMessage(const QObject *owner)
{
    if (m_window)
        m_window->removeMessage(owner);
    else
        forgetUnshown(owner);
}

// One per owner, the latest; no more than the window keeps.
void HostMessageCenter::keepUnshown(const Message &message)
{
    // Dropping the old entry first moves the owner to the end: posts from A, B, A leave B, A.
    forgetUnshown(message.owner);
    m_unshown.append(message);
    if (m_unshown.size() > MessageCenter::MaximumEntries)
        m_unshown.removeFirst();
}

void HostMessageCenter::forgetUnshown(const QObject *owner)
{
    m_unshown.erase(std::remove_if(m_unshown.begin(), m_unshown.end(),
                                   [owner](const Message &message) { return message.owner == owner; }),
                    m_unshown.end());
}
