#ifndef BRIDGEWHOLENUMBERTAGS_H
#define BRIDGEWHOLENUMBERTAGS_H

#include "bridgeaddress.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Which 64-bit tags of a link hold whole numbers. A link's command tells
// a 64-bit integer tag from a Double tag by nothing but its bytes, which a
// REAL or Double property would take for a double's; the project's tag
// table tells them apart. A Double tag and a 64-bit integer tag on one
// address share one command, whose one value cannot be both the double and
// the whole number: such an address is Conflicting.
class BridgeWholeNumberTags
{
public:
    enum class Kind { None, Signed, Unsigned, Conflicting };

    // Reads the link's tags from the compiled project database under
    // `connectionName`, opened and closed again in the calling thread;
    // none when the database cannot be read.
    static BridgeWholeNumberTags load(const QString &databasePath, const QString &connectionName, int linkId);

    // The tags' table as the project stores it: tag data types by address.
    void add(const QString &address, int tagDataType);
    Kind kindOf(const BridgeAddress &address) const;
    // The addresses in digit form that are Conflicting, sorted.
    QStringList conflicting() const;

private:
    // Per address in digit form: the 64-bit tag data types seen there.
    QHash<QString, unsigned int> m_types;
};

#endif // BRIDGEWHOLENUMBERTAGS_H
