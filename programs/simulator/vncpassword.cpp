#include "vncpassword.h"

#include "rootfolder.h"

#include <QSaveFile>

namespace VncPassword {

bool store(const QString &password)
{
    QSaveFile file(RootFolder::path(QLatin1String(FilePath)));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before a byte is written, and kept by the rename.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray text = password.toUtf8();
    return file.write(text) == text.size() && file.commit();
}

} // namespace VncPassword
