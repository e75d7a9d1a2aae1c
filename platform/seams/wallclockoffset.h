#ifndef WALLCLOCKOFFSET_H
#define WALLCLOCKOFFSET_H

#include <QtGlobal>

// How far the panel's wall clock stands from the machine's where the
// runtime may not set the machine's clock (a PC, a test): the set-time
// action and the PLC's clock tags move this offset, and every reading of the
// installed clock's wall time (Clock::wallMs) includes it, so schedules,
// stamps, file names and the clock display all follow the time set. Zero
// unless moved. Safe from any thread.
namespace WallClockOffset {

qint64 offsetMs();
void setOffsetMs(qint64 ms);
// Moves the offset so that the installed clock's wall time reads `wallMs` now.
void setWallMs(qint64 wallMs);

} // namespace WallClockOffset

#endif // WALLCLOCKOFFSET_H
