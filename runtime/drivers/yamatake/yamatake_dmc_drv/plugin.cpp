/*
 * Exports DriverYamatakeDmc as the driver of this plugin library.
 */
#include "driveryamatakedmc.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverYamatakeDmc)
