/*
 * Exports DriverMelsecQSerial as a driver plugin through the HMI_EXPORT_DRIVER macro.
 */
#include "drivermelsecqserial.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverMelsecQSerial)
