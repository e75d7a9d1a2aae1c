#ifndef PCERRORTEXT_H
#define PCERRORTEXT_H

#include <QString>

// The texts of the PC runtime's error numbers (the Windows ones of its COM
// ports and sockets, PortError and WinsockError), as a channel shows them
// to drivers: "text(number)".
namespace PcErrorText {
QString of(int number);
} // namespace PcErrorText

#endif // PCERRORTEXT_H
