#ifndef FINSENDCODE_H
#define FINSENDCODE_H

// Whether a FINS end code tells a fault on the way or of the node
// (local node, destination node, controller or routing errors): the
// request did not reach a sound PLC. Every other end code is the PLC's
// answer to this request alone.
bool FinsEndCodeIsNetworkFault(unsigned int endCode);

#endif // FINSENDCODE_H
