#ifndef FXLINES_H
#define FXLINES_H

#include "fxdevicetable.h"
#include "fxframe.h"

// What one line of controllers answers on its programming port: its command
// set and device memory, the texts of its failures, and what its plug-ins
// report of themselves.
struct FxLine
{
    const FxCommandSet &commands;
    const FxDeviceTable &devices;
    const char *version;
    int totalSize;
    // Whether the line's plug-ins propose a default serial port.
    bool proposesPort;
    // The error of a read reply of another length than asked for.
    const char *wrongLengthError;
    // The error of an inquiry handshake without ACK; null for a line whose
    // controllers are never asked.
    const char *inquiryFailure;
};

// The FX2N: "E0"/"E1"/"E7"/"E8", five-digit addresses, the handshake.
const FxLine &fx2nLine();
// The older FX series: "0"/"1"/"7"/"8", four-digit addresses, no handshake.
const FxLine &fxLine();
// The FX3U: the FX2N's commands reaching R0-R32767 above 0xFFFF, the
// handshake, and its own text for a reply of the wrong length.
const FxLine &fx3uLine();

#endif // FXLINES_H
