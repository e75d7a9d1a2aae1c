/*
 * Looks up the driver of each tag's link and reports the internal-memory tags whose address that
 * driver's own address check refuses.
 */
#include "fixtureaddresses.h"

#include "internaladdressforms.h"

#include <QHash>
#include <QJsonArray>

namespace FixtureAddresses {

QStringList notes(const QJsonObject &description)
{
    QHash<int, QString> driverOfLink;
    for (const QJsonValue &link : description.value(QStringLiteral("links")).toArray())
        driverOfLink.insert(link[QStringLiteral("id")].toInt(), link[QStringLiteral("driver")].toString());
    QStringList notes;
    for (const QJsonValue &tag : description.value(QStringLiteral("tags")).toArray()) {
        const int link = tag[QStringLiteral("link")].toInt();
        // A link the description does not list has an empty driver name here, so its tags are
        // passed over as well.
        if (driverOfLink.value(link) != QLatin1String("internal"))
            continue;
        // Without the station in front, as the driver is given it.
        const QString text = tag[QStringLiteral("address")].toString();
        // "1-A5" gives "A5"; a text without a dash is checked whole. Parts after the second are
        // not looked at.
        const QStringList parts = text.split(QLatin1Char('-'));
        const QString address = parts.size() >= 2 ? parts.at(1) : text;
        if (!InternalAddressForms::isAddress(address))
            notes.append(QStringLiteral("tag %1 of link %2: the Internal Memory driver has no address %3")
                             .arg(tag[QStringLiteral("name")].toString())
                             .arg(link)
                             .arg(address));
    }
    return notes;
}

} // namespace FixtureAddresses
