#include "kicon.h"

#include <QFile>
#include <QMap>

namespace {

// One icon per resource path; used from the GUI thread only.
QMap<QString, QIcon> &kicon_embedded_resource()
{
    static QMap<QString, QIcon> icons;
    return icons;
}

} // namespace

KIcon::KIcon(QString &name)
    : m_icon(name)
    , m_name(name)
{
}

KIcon KIcon::getCompactKIcon(KIcon &icon)
{
    const QString name = icon.getName();
    if (!name.startsWith(QLatin1String(":/")) || !QFile::exists(name))
        return icon;

    QIcon &shared = kicon_embedded_resource()[name];
    if (!shared.isNull())
        icon.setIcon(shared);
    else
        shared = icon.getIcon();
    return icon;
}
