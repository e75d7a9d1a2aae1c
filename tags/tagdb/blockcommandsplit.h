#ifndef BLOCKCOMMANDSPLIT_H
#define BLOCKCOMMANDSPLIT_H

#include "communicatorcommand.h"

#include <QList>

namespace label {
class LabelInterface;
}

// Splits a run of consecutive commands into block commands that a device
// reads in one request each. Any thread may call them (a dictionary guards
// itself).
namespace BlockCommandSplit {

// A dictionary block size counts elements of the address type's own data
// type; this gives the same block in elements of the command's data type
// (64 words hold 32 double words, 16 double words hold 32 words). Data
// types 0 (bits) and pairs further apart than two steps leave it as it is.
int blockSizeFor(int blockSize, int addressDataType, int commandDataType);

// The blocks over `run`, the `count` single commands from the tag's own
// command `own` on. One block holds the whole run when it fits: `own` with
// the length `count`; otherwise blocks of `blockSize` elements, the last one
// with the rest. Empty when `blockSize` is below 1, which would never end.
QList<CommunicatorCommand> split(const CommunicatorCommand &own, const QList<CommunicatorCommand> &run, int count,
                                 int blockSize);

// The `count` single-element commands from the command's address as the
// dictionary makes them, fewer where its address range ends; empty when
// the dictionary does not take the address.
QList<CommunicatorCommand> continuousRun(label::LabelInterface *dictionary, const CommunicatorCommand &command,
                                         int count);
// The blocks over that run when it holds all `count` elements; false, with
// `blocks` untouched, otherwise.
bool blocksOf(label::LabelInterface *dictionary, const CommunicatorCommand &command, int count,
              QList<CommunicatorCommand> &blocks);

} // namespace BlockCommandSplit

#endif // BLOCKCOMMANDSPLIT_H
