#ifndef DRIVERIPPLINK_H
#define DRIVERIPPLINK_H

#include "driverbase.h"
#include "validbitaddressmap.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

// The driver of the Zevediduv ZUD-Oviv I/O station, over TCP only. Most
// address kinds connect the channel before each access (once, whatever
// its retries) and disconnect it afterwards. Before its first access the
// driver learns from the project database which DO and DI bits the
// project's tags use, so that byte-wide reads of inputs and outputs ask the
// device only for bits that exist.
// Called from one thread at a time (the link's poll thread or a holder of
// the link's I/O lock); it has no lock of its own.
class DriverIppLink : public DriverBase
{
    Q_OBJECT

public:
    // The editor loads the plug-in too, only to learn about the driver:
    // there it serves no address kind. The panel runtime gets them all.
    enum Host { PanelRuntime, Editor };

    explicit DriverIppLink(QObject *parent = nullptr);
    explicit DriverIppLink(Host host, QObject *parent = nullptr);
    ~DriverIppLink() override;

    // The panel runtime marks its application object with "wxr_env".
    static Host currentHost();

    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    // Whether the device held the last access's connection to its end: the
    // channel is closed after every access, so its own state tells nothing.
    bool isConnected(AbstractDeviceInterface *channel) override;

private:
    static constexpr int BufferSize = 1024;

    // Connects the channel for an access that goes to the device: once an
    // access, its attempts sharing the connection.
    bool connectDevice(AbstractDeviceInterface *channel);
    // Closes the channel once an access is over, noting whether the device
    // still held the connection.
    void endAccess(AbstractDeviceInterface *channel);

    // Valid-bit map.
    bool readDB(AbstractDeviceInterface *channel);
    bool createDBConnection();
    void dropDBConnection();
    QString connectionName() const;

    // Dispatch by address prefix.
    QByteArray readBits(AbstractDeviceInterface *channel, const QString &address, int count);
    QByteArray readBytes(AbstractDeviceInterface *channel, const QString &address, int length);
    QByteArray readAddressedBytes(AbstractDeviceInterface *channel, const QByteArray &prefix, const QString &address,
                                  int length);
    bool writeBits(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data, int count);
    bool writeAddressedBits(AbstractDeviceInterface *channel, const QByteArray &prefix, const QString &address,
                            const QByteArray &data, int count);
    bool writeBytes(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data);
    bool writeAddressedBytes(AbstractDeviceInterface *channel, const QByteArray &prefix, const QString &address,
                             const QByteArray &data);

    // One request each.
    QByteArray readDIDOs(AbstractDeviceInterface *channel, const QByteArray &prefix, int start, int count);
    QByteArray readBytesFromDO(AbstractDeviceInterface *channel, unsigned short start, int nbytes);
    QByteArray readBytesFromDI(AbstractDeviceInterface *channel, unsigned short start, int nbytes);
    QByteArray readValidBits(AbstractDeviceInterface *channel, bool inputs, unsigned short start, int nbytes);
    QByteArray readAI(AbstractDeviceInterface *channel, const QByteArray &prefix, int start, int count);
    QByteArray readDimmer(AbstractDeviceInterface *channel, int start, int count);
    QByteArray readCurtainControlOutput(AbstractDeviceInterface *channel, int start, int count);
    QByteArray readMeter(AbstractDeviceInterface *channel, int meter, int item, int length);
    QByteArray readMeterAddress(AbstractDeviceInterface *channel, const QString &address, int length);
    bool writeDO(AbstractDeviceInterface *channel, int start, const QByteArray &data, int count);
    bool invertDO(AbstractDeviceInterface *channel, int start, int count);
    bool writeDimmerValue(AbstractDeviceInterface *channel, int start, const QByteArray &data);
    bool loopControlOutputCmd(AbstractDeviceInterface *channel, int start, const QByteArray &data);
    bool writeCurtainControlOutput(AbstractDeviceInterface *channel, int start, const QByteArray &data);
    bool writeBroadcastEvent(AbstractDeviceInterface *channel, const QByteArray &data);
    bool slaveReset(AbstractDeviceInterface *channel, int mode);
    bool writeComPortCmd(AbstractDeviceInterface *channel, int number);
    bool getComPortCmd(int number, QByteArray &bytes);

    // The exchange every request goes through.
    bool exchange(AbstractDeviceInterface *channel, int requestLength, unsigned char code);
    bool recvRsp(AbstractDeviceInterface *channel);
    // The response's code against the request's.
    bool checkException(unsigned char code);
    // A read's response must hold what the request asked for: the frame is
    // `size` bytes long ...
    bool expectResponseSize(int size);
    // ... or a byte count of `count` at `countOffset`, then that many bytes.
    bool expectCountedData(int countOffset, int count);
    // `count` bytes of the response from `offset`; bytes the response did not
    // carry are zero.
    QByteArray responseBytes(int offset, int count) const;
    void appendCmdToReadCommError(unsigned char station, const CommunicatorCommand &command);
    void appendCmdToWriteCommError(unsigned char station, const CommunicatorCommand &command);
    // Puts the command in front of the last error text: `sizedForms` by data
    // type 0 to 3, `shortForm` for any other type.
    void prependCommand(const char *const sizedForms[4], const char *shortForm, unsigned char station,
                        const CommunicatorCommand &command);
    void resetRspLen() { m_rspLen = 0; }
    void resetRspBuf();

    int m_rspLen = 0;
    bool m_validBitsLoaded = false;
    bool m_accessReachesDevice = false;
    bool m_deviceHeldConnection = true;
    // Every SQL connection is used by the thread that made it; a driver may
    // be called from several threads, so it makes one per thread.
    const int m_instanceId;
    QSet<QString> m_connectionNames;
    ValidBitAddressMap m_validBits;
    QSet<QByteArray> m_readPrefixes;
    QSet<QByteArray> m_writePrefixes;
    QSet<QByteArray> m_triggerPrefixes;
    QHash<int, QByteArray> m_comPortCommands;
    unsigned char m_rsp[BufferSize];
    unsigned char m_tx[BufferSize];
};

#endif // DRIVERIPPLINK_H
