// A macro pool file as it arrives with a project: its index records and
// spans read through the runtime's loader, and every macro it yields run
// on a runner's Lua state, which must refuse what is not Lua text and stop
// each macro at its first hook (the back end here always asks for the stop).
#include "compiledmacrofiles.h"
#include "fakemacroservice.h"
#include "fuzzinput.h"
#include "luahost.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class StoppingService : public FakeMacroService
{
public:
    bool exitFlag() override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static QTemporaryDir folder;
    static StoppingService service;
    static kmacro::Lua lua;
    static const bool registered = [] {
        lua.setRegistry(kmacro::Lua::ServiceKey, static_cast<MacroServiceInterface *>(&service));
        return true;
    }();
    Q_UNUSED(registered);

    const QString pool = folder.filePath(QStringLiteral("pool"));
    QFile file(pool);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    for (int id = 0; id < 4; ++id) {
        if (std::unique_ptr<RuntimeMacro> macro = CompiledMacroFiles::loadMacro(pool, id))
            lua.runLuaBytecode(macro->code, "fuzz");
    }
    service.reported.clear();
    return 0;
}
