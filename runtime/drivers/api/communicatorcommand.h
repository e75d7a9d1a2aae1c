#ifndef COMMUNICATORCOMMAND_H
#define COMMUNICATORCOMMAND_H

#include <QList>
#include <QMetaType>
#include <QString>

class KDataStream;

// One device access: an address (optionally "station-address"), the type and
// number of the data items found there, and how often it is scanned.
// Copyable value; any thread may create and copy it.
class CommunicatorCommand
{
public:
    enum DataType : qint32 {
        BitType = 0,
        ByteType = 1,
        WordType = 2,
        DWordType = 3,
        QWordType = 4,
        BlockType = 5,      // text or byte block, length counts bytes
        BitRunType = 6,
        TextType = 7,       // text-valued system tag
        UnixTimeType = 8,   // 64-bit Unix-time system tag
        InvalidType = 9
    };

    CommunicatorCommand() = default;
    CommunicatorCommand(const CommunicatorCommand &) = default;
    CommunicatorCommand &operator=(const CommunicatorCommand &) = default;

    // Byte count of the data the command covers.
    virtual int getDataSize() const;
    // "address_dataType_length": names the value everywhere in the link.
    virtual QString stringKey() const;
    // Whether `key` is this command's own stringKey(), told without building
    // it: observers match every delivered value this way.
    bool hasKey(const QString &key) const;

    bool operator==(const CommunicatorCommand &other) const;
    bool operator!=(const CommunicatorCommand &other) const { return !(*this == other); }

    static CommunicatorCommand defaultCommand();
    // Marks a write-queue entry whose write is not read back.
    static CommunicatorCommand noReadCommand();

    // Station number in front of the first '-' of the address; -1 without one.
    static int getStationId(const CommunicatorCommand &command);
    // The device address behind the station number.
    static QString getAddressString(const CommunicatorCommand &command);

    qint32 scanTime = 1;            // 0 read once, 1 continuous, -1 tag not found
    DataType dataType = DWordType;
    qint32 length = 1;
    QString address = QStringLiteral("S>NULL");
    qint32 auxValue = 0;            // travels with copies, never streamed
    QString extraText;
    bool chained = false;           // read through a chain of block commands
};

Q_DECLARE_METATYPE(CommunicatorCommand)

// Hashes a command by its scan-inclusive key (see CommunicatorCommandHashSupport).
uint qHash(const CommunicatorCommand &command, uint seed = 0);

// Project stream form; auxValue is not written, and reading leaves it alone.
// Lists of commands use KDataStream's list form.
KDataStream &operator<<(KDataStream &stream, const CommunicatorCommand &command);
KDataStream &operator>>(KDataStream &stream, CommunicatorCommand &command);

#endif // COMMUNICATORCOMMAND_H
