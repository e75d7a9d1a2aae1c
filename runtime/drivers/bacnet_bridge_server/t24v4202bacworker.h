#ifndef T24V4202BACWORKER_H
#define T24V4202BACWORKER_H

#include "bridgecommand.h"
#include "linkerrorstate.h"

#include <QMutex>
#include <QObject>
#include <QSharedMemory>
#include <QTimer>

namespace BACnet {
class BacnetClient;
}

// Makes every BACnet request of the serving server, in its own thread:
// polls the session's objects round-robin, one per round with a pause
// after each, stores their values in the image, and carries out writes
// between rounds. An object is marked polled in the image once it has been
// read for the session, and unmarked when it leaves the session.
class T24V4202BacWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollPauseMs = 30;

    T24V4202BacWorker(BACnet::BacnetClient *client, QSharedMemory *image);

    // Reads an object's properties (a device property by property, any
    // other object in one request); false when the read failed or brought
    // no result.
    static bool readObject(BACnet::BacnetClient &client, const BACnet::BacnetObjectId &id,
                           QList<BACnet::BacnetPropertyValue> &values);

public slots:
    void startSession(BACnet::BacnetObjectIdList id_list);
    void endSession();
    void writeData(uint type, uint inst, uint property_id, BACnet::BacnetValueList val_list);
    void poll();

public:
    // The serial line went away (`failure` says why) or is back (empty);
    // from any thread. While it is gone nothing is read or written, and the
    // flag stays up with the line's text alone.
    void noteLine(const QString &failure);

signals:
    // The reply to the write just carried out, once the device answered.
    void writeFinished(QByteArray reply);

private:
    void lineChanged();
    // Unmarks the objects of the session that `next` does not hold.
    void unmarkLeaving(const BACnet::BacnetObjectIdList &next);
    QString lineFailure() const;
    void pollLater();

    BACnet::BacnetClient *m_client;
    QSharedMemory *m_image;
    QTimer *m_pollTimer = nullptr;
    int m_pollIndex = 0;
    BACnet::BacnetObjectIdList m_session;
    LinkErrorState m_errors;
    mutable QMutex m_lineMutex;
    QString m_lineFailure;
};

#endif // T24V4202BACWORKER_H
