#include "messagecapture.h"

#include <QMutex>

namespace {

// Guards the active capture and every capture's messages: worker threads
// log while the test thread reads.
QMutex captureMutex;
MessageCapture *activeCapture = nullptr;

} // namespace

MessageCapture::MessageCapture()
{
    QMutexLocker locker(&captureMutex);
    m_outer = activeCapture;
    activeCapture = this;
    m_previousHandler = qInstallMessageHandler(&MessageCapture::record);
}

MessageCapture::~MessageCapture()
{
    QMutexLocker locker(&captureMutex);
    qInstallMessageHandler(m_previousHandler);
    activeCapture = m_outer;
}

QVector<MessageCapture::Message> MessageCapture::messages() const
{
    QMutexLocker locker(&captureMutex);
    // A copy of its own: one shared with the list would be written over by
    // a recording thread that finds the list no longer shared (implicit
    // sharing reads its count without ordering).
    return QVector<Message>(m_messages.cbegin(), m_messages.cend());
}

QStringList MessageCapture::lines() const
{
    const QVector<Message> captured = messages();
    QStringList texts;
    texts.reserve(captured.size());
    for (const Message &message : captured)
        texts.append(message.text);
    return texts;
}

QStringList MessageCapture::linesContaining(const QString &text) const
{
    return lines().filter(text);
}

bool MessageCapture::contains(const QString &text) const
{
    return !linesContaining(text).isEmpty();
}

void MessageCapture::record(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    QMutexLocker locker(&captureMutex);
    // A thread that picked up the handler just before the last capture
    // ended has nowhere to put its message.
    if (activeCapture)
        activeCapture->m_messages.append({type, text});
}
