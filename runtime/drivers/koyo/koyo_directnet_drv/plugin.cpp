/*
 * Exports the DirectNET driver class through the driver plugin macro.
 */
#include "driverkoyodirectnet.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverKoyoDirectNet)
