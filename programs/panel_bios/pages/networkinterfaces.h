#ifndef NETWORKINTERFACES_H
#define NETWORKINTERFACES_H

#include <QList>
#include <QString>

// The panel's Ethernet ports as the system sees them: the report that
// "ifconfig" prints for one port and the stanzas file that the network
// start-up reads.
namespace NetworkInterfaces {

// How one port is set up; `address` and `netmask` count for Static only.
struct Port
{
    enum Mode { Disabled, Dhcp, Static };
    Mode mode = Disabled;
    QString address;
    QString netmask;
};

// The text of "/etc/network/interfaces": the loopback first, then a stanza
// for each port that is not disabled, port N as "ethN".
QString stanzas(const QList<Port> &ports);

// What an "ifconfig <port>" report says of the port's address (after
// "inet addr:", up to "Bcast:") and netmask (after "Mask:"); each stays as
// given when the report does not tell it.
void readAddressReport(const QString &report, QString *address, QString *netmask);

// The hardware address after "HWaddr " in an "ifconfig <port>" report;
// empty when the text up to the line's end is too long to be one, "NULL"
// when the report holds none.
QString hardwareAddress(const QString &report);

// Whether `text` is an IPv4 address written as four decimal numbers with
// dots and nothing else: no blanks, no line breaks, no short forms.
bool isDottedIPv4(const QString &text);

} // namespace NetworkInterfaces

#endif // NETWORKINTERFACES_H
