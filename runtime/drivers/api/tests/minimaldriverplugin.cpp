#include "driverplugin.h"
#include "minimaldriver.h"

HMI_EXPORT_DRIVER(MinimalDriver)

// Not an entry point: must stay invisible to the loader.
extern "C" int minimalDriverPrivateHelper()
{
    return 1;
}
