#include "replybody.h"

#include <QNetworkReply>

ReplyBody::ReplyBody(QNetworkReply *reply, qint64 maxBytes)
    : QObject(reply)
    , m_reply(reply)
    , m_maxBytes(maxBytes)
{
    // The reply's own buffer holds no more than one over the limit either.
    reply->setReadBufferSize(maxBytes + 1);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyBody::checkAnnouncedLength);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyBody::readSome);
}

QByteArray ReplyBody::take()
{
    readSome();
    return m_tooLarge ? QByteArray() : m_bytes;
}

void ReplyBody::readSome()
{
    if (m_tooLarge)
        return;
    m_bytes += m_reply->read(m_maxBytes + 1 - m_bytes.size());
    if (m_bytes.size() > m_maxBytes)
        refuse();
}

void ReplyBody::checkAnnouncedLength()
{
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > m_maxBytes)
        refuse();
}

void ReplyBody::refuse()
{
    if (m_tooLarge)
        return;
    m_tooLarge = true;
    m_bytes.clear();
    if (m_reply->isRunning())
        m_reply->abort();
}
