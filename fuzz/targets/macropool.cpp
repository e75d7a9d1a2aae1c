// A macro pool file as it arrives with a project: its index records and
// spans read through the runtime's loader, and the code of every macro it
// yields loaded as the runner loads it (Lua text only; loading never runs it).
#include "compiledmacrofiles.h"
#include "fuzzinput.h"
#include "luahost.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static QTemporaryDir folder;
    const QString pool = folder.filePath(QStringLiteral("pool"));
    QFile file(pool);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    for (int id = 0; id < 4; ++id) {
        if (std::unique_ptr<RuntimeMacro> macro = CompiledMacroFiles::loadMacro(pool, id)) {
            QByteArray chunk;
            QString error;
            kmacro::Lua::compileLua(macro->code, chunk, error, {}, QStringLiteral("fuzz"), true);
        }
    }
    return 0;
}
