#include "driverplugin.h"
#include "driversirubameslink.h"

HMI_EXPORT_DRIVER(DriverSirubaMesLink)
