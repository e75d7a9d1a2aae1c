/*
 * Hands the LabelPrinter class to the macro that exports a driver.
 */
#include "driverplugin.h"
#include "labelprinter.h"

HMI_EXPORT_DRIVER(LabelPrinter)
