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
    // False, with the reason, when a file is there but cannot be read.
    bool load(QString *error);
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
    QMap<int, TagScaleTable> m_tagScales;
    QMap<int, PairCommandTable> m_pairCommands;
};

#endif // COMPILEDLINKTABLES_H
