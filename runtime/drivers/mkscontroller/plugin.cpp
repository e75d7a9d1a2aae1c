/*
 * Passes DriverMksController to the macro that exports a driver.
 */
#include "drivermkscontroller.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverMksController)
