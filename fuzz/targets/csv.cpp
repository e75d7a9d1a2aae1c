// CSV files from USB sticks through the loader: delimiter detection,
// quoted fields with line feeds, rows of other widths.
#include "fuzzinput.h"
#include "kcsvloader.h"

#include <QTextStream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QTextStream stream(&bytes);
    KCSVLoader loader;
    QStringList errors;
    QStringList warnings;
    loader.loadFile(stream, errors, warnings);
    return 0;
}
