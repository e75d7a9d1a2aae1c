/*
 * Exports OfflineDriver through the shared macro as a loadable driver plugin.
 */
#include "driverplugin.h"
#include "offlinedriver.h"

HMI_EXPORT_DRIVER(OfflineDriver)
