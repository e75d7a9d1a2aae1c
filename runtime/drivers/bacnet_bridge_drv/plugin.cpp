/*
 * Exports the BACnet bridge driver class through the driver plugin macro.
 */
#include "driverbacnetbridgeclient.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverBacnetBridgeClient)
