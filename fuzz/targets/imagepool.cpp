// The compiled image pool file: its head, its index table and the records
// the runtime reads by index, from the file and from its mapping.
// Input: three indexes to look up, then the file's bytes.
#include "apppaths.h"
#include "fuzzinput.h"
#include "imagecollection.h"
#include "kbrush.h"
#include "kcompilefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QVariant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static QTemporaryDir appDir;
    static const bool ready = [] {
        AppPaths::setApplicationDir(appDir.path());
        QCoreApplication::instance()->setProperty("wxr_env", QVariant(true));
        return QDir().mkpath(QFileInfo(KCompileFile::pixmapFileName(false)).path());
    }();
    if (!ready)
        __builtin_trap();

    FuzzInput input(data, size);
    const int indexes[] = {input.takeByte(), input.takeByte(), input.takeByte()};
    {
        QFile file(KCompileFile::pixmapFileName(false));
        if (!file.open(QIODevice::WriteOnly) || file.write(input.rest()) < 0)
            __builtin_trap();
    }
    ImageCollection::drop();
    ImageCollection::getIndexedByteArrayRuntime(indexes[0]);
    ImageCollection::getIndexedKBrushRuntime(indexes[1]);
    ImageCollection::getIndexedImageRuntime(indexes[2]);
    if (ImageCollection::initCache()) {
        ImageCollection::getIndexedByteArrayRuntime(indexes[1]);
        ImageCollection::getIndexedPixmapRuntime(indexes[0]);
        ImageCollection::getIndexedIconRuntime(indexes[2]);
    }
    ImageCollection::drop();
    return 0;
}
