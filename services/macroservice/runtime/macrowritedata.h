#ifndef MACROWRITEDATA_H
#define MACROWRITEDATA_H

#include "communicatorcommand.h"

#include <QByteArray>

// The bytes the block functions of macros write through a command.
namespace MacroWriteData {

// Data for the whole of `command` from one value. A bit command: all bits
// set when the value's first byte is not 0 (none beyond the command's
// length), else none. Other commands: the value repeated from the start,
// the last copy cut at the end; an empty value gives zeros.
QByteArray makeWriteData(const CommunicatorCommand &command, const QByteArray &value);

// A number as one item of the command data type, little-endian, truncated
// toward zero: bit and byte one byte (a negative byte is 0), word 2, double
// word 4, quad word 8 bytes (a negative number as its signed bits); any
// other type gives nothing.
QByteArray doubleToByteArray(CommunicatorCommand::DataType type, double value);

} // namespace MacroWriteData

#endif // MACROWRITEDATA_H
