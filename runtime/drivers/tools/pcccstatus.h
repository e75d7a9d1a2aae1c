#ifndef PCCCSTATUS_H
#define PCCCSTATUS_H

// The status of a PCCC reply, the command set of the older Allen-Bradley
// controllers on DF1 serial links and in CIP alike.

// The STS value that says an EXT STS byte follows.
constexpr int PcccExtendedStatus = 0xF0;

// Whether the reply's STS is one of the local errors of its low nibble
// (no buffer, no ACK from the remote node, port disconnected, station
// offline ...): the command never reached the controller, so the link,
// not the controller, failed. Every other status is the controller's
// answer to this command alone.
bool PcccStatusIsLinkFault(int sts);

#endif // PCCCSTATUS_H
