/*
 * Exports the Animatics driver class through the runtime's driver plugin macro.
 */
#include "driveranimaticsmotor.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverAnimaticsMotor)
