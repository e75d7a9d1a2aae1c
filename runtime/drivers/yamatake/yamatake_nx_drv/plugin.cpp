/*
 * Exports DriverYamatakeNx as the driver of this plugin library.
 */
#include "driveryamatakenx.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverYamatakeNx)
