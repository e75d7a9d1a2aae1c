#ifndef FINSENDCODE_H
#define FINSENDCODE_H

// Whether a FINS end code refuses the request's address or data alone
// (a command format or parameter error, an area that cannot be read or
// written), so that the PLC and the line are sound. Codes of the network
// and the node on the way stay failures of the device, as does any code
// of a PLC in a state that refuses all.
bool FinsEndCodeRefusesAddress(unsigned int endCode);

#endif // FINSENDCODE_H
