#ifndef DCPTESTING_H
#define DCPTESTING_H

#include "scriptedchannel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

// A DCP file command between STX and ETX CR LF, as written here.
inline QByteArray dcpCommand(const QByteArray &text)
{
    return '\x02' + text + "\x03\r\n";
}

// A reply of station 01 with `endCode` and `data`.
inline QByteArray dcpReply(const QByteArray &endCode = "00", const QByteArray &data = QByteArray())
{
    return dcpCommand("0100X" + endCode + data);
}

// The block-read reply of `program`'s `segment`: the end code, the fields
// that fill the reply up to its data, and `block`.
inline QByteArray blockReply(int program, int segment, const QByteArray &block)
{
    return dcpReply("00", "FR," + QByteArray::number(program) + ',' + QByteArray::number(segment) + ",0" + block);
}

// A scripted channel that the worker thread may use while the test reads
// what was sent; its writes may be made to fail.
class LockedChannel : public ScriptedChannel
{
public:
    int write(char *buf, int len) override
    {
        QMutexLocker locker(&m_lock);
        if (failWrites)
            return 0;
        return ScriptedChannel::write(buf, len);
    }
    int readSome(char *buf, int len) override
    {
        QMutexLocker locker(&m_lock);
        return ScriptedChannel::readSome(buf, len);
    }
    bool configure(IoCtlCode code, QVariant value) override
    {
        QMutexLocker locker(&m_lock);
        return ScriptedChannel::configure(code, value);
    }
    QList<QByteArray> frames()
    {
        QMutexLocker locker(&m_lock);
        return sent;
    }

    bool failWrites = false;

private:
    QMutex m_lock;
};

// The storage watcher as the application property "KDevice" offers it:
// the mount of the USB stick (1) and the SD card (2).
class FakeStorage : public QObject
{
    Q_OBJECT

public:
    FakeStorage() { qApp->setProperty("KDevice", QVariant::fromValue(QPointer<QObject>(this))); }
    ~FakeStorage() override { qApp->setProperty("KDevice", QVariant()); }

    QString usbStick;
    QString sdCard;

public slots:
    QString getMount(int type) const { return type == 1 ? usbStick : type == 2 ? sdCard : QString(); }
};

#endif // DCPTESTING_H
