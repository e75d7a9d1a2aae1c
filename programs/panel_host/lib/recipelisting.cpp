#include "recipelisting.h"

#include "recipeservice.h"
#include "tagsystem.h"
#include "tagvaluetext.h"

#include <QTextStream>

void RecipeListing::print(RecipeService &recipes, const TagSystem &tags, QTextStream &out)
{
    for (int group : recipes.getRecipeGroupIDList()) {
        const QList<int> fields = recipes.getFieldIDList(group);
        const QList<int> fieldTags = recipes.getRecipeConnectTagIDList(group);
        QStringList fieldTexts;
        for (int i = 0; i < fields.size(); ++i)
            fieldTexts.append(QStringLiteral("%1 (%2)")
                                  .arg(recipes.getRecipeFieldDisplayNameDataCache(-1, group, fields.at(i)),
                                       tags.getTagNameById(fieldTags.value(i))));
        out << QStringLiteral("recipe group %1 \"%2\": %3\n")
                   .arg(group)
                   .arg(recipes.getRecipeGroupDisplayNameDataCache(-1, group), fieldTexts.join(QStringLiteral(", ")));

        const QStringList names = recipes.getRecipeItemListDataCache(-1, group);
        const QList<int> ids = recipes.getRecipeItemIDList(group);
        for (int row = 0; row < ids.size(); ++row) {
            QList<QVariant> values;
            recipes.getRecipeVariantList(group, ids.at(row), values);
            QStringList valueTexts;
            for (int i = 0; i < values.size(); ++i)
                valueTexts.append(TagValueText::fromBytes(tags, fieldTags.value(i), values.at(i).toByteArray()));
            out << QStringLiteral("recipe %1/%2 \"%3\": %4\n")
                       .arg(group)
                       .arg(ids.at(row))
                       .arg(names.value(row), valueTexts.join(QLatin1Char(' ')));
        }
    }
    out.flush();
}
