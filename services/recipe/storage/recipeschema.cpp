#include "recipeschema.h"

#include <QCoreApplication>
#include <QVariant>

QString RecipeTables::fieldTable(int group)
{
    return QStringLiteral("Field_%1").arg(group);
}

QString RecipeTables::itemTable(int group)
{
    return QStringLiteral("RecipeItem_%1").arg(group);
}

QString RecipeTables::valueTable(int group)
{
    return QStringLiteral("Value_%1").arg(group);
}

QString RecipeTables::tooManyFieldsText(int group, int fields)
{
    return QStringLiteral("recipe group %1 has %2 fields: a group holds at most %3, the columns of its value table "
                          "beside the recipe id")
        .arg(group)
        .arg(fields)
        .arg(MaxFieldsPerGroup);
}

QString RecipeTables::quoted(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool RecipeTables::isRuntimeMode()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->property("wxr_env").isValid();
}
