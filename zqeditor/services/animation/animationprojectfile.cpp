#include "animationprojectfile.h"

#include "animationitem.h"
#include "animationservice.h"
#include "apppaths.h"
#include "kdatastream.h"
#include "kglobalpath.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <vector>

namespace AnimationProjectFile {

QString filePath()
{
    return QDir(AppPaths::filePath(COMPILE_PATH)).filePath(ANIMATIONS_FILE);
}

bool exists()
{
    return QFile::exists(filePath());
}

bool read(AnimationService &service, QString *error)
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    KDataStream in(file.readAll());
    int count = 0;
    in >> count;
    std::vector<std::unique_ptr<AnimationItem>> items;
    // Each record holds at least its name's length and its type.
    const bool plausible = count >= 0 && count <= in.bytesLeft() / 8;
    for (int i = 0; plausible && i < count && in.status() == QDataStream::Ok; ++i) {
        items.push_back(std::make_unique<AnimationItem>());
        in >> *items.back();
    }
    if (!plausible || in.status() != QDataStream::Ok) {
        if (error)
            *error = QStringLiteral("%1 is damaged").arg(file.fileName());
        return false;
    }
    for (std::unique_ptr<AnimationItem> &item : items) {
        item->setParent(&service);
        service.addAnimationItems({item.release()});
    }
    return true;
}

} // namespace AnimationProjectFile
