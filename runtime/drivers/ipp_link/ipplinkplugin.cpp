#include "driveripplink.h"
#include "driverplugin.h"
#include "recipemacrosource.h"

HMI_EXPORT_DRIVER(DriverIppLink)

// The plug-in's copy of the recipe hook is pointed at the loading runtime's.
extern "C" Q_DECL_EXPORT void SetRecipeMacroSource(RecipeMacroSource *source)
{
    RecipeMacroSource::install(source);
}
