#ifndef SLAVETESTING_H
#define SLAVETESTING_H

#include "clock.h"
#include "communicatorcommand.h"
#include "fakelink.h"
#include "modbusframes.h"
#include "modbusstatecontext.h"
#include "modbussynccomminterface.h"
#include "modbussynccommrecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVector>
#include <QSharedPointer>

#include <memory>
#include <ostream>

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << "0x" << bytes.toHex().toStdString();
}

// A link as the slave sees it: a read cache the test fills, writes that
// are recorded and answered as the test says, and one line-protocol socket
// pair whose poll-thread end the test plays.
class SlaveTestLink : public FakeLink
{
public:
    SlaveTestLink();
    ~SlaveTestLink() override;

    int allocSocket() override;
    void freeSocket(int socket) override;
    bool hasError() override { return failing; }
    QByteArray readCache(const CommunicatorCommand &command) override { return cache.value(command.stringKey()); }
    bool write(const CommunicatorCommand &command, const QByteArray &data) override;

    // The next request line from the slave (line feed included); empty
    // when none came within `ms`.
    QByteArray nextRequest(int ms = 2000);
    void answer(const QByteArray &line);
    static quint16 transactionOf(const QByteArray &line);
    static int codeOf(const QByteArray &line);

    int clientEnd() const { return m_clientEnd; }

    bool failing = false;
    bool writeResult = true;
    // False for a link without the line protocol, as the panel's memories.
    bool lendsSockets = true;
    QHash<QString, QByteArray> cache;
    QStringList writes;
    int socketsLent = 0;
    int socketsReturned = 0;

private:
    int m_clientEnd = -1;
    int m_pollEnd = -1;
    QByteArray m_received;
};

// The driver side of the slave, filled by the test: tags on links, the four
// address maps, and the settings.
class FakeSlaveDriver : public ModbusSyncCommInterface
{
public:
    struct Tag
    {
        int linkId;
        CommunicatorCommand command;
    };

    int linkId(int tagId) override { return tags.contains(tagId) ? tags.value(tagId).linkId : -1; }
    CommunicatorCommand commCmd(int tagId, bool &ok) override;
    int hrTagId(unsigned short address) override { return holding.value(address, -1); }
    int coilTagId(unsigned short address) override { return coils.value(address, -1); }
    int irTagId(unsigned short address) override { return inputs.value(address, -1); }
    int discreteId(unsigned short address) override { return discretes.value(address, -1); }
    CommunicatorInterface *comsValue(int linkId) override { return links.value(linkId); }
    bool forceUsingReadCache() override { return readCacheMode; }
    unsigned long tagsRwTimeout() override { return rwTimeout; }
    bool preventTimeout() override { return prevent; }

    // A tag on `link` with a command of `dataType` at `address`.
    void addTag(int tagId, int link, CommunicatorCommand::DataType dataType, const QString &address,
                int length = 1);

    QHash<int, Tag> tags;
    QHash<quint16, int> holding, coils, inputs, discretes;
    QHash<int, CommunicatorInterface *> links;
    bool readCacheMode = false;
    unsigned long rwTimeout = 1000;
    bool prevent = false;
};

// A TCP master connection to one context, with a record lent from a pool
// over the test's links, on a clock the test steps.
class SlaveConnection
{
public:
    explicit SlaveConnection(FakeSlaveDriver &driver, bool serial = false);
    SlaveConnection(ModbusSyncCommInterface &driver, const QHash<int, CommunicatorInterface *> &links,
                    bool serial = false);
    ~SlaveConnection();

    // Sends a request data unit for `unitId` and has the context handle it.
    int request(const QByteArray &pdu, int unitId = 1);
    // Sends a request without telling the context.
    void sendRequest(const QByteArray &pdu, int unitId = 1);
    void sendBytes(const QByteArray &bytes);
    // The data unit of the next response; empty when none came in `ms`.
    QByteArray response(int ms = 2000);
    bool responseWaiting();
    // Lets the context read the answer on the link's socket.
    int answered(SlaveTestLink &link);
    // Waits up to `ms` for the answer on the record's socket to `linkId`
    // and lets the context read it.
    int answerArrived(int linkId, int ms = 10000);

    SteppedClock clock;
    ModbusSyncCommRecordPool pool{1};
    QSharedPointer<ModbusStateContext> context;

private:
    QHash<int, CommunicatorInterface *> m_links;
    int m_masterEnd = -1;
    bool m_serial;
    quint16 m_transaction = 0;
    QByteArray m_received;
};

// Request data units.
QByteArray readRequest(int function, quint16 address, quint16 quantity);
QByteArray writeSingleRequest(int function, quint16 address, quint16 value);
QByteArray writeRegistersRequest(quint16 address, const QVector<quint16> &registers);
QByteArray writeCoilsRequest(quint16 address, int quantity, const QByteArray &bits);
QByteArray exceptionPdu(int function, int code);

#endif // SLAVETESTING_H
