#ifndef FIXTUREADDRESSES_H
#define FIXTUREADDRESSES_H

#include <QJsonObject>
#include <QStringList>

// What the fixture builder says of a description's tag addresses that the
// plug-in of their link does not take (the host refuses those tags at
// start): one line per tag. It knows the internal-memory plug-in's
// addresses; the project is built all the same, as a fixture may want such
// a tag.
namespace FixtureAddresses {

QStringList notes(const QJsonObject &description);

} // namespace FixtureAddresses

#endif // FIXTUREADDRESSES_H
