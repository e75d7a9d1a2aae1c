#ifndef BYTEMAPDRIVER_H
#define BYTEMAPDRIVER_H

#include "nulldriver.h"

#include <QAtomicInteger>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>

// A device that is a map from address text to bytes, for link tests: it
// logs every access, can be told to fail or to report the device as not
// connected, and notes when two accesses ever overlap. The Q_INVOKABLE
// operations let tests steer the same driver loaded as a plug-in.
class ByteMapDriver : public QObject, public NullDriver
{
    Q_OBJECT
    Q_INTERFACES(DriverInterface)
    // Its device is its own map, not the link's channel: it tells a refusal
    // from a failure itself.
    Q_CLASSINFO("DriverTransport", "own")

public:
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
               const QByteArray &data) override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool initialize(AbstractDeviceInterface *channel) override;
    DriverSetting *getDefaultDriverSetting() override;
    int getBlockAccessSize() override { return 125; }
    int getBitBlockAccessSize() override { return 2000; }
    bool hasError() override;
    QString getLastError() override;
    QObject *getThisObject() override { return this; }
    bool isSupportSessionCommand() override;
    void setSessionCommand(QList<CommunicatorCommand> commands) override;
    void clearSessionCommand() override;
    bool isConnected(AbstractDeviceInterface *channel) override;
    ErrorKind lastErrorKind() override;

    Q_INVOKABLE void setValue(const QString &address, const QByteArray &bytes);
    Q_INVOKABLE QByteArray value(const QString &address) const;
    Q_INVOKABLE void clearValues();
    // Reads and writes of the address fail with an error text.
    Q_INVOKABLE void setFailing(const QString &address, bool failing);
    Q_INVOKABLE void setReadFailing(const QString &address, bool failing);
    Q_INVOKABLE void setWriteFailing(const QString &address, bool failing);
    // Reads and writes of the address are refused: an error of that
    // address alone, as a device's error reply naming it.
    Q_INVOKABLE void setRefused(const QString &address, bool refused);
    // Each read of the address adds one to its first byte afterwards.
    Q_INVOKABLE void setCounting(const QString &address);
    Q_INVOKABLE void setConnected(bool connected);
    Q_INVOKABLE void setReadDelay(int ms);
    Q_INVOKABLE QStringList log() const;
    Q_INVOKABLE void clearLog();
    Q_INVOKABLE int initializeCount() const;
    // Two accesses at the same time ever seen.
    Q_INVOKABLE bool sawOverlap() const;
    void note(const QString &event);

    void setSessionSupport(bool on) { m_sessionSupport = on; }
    QList<CommunicatorCommand> sessionCommands() const;
    int sessionClears() const;

private:
    class AccessGuard;

    bool refuses(const QString &address);

    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_values;
    QSet<QString> m_readFailing;
    QSet<QString> m_writeFailing;
    QSet<QString> m_refused;
    QSet<QString> m_counting;
    QStringList m_log;
    QList<CommunicatorCommand> m_sessionCommands;
    QString m_lastError;
    bool m_error = false;
    bool m_refusal = false;
    bool m_connected = true;
    bool m_sessionSupport = false;
    int m_sessionClears = 0;
    int m_initializeCount = 0;
    int m_readDelay = 0;
    QAtomicInteger<int> m_inside = 0;
    QAtomicInteger<int> m_overlaps = 0;
};

#endif // BYTEMAPDRIVER_H
