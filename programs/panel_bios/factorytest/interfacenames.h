#ifndef INTERFACENAMES_H
#define INTERFACENAMES_H

#include <QString>
#include <QStringList>

// The names the network start-up gives the panel's Ethernet ports: the
// port with the smallest hardware address becomes eth0, the next eth1.
namespace InterfaceNames {

// The udev rules file that fixes the names.
QString rulesFile();

// The hardware addresses of an "ifconfig" listing, in its order: what
// stands after "HWaddr" on each line that holds it, with runs of white
// space made one blank.
QStringList hardwareAddresses(const QString &ifconfigListing);

// The rules file's text: one rule per address, in ascending text order.
QString rules(QStringList addresses);

} // namespace InterfaceNames

#endif // INTERFACENAMES_H
