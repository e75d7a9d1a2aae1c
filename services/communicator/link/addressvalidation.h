#ifndef ADDRESSVALIDATION_H
#define ADDRESSVALIDATION_H

#include <QHash>
#include <QString>

class DriverInterface;

// The address texts that a driver's own validation rejects. Only a driver
// that names its validation an address check (class info
// "DriverValidation" "addresses") is asked: what other drivers' validation
// answers is their own business, most reject every text. A rejected
// address reaches no device and no driver access: the link refuses it,
// with this reason, before each access. Under the link's I/O lock, like
// every driver call.
class AddressValidation
{
public:
    // Looks at the driver once, when the link takes it.
    void setDriver(DriverInterface *driver);
    // Why the driver takes no such address (station-less); empty when it
    // takes it or its validation tells nothing.
    QString rejection(const QString &address);

    // Whether the driver's validation is an address check.
    static bool checksAddresses(DriverInterface *driver);
    // The reason told for an address that `driverName`'s validation rejects.
    static QString reasonFor(const QString &driverName, const QString &address);

private:
    DriverInterface *m_driver = nullptr;
    QString m_driverName;
    // Each address's verdict, asked once.
    QHash<QString, bool> m_taken;
};

#endif // ADDRESSVALIDATION_H
