#ifndef INDIRECTTAGTABLE_H
#define INDIRECTTAGTABLE_H

#include "communicatorcommand.h"

#include <QMap>
#include <QString>

// The table of the command pairs of indirect tags, kept for the editor's
// sake: nothing records into it yet, and a copy starts empty.
class IndirectTagTable
{
public:
    IndirectTagTable() = default;
    IndirectTagTable(const IndirectTagTable &);
    IndirectTagTable &operator=(const IndirectTagTable &);

    // Takes the pair and records nothing.
    void addIndirctTagInformation(const CommunicatorCommand &first, const CommunicatorCommand &second);

    bool isEmpty() const { return m_pairs.isEmpty(); }

private:
    QMap<QString, CommunicatorCommand> m_pairs;
};

#endif // INDIRECTTAGTABLE_H
