#ifndef WORKERHARNESS_H
#define WORKERHARNESS_H

// A driver's end of an EtherNet/IP worker for tests: the commands a Logix
// driver sends on the worker's pipes, each awaiting its reply, and what the
// scripted controller's request log says about the tag services it got.

#include "ciplogix.h"
#include "eipworker.h"
#include "lgxdatacache.h"
#include "lgxpipeclient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class WorkerDriverEnd
{
public:
    explicit WorkerDriverEnd(EipWorker &worker);

    bool setSession(const QList<LgxReadCmd> &list);
    // The value, or empty with `error` set.
    QByteArray read(const QString &tag, int count, QString &error);
    QByteArray readArrayElements(const QString &arrayTag, const QString &suffix, _LGX_Data_Type type, int count,
                                 int arrayCount, int byteOffset, QString &error);
    bool writeCompact(const QString &tag, _LGX_Data_Type type, const QByteArray &data, int count, int bitOffset,
                      QString &error);
    bool writeMicro800(const QString &tag, _LGX_Data_Type type, const QByteArray &data, QString &error);
    bool changeIp(const QString &ip, quint16 port, QString &error);

private:
    bool exchange(int pipe, const LgxPipeClient::Packer &pack, QByteArray &reply, QString &error);

    LgxPipeClient m_client;
};

// Little-endian DINTs.
QByteArray dints(const QList<qint32> &values);

// The symbol segments of a tag name without indices, each padded to even.
QByteArray symbolPath(const QString &tag);
// A regular expression for the hex of a tag service request: the service,
// any path size, the tag's path and then `after`.
QString tagServicePattern(int service, const QString &tag, const QByteArray &after = QByteArray());

// The tags of the Read Tag (0x4C) or Write Tag (0x4D) requests in a request
// log, in the order they came, among `tags`.
QStringList tagServiceRequests(const QStringList &requests, int service, const QStringList &tags);

#endif // WORKERHARNESS_H
