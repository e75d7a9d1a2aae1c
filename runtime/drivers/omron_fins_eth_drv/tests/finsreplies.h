#ifndef FINSREPLIES_H
#define FINSREPLIES_H

#include "communicatorcommand.h"
#include "scriptedchannel.h"

#include <QByteArray>

// FINS/TCP replies as a controller sends them, built from the request
// they answer, and a scripted line that opens and closes like a TCP
// channel, for the driver's tests and the fuzz seeds.

QByteArray hex(const char *text);
// A command as link control hands it to the driver.
CommunicatorCommand command(const char *address, CommunicatorCommand::DataType type, int length = 1);

// A FINS/TCP packet: "FINS", the length of what follows it, the command,
// the error code and `body`.
QByteArray finsPacket(quint32 command, quint32 errorCode, const QByteArray &body);
// The node address reply that assigns `client` and names the PLC `server`.
QByteArray nodeAddressReply(quint32 client, quint32 server);
// The reply to a FINS request: its header with source and destination
// exchanged, MRC and SRC, `endCode` and `data`.
QByteArray finsReply(const QByteArray &request, quint16 endCode = 0, const QByteArray &data = QByteArray());
bool isNodeAddressRequest(const QByteArray &request);

// Fields of a memory area request.
struct FinsRequestFields
{
    int sid = -1;
    int destinationNode = -1;
    int sourceNode = -1;
    int subCommand = -1; // 1 read, 2 write
    int area = -1;
    int address = -1;
    int bit = -1;
    int count = -1;
    QByteArray data;
};
FinsRequestFields finsFields(const QByteArray &request);

// A scripted channel that is open or closed as a TCP channel is: the driver
// opens it, a close drops what was not read yet.
class FinsLine : public ScriptedChannel
{
public:
    bool connect() override;
    void disconnect() override;
    bool isConnected() override { return m_open; }
    QString getLastError() override { return refuseConnect ? QStringLiteral("Connection refused") : QString(); }

    bool refuseConnect = false;
    int connects = 0;
    int disconnects = 0;

private:
    bool m_open = false;
};

#endif // FINSREPLIES_H
