#ifndef BLOCKCOMMANDCOMPILEDATA_H
#define BLOCKCOMMANDCOMPILEDATA_H

#include "blockcommandcompileitem.h"

#include <QList>
#include <QSet>

namespace label {
class LabelInterface;
}

// The compile side of block commands: every command of one link filed
// against the link's address dictionary, with its address type and its
// normalized commands, before the project compiler groups them into lanes
// and hot zones. Filing fails (false and a debug line) and files nothing
// when the dictionary does not know the address or cannot normalize it.
class BlockCommandCompileData
{
public:
    // Not owned; needed by every filing operation but addSystemTagCommand
    // and addBlockCommandCompileItem. A null dictionary keeps the one set.
    void setLabel(label::LabelInterface *label);

    void addBlockCommandCompileItem(const BlockCommandCompileItem &item);
    // Adds the command's station id (-1 without one) to `stations` whether
    // or not the command is filed.
    bool addCommunicatorCommand(const CommunicatorCommand &command, QSet<int> &stations);
    bool addRegisterTypeCommand(int typeIndex, const CommunicatorCommand &command);
    // A bit of a type read as registers is filed under its register command.
    bool addBitTypeCommand(int typeIndex, const CommunicatorCommand &command);
    // Without dictionary: no normalized commands, station and type -1.
    bool addSystemTagCommand(const CommunicatorCommand &command);

    // Each address type of the items once, in no particular order.
    QList<int> getAllTypeIndex() const;
    const QList<BlockCommandCompileItem> &items() const { return m_items; }

private:
    QList<BlockCommandCompileItem> m_items;
    label::LabelInterface *m_label = nullptr;
};

#endif // BLOCKCOMMANDCOMPILEDATA_H
