#include "networkinterfaces.h"

#include <QHostAddress>

namespace NetworkInterfaces {

namespace {

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString portStanza(int index, const Port &port)
{
    const QString name = QStringLiteral("eth%1").arg(index);
    QString text = QStringLiteral("auto %1\n").arg(name);
    if (port.mode == Port::Dhcp)
        return text + QStringLiteral("iface %1 inet dhcp\n\n").arg(name);
    return text
           + QStringLiteral("iface %1 inet static\naddress %2\nnetmask %3\n\n").arg(name, port.address, port.netmask);
}

} // namespace

QString stanzas(const QList<Port> &ports)
{
    QString text = QStringLiteral("auto lo \niface lo inet loopback\n\n");
    for (int index = 0; index < ports.size(); ++index) {
        if (ports.at(index).mode != Port::Disabled)
            text += portStanza(index, ports.at(index));
    }
    return text;
}

void readAddressReport(const QString &report, QString *address, QString *netmask)
{
    const QLatin1String addressTag("inet addr:");
    const int addressAt = report.indexOf(addressTag);
    if (addressAt >= 0) {
        const int start = addressAt + addressTag.size();
        const int broadcast = report.indexOf(QLatin1String("Bcast:"), start);
        *address = withoutTrailingBlanks(broadcast < 0 ? report.mid(start) : report.mid(start, broadcast - start));
    }
    const QLatin1String maskTag("Mask:");
    const int maskAt = report.indexOf(maskTag);
    if (maskAt >= 0) {
        const int start = maskAt + maskTag.size();
        for (int end = start; end < report.size(); ++end) {
            const QChar c = report.at(end);
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(' ')) {
                *netmask = report.mid(start, end - start);
                break;
            }
        }
    }
}

QString hardwareAddress(const QString &report)
{
    const QLatin1String tag("HWaddr ");
    const int at = report.indexOf(tag);
    if (at < 0)
        return QStringLiteral("NULL");
    const int start = at + tag.size();
    const int lineEnd = report.indexOf(QLatin1Char('\n'), at);
    if (lineEnd < 0)
        return withoutTrailingBlanks(report.mid(start));
    const QString text = report.mid(start, lineEnd - start);
    // A hardware address with its padding is far shorter.
    return text.size() >= 31 ? QString() : withoutTrailingBlanks(text);
}

bool isDottedIPv4(const QString &text)
{
    QHostAddress address;
    // The parser also takes short and octal forms ("10.1"); only the form
    // it writes back is a dotted address.
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol
           && address.toString() == text;
}

} // namespace NetworkInterfaces
