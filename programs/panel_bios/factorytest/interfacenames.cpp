/*
 * Turns an ifconfig listing into udev rules: the addresses are cut out first, then sorted and
 * numbered, so a port's name follows from its address and not from its place in the listing.
 */
#include "interfacenames.h"

namespace InterfaceNames {

QString rulesFile()
{
    return QStringLiteral("/etc/udev/rules.d/70-persistent-net.rules");
}

QStringList hardwareAddresses(const QString &ifconfigListing)
{
    const QLatin1String tag("HWaddr");
    QStringList addresses;
    for (const QString &line : ifconfigListing.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(tag);
        if (at >= 0)
            addresses << line.mid(at + tag.size()).simplified();
    }
    return addresses;
}

QString rules(QStringList addresses)
{
    // Sorts the function's own copy; the caller's list keeps the order of the listing.
    addresses.sort(Qt::CaseSensitive);
    const QString rule = QStringLiteral(
        "SUBSYSTEM==\"net\", ACTION==\"add\", DRIVERS==\"?*\", ATTR{address}==\"%1\", ATTR{dev_id}==\"0x0\", "
        "ATTR{type}==\"1\", KERNEL==\"eth*\", NAME=\"eth%2\" \n   ");
    QString text;
    for (int i = 0; i < addresses.size(); ++i)
        text += rule.arg(addresses.at(i), QString::number(i));
    return text;
}

} // namespace InterfaceNames
