#ifndef MACROINFOLISTS_H
#define MACROINFOLISTS_H

#include "communicatorcommand.h"

#include <QList>
#include <QVariant>

// The block form of the info lists the macro compiler stores beside a
// macro: element 0 a count, then address and length pairs, the segments.
namespace MacroInfoLists {

// The segments from element `first` on as commands of the tag's kind: its
// command with each segment's address and length.
QList<CommunicatorCommand> segmentCommands(const CommunicatorCommand &tagCommand, const QList<QVariant> &info, int first);

} // namespace MacroInfoLists

#endif // MACROINFOLISTS_H
