#ifndef COMPILEDLINKTABLES_H
#define COMPILEDLINKTABLES_H

#include "blockcommandwxndata.h"
#include "paircommandtable.h"
#include "tagscaletable.h"

#include <QMap>
#include <QString>

class CommunicatorController;

// The link tables of a compiled project, by link id, from the files of its
// screens folder: the block commands of the global session ("globalblock"),
// further block commands merged into them ("blockresult"), the tag scale
// tables ("tagscaletable") and the pair command tables
// ("paircommandtable"). Each file is optional; each holds the stream
// version, the compiled-file head and a map from link id to the table.
class CompiledLinkTables
{
public:
    // False, with the reason, when a file is there but cannot be read. The
    // block files are the exception: the links can read tag by tag, so a
    // damaged one leaves every block out and load goes on (blocksLeftOut).
    bool load(QString *error);
    // Why the block commands were left out; empty when they were not.
    QString blocksLeftOut() const { return m_blocksLeftOut; }
    // Hands what was found to link control; missing files hand nothing.
    void handTo(CommunicatorController *controller) const;

    static QString globalBlockFile();
    static QString blockResultFile();
    static QString tagScaleFile();
    static QString pairCommandFile();

private:
    bool m_hasGlobalBlocks = false;
    bool m_hasBlockResults = false;
    QMap<int, BlockCommandWXNData> m_globalBlocks;
    QMap<int, BlockCommandWXNData> m_blockResults;
    QString m_blocksLeftOut;
    QMap<int, TagScaleTable> m_tagScales;
    QMap<int, PairCommandTable> m_pairCommands;
};

#endif // COMPILEDLINKTABLES_H
