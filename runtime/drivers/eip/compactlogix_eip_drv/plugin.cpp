#include "driverabcompactlogixeth.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverABCompactLogixEth)
