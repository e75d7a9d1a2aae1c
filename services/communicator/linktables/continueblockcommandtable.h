#ifndef CONTINUEBLOCKCOMMANDTABLE_H
#define CONTINUEBLOCKCOMMANDTABLE_H

#include "communicatorcommand.h"

#include <QList>
#include <QMap>
#include <QString>

class KDataStream;

// The chains of block commands: under a block command's key, the commands
// that carry out its read in pieces.
class ContinueBlockCommandTable
{
public:
    void copy(const ContinueBlockCommandTable &other) { m_chains = other.m_chains; }

    // Marks the block command as chained (its extraText becomes its own key)
    // and files the pieces under that key. False, and nothing changed, for no pieces.
    bool addContinueCommand(const QList<CommunicatorCommand> &commands, CommunicatorCommand &blockCommand);
    // Empty for an empty or unknown key.
    QList<CommunicatorCommand> getContinueBlockCommand(const QString &key) const;
    int conuntCommandAtIndex(const QString &key) const;
    bool isIndexExist(const QString &key) const;
    // The other table's chains replace those under the same keys.
    void mergeContinueBlockCommandTable(const ContinueBlockCommandTable &other);

    const QMap<QString, QList<CommunicatorCommand> > &chains() const { return m_chains; }

private:
    friend KDataStream &operator>>(KDataStream &stream, ContinueBlockCommandTable &table);

    QMap<QString, QList<CommunicatorCommand> > m_chains;
};

// Entries in ascending key order.
KDataStream &operator<<(KDataStream &stream, const ContinueBlockCommandTable &table);
// A stream that fails during the read leaves the table empty.
KDataStream &operator>>(KDataStream &stream, ContinueBlockCommandTable &table);

#endif // CONTINUEBLOCKCOMMANDTABLE_H
