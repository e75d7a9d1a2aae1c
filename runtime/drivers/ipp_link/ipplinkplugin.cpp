#include "driveripplink.h"
#include "driverplugin.h"
#include "recipemacrosource.h"

namespace {

// The plug-in is loaded by the panel runtime and by the editor alike.
class PluginDriverIppLink : public DriverIppLink
{
public:
    PluginDriverIppLink()
        : DriverIppLink(currentHost())
    {
    }
};

} // namespace

HMI_EXPORT_DRIVER(PluginDriverIppLink)

// The plug-in's copy of the recipe hook is pointed at the loading runtime's.
extern "C" Q_DECL_EXPORT void SetRecipeMacroSource(RecipeMacroSource *source)
{
    RecipeMacroSource::install(source);
}
