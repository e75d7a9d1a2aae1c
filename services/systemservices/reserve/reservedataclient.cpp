#include "reservedataclient.h"

#include "kcompilefile.h"

#include <QDebug>
#include <QDir>

// A rename where the folders share a file system, else a copy and delete;
// never a shell.
void ReserveDataClient::processRuntime(bool keep)
{
    QDir().mkpath(parentPath);
    const QString kept = keptFolder();
    if (keep && QFileInfo::exists(kept))
        return;
    if (QFileInfo::exists(kept))
        KCompileFile::removeDir(kept);
    const QString incoming = incomingFolder();
    const bool moved = QDir().rename(incoming, kept)
                       || (KCompileFile::copyRecursively(incoming, kept) && KCompileFile::removeDir(incoming));
    qDebug() << "reserve data: move" << incoming << "to" << kept << (moved ? "done" : "failed");
}
