#ifndef COMMUNICATORCOMMANDT_H
#define COMMUNICATORCOMMANDT_H

#include <QMutex>
#include <QString>

class CommunicatorCommand;
class QDataStream;

// The fields of one communicator command (scan mode, data type, length,
// address) with a lock of its own, so that one value can be read, streamed
// and described from several threads. Copies take no lock and get a lock
// of their own.
class CommunicatorCommandT
{
public:
    CommunicatorCommandT() = default;
    CommunicatorCommandT(const CommunicatorCommandT &other);
    CommunicatorCommandT &operator=(const CommunicatorCommandT &other);
    // Takes the command's fields and computes the key.
    CommunicatorCommandT(const CommunicatorCommand &command);
    CommunicatorCommandT &operator=(const CommunicatorCommand &command);

    // "address_datatype_length".
    void makekey();
    QString stringKey() const { return m_key; }

    // Scan mode, data type, length and address; the key is not streamed.
    void outputDataStream(QDataStream &stream);
    void inputDataStream(QDataStream &stream);

    QString dataTypeName() const;
    bool isReadOnce() const { return m_scanTime == 0; }
    bool isBlockCommand() const { return m_length > 1; }
    bool isNull() const;
    int getDataSize() const;

    // The station before the first "-" (0 when it is no number), -1 without
    // one; the address after it (the second part), the whole text without.
    static int getStationId(const CommunicatorCommandT &command);
    static QString getAddressString(const CommunicatorCommandT &command);

    qint32 m_scanTime = 1;
    qint32 m_dataType = 3;
    qint32 m_length = 1;
    QString m_address = QStringLiteral("S>NULL");

private:
    void copyFields(const CommunicatorCommandT &other);

    QString m_key;
    mutable QMutex m_lock;
};

#endif // COMMUNICATORCOMMANDT_H
