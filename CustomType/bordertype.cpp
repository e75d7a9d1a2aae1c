#include "bordertype.h"

#include "metaenumkeys.h"

QStringList BorderType::getEnumStringList(const QString &enumName)
{
    return metaEnumKeys(staticMetaObject, enumName);
}

BorderType::BorderInfo BorderType::toBorderInfo(const QString &text)
{
    return static_cast<BorderInfo>(metaEnumPosition(staticMetaObject, QStringLiteral("BorderInfo"), text, Outlined_1));
}
