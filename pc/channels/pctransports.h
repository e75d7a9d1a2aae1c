#ifndef PCTRANSPORTS_H
#define PCTRANSPORTS_H

#include "devicetypes.h"

class DeviceObject;

// The transports of the PC runtime. install() makes every link channel and
// every macro COM port created afterwards use them, and names the links'
// serial ports "COM1", "COM2" ...; the panel's stay otherwise.
namespace PcTransports {

// The PC transport for a device type; null for a type it does not have.
DeviceObject *create(device_type type);
void install();
// The two halves of install(): link channels with their port names, and
// the macros' COM ports.
void installLinkTransports();
void installMacroPorts();
void uninstall();

} // namespace PcTransports

#endif // PCTRANSPORTS_H
