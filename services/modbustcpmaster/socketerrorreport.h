#ifndef SOCKETERRORREPORT_H
#define SOCKETERRORREPORT_H

#include <QStringList>

// What the Modbus server's debug log says about a failed wait on its
// sockets: the Windows Sockets name and text of the error, which the
// panel's logs have always carried, for the system error numbers that mean
// the same.
namespace SocketErrorReport {

// The name, then the text; one line for an error without a name.
QStringList lines(int systemError);

} // namespace SocketErrorReport

#endif // SOCKETERRORREPORT_H
