// The fake CNC controller as a driver plug-in, loaded by name as link
// control loads every driver.
#include "cnccontroller.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(CncController)
