#ifndef BRIDGEWHOLENUMBERTAGS_H
#define BRIDGEWHOLENUMBERTAGS_H

#include "bridgeaddress.h"

#include <QHash>
#include <QString>

// Which 64-bit tags of a link hold whole numbers. A link's command tells
// a 64-bit integer tag from a Double tag by nothing but its bytes, which a
// REAL or Double property would take for a double's; the project's tag
// table tells them apart. An address that a Double tag names too keeps the
// double's bytes, since the two tags share one command.
class BridgeWholeNumberTags
{
public:
    enum class Kind { None, Signed, Unsigned };

    // Reads the link's tags from the compiled project database under
    // `connectionName`, opened and closed again in the calling thread;
    // none when the database cannot be read.
    static BridgeWholeNumberTags load(const QString &databasePath, const QString &connectionName, int linkId);

    // The tags' table as the project stores it: tag data types by address.
    void add(const QString &address, int tagDataType);
    Kind kindOf(const BridgeAddress &address) const;

private:
    // Per address in digit form: the 64-bit tag data types seen there.
    QHash<QString, unsigned int> m_types;
};

#endif // BRIDGEWHOLENUMBERTAGS_H
