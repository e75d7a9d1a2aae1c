#ifndef DRIVERS7300ETHERNET_H
#define DRIVERS7300ETHERNET_H

#include "driverbase.h"
#include "nodave.h"
#include "s7address.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// S7-300/400 PLCs over ISO on TCP (port 102): data blocks (DB10.DBW4, and
// V / DBX... for DB 10), inputs, outputs and flags in bits, bytes, words
// and double words, S7 timers and counters as three BCD digits. Each
// command is one S7 request (one per bit for bit writes) through the S7
// library; a command is tried 1 + the station's retries times, the TCP and
// S7 connections opened again after a transport failure.
class DriverS7_300_Ethernet : public DriverBase
{
    Q_OBJECT

public:
    explicit DriverS7_300_Ethernet(QObject *parent = nullptr);
    ~DriverS7_300_Ethernet() override;

    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;

    QByteArray readBits(const QString &address, int count);
    QByteArray readBytes(const QString &address, int count);
    bool writeBits(const QString &address, const QByteArray &data, int count);
    bool writeBytes(const QString &address, QByteArray data);

    bool parseAddress(const QString &address, QByteArray &area, char &sizeLetter, int &dbNumber, int &start)
    {
        return m_addresses.parseAddress(address, area, sizeLetter, dbNumber, start);
    }
    bool parseBitAddress(const QString &address, QByteArray &area, int &dbNumber, int &byte, int &bit)
    {
        return m_addresses.parseBitAddress(address, area, dbNumber, byte, bit);
    }
    bool parseTmrAddress(const QString &address, QByteArray &area, int &number, unsigned char *timeBase = nullptr)
    {
        return m_addresses.parseTmrAddress(address, area, number, timeBase);
    }
    bool parseCntAddress(const QString &address, QByteArray &area, int &number)
    {
        return m_addresses.parseCntAddress(address, area, number);
    }

private:
    // Makes sure the TCP and S7 connections are up, opening the TCP one as
    // the toolkit does (once an access); false with the error set.
    bool connectPlc(AbstractDeviceInterface *channel);
    // Whether the command ran; false with the error set. Ends both
    // connections after a transport failure so the next attempt opens them.
    bool succeeded(int result);
    // Runs the toolkit's attempt loop around one access; a connection that
    // does not come up ends it.
    template<typename Access>
    void attempt(AbstractDeviceInterface *channel, Access access);
    // Reads data.size() bytes into data; false with the error set, also when
    // the PLC sent fewer.
    bool readPlc(int area, int dbNumber, int start, QByteArray &data);
    // Sets the error of an address no pattern takes; false.
    bool unsupported(const QString &address);
    // The BCD words of timer or counter values; false with the error set
    // when BCD cannot hold one.
    bool toBcd(const QByteArray &data, unsigned char timeBase, bool withTimeBase, QByteArray &bcd);

    _daveInterface *m_interface = nullptr;
    _daveConnection *m_connection = nullptr;
    S7AddressForms m_addresses;
};

#endif // DRIVERS7300ETHERNET_H
