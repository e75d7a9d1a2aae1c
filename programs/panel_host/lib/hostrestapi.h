#ifndef HOSTRESTAPI_H
#define HOSTRESTAPI_H

#include "restapisetting.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class CommunicatorInterface;
class SharedValueCache;

// The REST and MQTT service as the host brings it up, from the project's
// settings record: the shared value cache on the application object, and
// the worker on the service's thread (subscribers once the links run, the
// works the command line requests by name, and "CallRestApi" actions).
// GUI thread only.
class HostRestApi : public QObject
{
    Q_OBJECT

public:
    HostRestApi();
    ~HostRestApi() override;

    // Reads the record and the broker logins; false, with the reason, for
    // a damaged record. The worker gets the links even when the record
    // turns the service off: the ping test writes through them.
    bool start(const QHash<int, CommunicatorInterface *> &links, QString *error);
    // The works run() requests, by name, and their period (-1: once); an
    // error text for a name no REST work or MQTT publisher work of a running
    // service has.
    QString setRequests(const QStringList &requests, qint64 requestEveryMs);
    bool isRunning() const { return m_running; }
    const RestApiSetting &setting() const { return m_setting; }
    // The tags the requested works send, which the links must keep read.
    QList<int> requestedTagIds() const;
    // Starts the subscribers and runs the requests (again every period).
    void run();
    // Ends every work; before the links go.
    void stop();

signals:
    void message(const QString &text);

private:
    void runRequests();

    RestApiSetting m_setting;
    std::shared_ptr<SharedValueCache> m_valueCache;
    // Whether this service put the cache on the application object.
    bool m_publishedCache = false;
    bool m_running = false;
    bool m_linksGiven = false;
    QStringList m_requests;
    QTimer m_requestTimer;
};

#endif // HOSTRESTAPI_H
