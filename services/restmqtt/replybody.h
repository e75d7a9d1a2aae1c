#ifndef REPLYBODY_H
#define REPLYBODY_H

#include <QByteArray>
#include <QObject>

#include <memory>

class QNetworkReply;
class QNetworkRequest;

// The body of a reply, read as it comes and held to a size: a reply that
// announces, sends or unpacks to more is aborted, so that a peer cannot
// fill the memory. A gzip-encoded body is unpacked here, piece by piece,
// the unpacked bytes counted as they come. A child of the reply, so it
// goes with it.
class ReplyBody : public QObject
{
    Q_OBJECT

public:
    // Asks for a body gzip-encoded or plain, so that the network layer
    // hands the encoded bytes over instead of unpacking them whole.
    static void acceptEncodings(QNetworkRequest &request);

    ReplyBody(QNetworkReply *reply, qint64 maxBytes);
    ~ReplyBody() override;

    // What arrived, at most the limit; read what is left first. Empty
    // when too large or not unpacked whole.
    QByteArray take();
    bool tooLarge() const { return m_tooLarge; }
    qint64 maxBytes() const { return m_maxBytes; }

private:
    class Inflater;

    void readSome();
    void checkHeaders();
    // False once the body is refused.
    bool append(const QByteArray &bytes);
    void refuse();

    QNetworkReply *m_reply;
    const qint64 m_maxBytes;
    QByteArray m_bytes;
    std::unique_ptr<Inflater> m_inflater;
    bool m_tooLarge = false;
};

#endif // REPLYBODY_H
