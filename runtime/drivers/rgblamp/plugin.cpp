/*
 * Hands the RgbLamp class to the driver export macro.
 */
#include "driverplugin.h"
#include "rgblamp.h"

HMI_EXPORT_DRIVER(RgbLamp)
