#ifndef FIXTUREBLOCKS_H
#define FIXTUREBLOCKS_H

#include <QJsonObject>
#include <QString>

// The block reads of a fixture project, planned as the project compiler
// plans them: every tag of a device link is filed against the address
// dictionary of the link's model, the register addresses of each station
// and address type are grouped into packets within the type's block size,
// and each packet becomes a lane whose hot zones are the tags inside it.
// Bit-addressed areas (Modbus coils and discrete inputs) are grouped the
// same way into runs of bits, on the models whose drivers read such runs.
// The lanes go to the compiled "globalblock" file. Tags of a model without
// a dictionary in the project, and tags no lane holds, stay single reads.
namespace FixtureBlocks {

// `dictionaryDb` is the project's address dictionary database.
bool write(const QJsonObject &description, const QString &dictionaryDb, const QString &appDir, QString *error);

} // namespace FixtureBlocks

#endif // FIXTUREBLOCKS_H
