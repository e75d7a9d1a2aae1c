#ifndef VALIDBITADDRESSES_H
#define VALIDBITADDRESSES_H

#include "modbusbitset.h"

#include <QByteArray>
#include <QMap>
#include <QRegExp>
#include <QSet>
#include <QString>

class AbstractDeviceInterface;
class ModbusErrorState;
class ModbusMaster;

// The coil and discrete-input addresses that the project defines as tags of
// a link, per station, loaded once from the compiled project database. A
// byte read of a bit area reads only the runs of defined addresses; the
// bits in between read as 0.
//
// The database is opened read-only on a connection of this object's own,
// one per thread (Qt SQL connections must not cross threads), and closed
// again once the table is loaded.
class ValidBitAddresses
{
public:
    explicit ValidBitAddresses(ModbusErrorState &errors);
    ~ValidBitAddresses();

    ValidBitAddresses(const ValidBitAddresses &) = delete;
    ValidBitAddresses &operator=(const ValidBitAddresses &) = delete;

    bool isLoaded() const { return m_loaded; }
    // Loads the table of the link on the port named by `deviceText` unless
    // it is loaded; false with the driver's error set when that fails.
    bool readDB(const QString &deviceText);
    // The same for the link with this id (the channel's link), built for
    // each of its default stations in turn: Ethernet links all have the
    // device text "ETHERNET" and cannot be told apart by it.
    bool readDBForLink(int linkId);

    // `count` bytes of discrete inputs or coils from bit `offset` on, of the
    // channel's station.
    QByteArray readBytesFromDI(ModbusMaster &master, AbstractDeviceInterface *channel, unsigned short offset,
                               int count);
    QByteArray readBytesFromDO(ModbusMaster &master, AbstractDeviceInterface *channel, unsigned short offset,
                               int count);

    // The name of this object's connection in the calling thread.
    QString connectionName() const;
    // -1 when the station or the offset is not in the table.
    int indexOfDI(unsigned char station, unsigned short offset);
    int indexOfDO(unsigned char station, unsigned short offset);

private:
    enum class Area { DI, DO };

    bool createDBConnection();
    bool finishLoading();
    void closeDBConnection();
    bool initValidBitAddressesMap(int linkId, unsigned char defaultStation);
    void addTagAddress(const QString &address, unsigned char defaultStation);
    void validBitAddressesMapInsertDI(unsigned char station, unsigned short offset);
    void validBitAddressesMapInsertDO(unsigned char station, unsigned short offset);
    QByteArray readBytes(Area area, ModbusMaster &master, AbstractDeviceInterface *channel, unsigned short offset,
                         int count);
    bool fail(const QString &text);

    ModbusErrorState &m_errors;
    bool m_loaded = false;
    QRegExp m_tagAddressPattern;
    const QString m_connectionBase;
    QSet<QString> m_connections;
    QMap<unsigned char, ModbusBitSet> m_table;
};

#endif // VALIDBITADDRESSES_H
