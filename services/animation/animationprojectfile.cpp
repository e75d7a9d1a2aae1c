#include "animationprojectfile.h"

#include "animationitem.h"
#include "animationservice.h"
#include "compiledservicefile.h"
#include "kdatastream.h"
#include "kglobalpath.h"

#include <memory>
#include <vector>

namespace AnimationProjectFile {

bool exists()
{
    return CompiledServiceFile::exists(ANIMATIONS_FILE);
}

bool read(AnimationService &service, QString *error)
{
    QByteArray bytes;
    if (!CompiledServiceFile::read(ANIMATIONS_FILE, bytes, error))
        return false;
    KDataStream in(bytes);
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
            *error = QStringLiteral("%1 is damaged").arg(CompiledServiceFile::path(ANIMATIONS_FILE));
        return false;
    }
    for (std::unique_ptr<AnimationItem> &item : items) {
        item->setParent(&service);
        service.addAnimationItems({item.release()});
    }
    return true;
}

} // namespace AnimationProjectFile
