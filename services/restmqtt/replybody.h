#ifndef REPLYBODY_H
#define REPLYBODY_H

#include <QByteArray>
#include <QObject>

class QNetworkReply;

// The body of a reply, read as it comes and held to a size: a reply that
// announces or sends more is aborted, so that a peer cannot fill the
// memory. A child of the reply, so it goes with it.
class ReplyBody : public QObject
{
    Q_OBJECT

public:
    ReplyBody(QNetworkReply *reply, qint64 maxBytes);

    // What arrived, at most the limit; read what is left first.
    QByteArray take();
    bool tooLarge() const { return m_tooLarge; }
    qint64 maxBytes() const { return m_maxBytes; }

private:
    void readSome();
    void checkAnnouncedLength();
    void refuse();

    QNetworkReply *m_reply;
    const qint64 m_maxBytes;
    QByteArray m_bytes;
    bool m_tooLarge = false;
};

#endif // REPLYBODY_H
