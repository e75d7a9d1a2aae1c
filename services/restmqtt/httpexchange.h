#ifndef HTTPEXCHANGE_H
#define HTTPEXCHANGE_H

#include "httpreplyreader.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <memory>

class HttpConnections;
class QAbstractSocket;

// One HTTP/1.1 request and its reply (TLS for https, the platform's
// certificate and host name checks), the connection read a piece at a time
// through a bounded buffer into a HttpReplyReader: the memory an exchange
// holds stays bounded whatever the peer sends. A reply past its time is
// aborted. With `connections`, the exchange goes over a connection kept
// open from an earlier one when there is one (asked once more over a new
// connection when the peer had closed it before any reply came) and leaves
// its connection there when the reply allows; without, the connection
// closes with the reply.
class HttpExchange : public QObject
{
    Q_OBJECT

public:
    // Whether `url` names a peer this class can ask: http or https with a host.
    static bool canAsk(const QUrl &url);

    HttpExchange(const QUrl &url, const QByteArray &method, const QByteArray &body, qint64 maxBodyBytes,
                 int timeoutMs, HttpConnections *connections = nullptr, QObject *parent = nullptr);
    ~HttpExchange() override;

    // Connects and sends; finished() follows, once.
    void start();

    QUrl url() const { return m_url; }
    // The reply's status once its head arrived whole; 0 without an HTTP answer.
    int status() const { return m_reader->status(); }
    // Whether the reply arrived whole and as HTTP wants it.
    bool isComplete() const { return m_reader->state() == HttpReplyReader::State::Done; }
    bool tooLarge() const { return m_reader->tooLarge(); }
    QByteArray body() const { return m_reader->body(); }
    // Why the exchange failed.
    QString errorString() const { return m_error; }

signals:
    void finished();

private:
    QByteArray requestBytes() const;
    // Sends the request, over a kept connection or a new one; false when
    // the exchange ended meanwhile.
    bool begin();
    void connectAnew();
    void use(QAbstractSocket *socket);
    // Whether the request goes again over a new connection: once, when a
    // kept one was closed before any reply came.
    bool askedAnew();
    void readSome();
    void connectionClosed();
    void fail(const QString &error);
    void finish();

    const QUrl m_url;
    const QByteArray m_method;
    const QByteArray m_body;
    const int m_timeoutMs;
    const qint64 m_maxBodyBytes;
    HttpConnections *const m_connections;
    std::unique_ptr<HttpReplyReader> m_reader;
    QAbstractSocket *m_socket = nullptr;
    // Over a connection kept from an earlier exchange, no reply byte yet.
    bool m_keptAndSilent = false;
    bool m_begun = false;
    QTimer m_timeout;
    QString m_error;
    bool m_finished = false;
};

#endif // HTTPEXCHANGE_H
