/*
 * Exports DriverDpe fixed to its Dpe model, as the class serves several.
 */
#include "driverdpe.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER_AS(DriverDpe, DriverDpe::Dpe)
