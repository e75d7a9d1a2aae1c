// The byte-map test driver as a plug-in, loaded the way link control loads
// every driver.
#include "bytemapdriver.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(ByteMapDriver)
