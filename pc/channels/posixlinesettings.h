#ifndef POSIXLINESETTINGS_H
#define POSIXLINESETTINGS_H

#include "serialportapi.h"

// Line settings on a terminal device, any baud rate included (termios2).
// Both answer 0 or an errno value.
namespace PosixLineSettings {
int makeRaw(int descriptor);
int apply(int descriptor, const SerialState &state);
int read(int descriptor, SerialState &state);
} // namespace PosixLineSettings

#endif // POSIXLINESETTINGS_H
