#include "driverplugin.h"
#include "driversirubasewing.h"

HMI_EXPORT_DRIVER(DriverSirubaSewing)
