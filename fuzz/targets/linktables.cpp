// The compiled link tables of a project's screens folder, loaded by the
// panel host as it finds them. Input: which of the four files, then its bytes.
#include "apppaths.h"
#include "compiledlinktables.h"
#include "fuzzinput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static QTemporaryDir appDir;
    static const bool ready = [] {
        AppPaths::setApplicationDir(appDir.path());
        return QDir(appDir.path()).mkpath(QStringLiteral("compile/screens"));
    }();
    if (!ready)
        __builtin_trap();

    FuzzInput input(data, size);
    const QString files[] = {CompiledLinkTables::globalBlockFile(), CompiledLinkTables::blockResultFile(),
                             CompiledLinkTables::tagScaleFile(), CompiledLinkTables::pairCommandFile()};
    const QString &path = files[input.takeByte() % 4];
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(input.rest()) < 0)
            __builtin_trap();
    }
    CompiledLinkTables tables;
    QString error;
    tables.load(&error);
    QFile::remove(path);
    return 0;
}
