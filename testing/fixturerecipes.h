#ifndef FIXTURERECIPES_H
#define FIXTURERECIPES_H

#include <QJsonArray>
#include <QString>

// Writes the project's recipe groups as the compiled run-time recipe
// database, reserve/Recipe/recipe.db: the static data blobs
// (rcp_grp_setting, rcp_item_field_setting), the recipe tag map
// (rcp_tag_map_setting), one value table per group, an empty row-tag map
// and an empty recipeGroup. A description:
//
//   {"id": 1, "name": "Paints", "indexTag": "hr5",
//    "fields": [{"id": 1, "name": "Red", "tag": "hr10"}, ...],
//    "recipes": [{"id": 10, "name": "Light", "values": [12, 40, ...]}, ...]}
//
// A group with "blocks": [2, 3, 2] is sent to the device by block
// commands covering that many consecutive fields each.
// Fields name tags of the description's "tags"; a value is stored as the
// device bytes of its field's tag (a number, or a text for a text tag).
// Recipe tag ids are numbered from 30000, group by group, each group's
// own before its fields'.
namespace FixtureRecipes {

bool write(const QJsonArray &groups, const QJsonArray &tags, const QString &appDir, QString *error);

// The recipe tags that write() numbers, as tags of a description
// ({"name": "R>0_1", "id": 30002}), so that screens can name them.
QJsonArray recipeTags(const QJsonArray &groups);

} // namespace FixtureRecipes

#endif // FIXTURERECIPES_H
