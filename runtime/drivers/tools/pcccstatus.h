#ifndef PCCCSTATUS_H
#define PCCCSTATUS_H

// The status of a PCCC reply, the command set of the older Allen-Bradley
// controllers on DF1 serial links and in CIP alike.

// The STS value that says an EXT STS byte follows.
constexpr int PcccExtendedStatus = 0xF0;

// Whether the reply's STS (and, when STS is PcccExtendedStatus, its EXT
// STS) refuses the command's address or its file: an addressing problem, a
// missing file, levels, a range beyond the file, a type or size the file
// does not take. Any other status is a failure of the controller or of the
// link (program mode, no buffer, a station offline ...).
bool PcccStatusRefusesAddress(int sts, int extSts);

#endif // PCCCSTATUS_H
