#ifndef BACBRIDGEPROTOCOL_H
#define BACBRIDGEPROTOCOL_H

#include <QByteArray>
#include <QString>

// What the bridge server and the bridge driver agree on besides the image
// layout (t24_v4202_bac_shm.h): the names of the image and of the command
// server for one serial port, and the command lines with their replies.
// A client writes one command line ended by "\n" and reads one reply line;
// a malformed session or write command and "shutdown:" get no reply, the
// connection is closed instead.
namespace BacBridge {

// The image of the port's device: 64 KiB under this key.
inline QString imageKey(const QString &portNumber)
{
    return QStringLiteral("t24_v4202_bac_shm%1").arg(portNumber);
}
// The local command server of the port (a socket in the temporary folder).
inline QString serverName(unsigned int portNumber)
{
    return QStringLiteral("t24_v4202_bac%1.server").arg(portNumber);
}

// startsession:T.I[,T.I...]  poll these objects round-robin, in this order
constexpr char StartSession[] = "startsession:";
// endsession:  stop polling
constexpr char EndSession[] = "endsession:";
// write:T.I.P,HEX  write one value, given as its bytes in the machine's
// order (write:2.3.85,0000a040 is the REAL 5.0); answered once the device
// has answered: "ok"; "error:write refused: " and the device's answer when
// it refused the write; "error:write failed: " and why when it did not
// answer
constexpr char Write[] = "write:";
// shutdown:  end the server
constexpr char Shutdown[] = "shutdown:";
// alive:  answered "ok" at once; a server that holds the line but leaves
// it unanswered is hung
constexpr char Alive[] = "alive:";

constexpr char ReplyOk[] = "ok\n";
constexpr char ReplyInvalidAddress[] = "error:invalid address\n";
constexpr char ReplyInvalidCommand[] = "error:invalid command\n";

// How long a reply may take.
constexpr int ReplyTimeoutMs = 3000;
// The longest reply.
constexpr int LongestReply = 80;
// The longest command line: a session naming every object an image can
// hold fits. A longer one is refused and its connection closed.
constexpr int LongestCommandLine = 65536;

constexpr char ReplyWriteRefused[] = "error:write refused: ";
constexpr char ReplyWriteFailed[] = "error:write failed: ";

// The reply to a write the device never answered.
inline QByteArray writeFailedReply(const QString &why)
{
    return (ReplyWriteFailed + why.toLatin1()).left(LongestReply - 1) + '\n';
}
// The reply to a write the device refused: its Error, Reject or Abort.
inline QByteArray writeRefusedReply(const QString &answer)
{
    return (ReplyWriteRefused + answer.toLatin1()).left(LongestReply - 1) + '\n';
}

} // namespace BacBridge

#endif // BACBRIDGEPROTOCOL_H
