#include "driverkv1k.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverKv1k)
