/*
 * Emits every message as a printed line and forwards it, like removals, to the window while one is
 * set and still alive.
 */
#include "hostmessagecenter.h"

#include "messagecenter.h"

void HostMessageCenter::showIn(MessageCenter *window)
{
    m_window = window;
}

void HostMessageCenter::postMessage(const QObject *owner, const QString &title, const QString &text)
{
    emit printed(title + QStringLiteral(": ") + text);
    if (m_window)
        m_window->_showMessage(owner, title, text);
}

void HostMessageCenter::removeMessage(const QObject *owner)
{
    if (m_window)
        m_window->removeMessage(owner);
}
