// The compiled link tables of a project's screens folder, loaded by the
// panel host as it finds them. Input: which of the four files, then its bytes.
#include "compiledlinktables.h"
#include "fuzzinput.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    fuzzApplicationDir(QStringLiteral("compile/screens"));

    FuzzInput input(data, size);
    const QString files[] = {CompiledLinkTables::globalBlockFile(), CompiledLinkTables::blockResultFile(),
                             CompiledLinkTables::tagScaleFile(), CompiledLinkTables::pairCommandFile()};
    const QString &path = files[input.takeByte() % 4];
    writeFuzzFile(path, input.rest());
    CompiledLinkTables tables;
    QString error;
    tables.load(&error);
    QFile::remove(path);
    return 0;
}
