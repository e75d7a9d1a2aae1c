#ifndef RECIPESCHEMA_H
#define RECIPESCHEMA_H

#include "kglobalnames.h"

#include <QString>

// The tables of the recipe database, their statements, column lists and
// names, and the keys under which the recipe caches keep the settings of a
// group and of a field.
//
// Editing form (inside the project database): recipeGroup, and per group g
// Field_<g>, RecipeItem_<g> and Value_<g>, plus recipeRowTagMap and rcp_ver.
// Run-time form ("recipe.db"): the static data tables rcp_grp_setting,
// rcp_tag_map_setting and rcp_item_field_setting instead of the definition
// tables; the value tables, recipeRowTagMap and rcp_ver stay.

// The statements, column lists and column names of the editing tables
// are the recipe constants of kglobalnames.h.

// Static data of the run-time form.
inline const QString strCreateRecipeGroupSettingTableSQL = QStringLiteral("CREATE TABLE rcp_grp_setting (setting BLOB)");
inline const QString strCreateRecipeTagMapSettingTableSQL =
    QStringLiteral("CREATE TABLE rcp_tag_map_setting (setting BLOB)");
inline const QString strCreateRecipeItemFieldSettingTableSQL = QStringLiteral(
    "CREATE TABLE rcp_item_field_setting (rcpGrpID INTEGER PRIMARY KEY,rcp_item_setting BLOB,rcp_field_setting BLOB)");

// File and connection name of the run-time recipe database.
inline const QString RecipeDatabaseFileName = QStringLiteral("recipe.db");

// Setting keys of a field (the column positions of the current field list).
enum RecipeFieldSetting {
    RcpTagIDIndex = 0,
    TagIDIndex = 3,
    DefaultValueIndex = 4,
};

// Setting keys of a group (the column positions of the current group list;
// the row-offset tag lies beyond them).
enum RecipeGroupSetting {
    RcpGrpTagIDIndex = 1,
    RecipeBlockCommandsIndex = 3,
    HasBlockCommandsIndex = 4,
    RcpIndexTagIDIndex = 5,
    UseBlockCommandsIndex = 6,
    RcpRowOffsetTagIDIndex = 8,
};

namespace RecipeTables {

QString fieldTable(int group);
QString itemTable(int group);
QString valueTable(int group);

// A group's value table has the recipe id and a column per field: SQLite
// holds at most 2,000 columns in a table.
constexpr int MaxFieldsPerGroup = 1999;
// Why a group of `fields` fields cannot be stored, naming the limit.
QString tooManyFieldsText(int group, int fields);

// A name as an SQL identifier in double quotes, inner quotes doubled: a
// name read from a database never changes what a statement does.
QString quoted(const QString &name);

// True when the application object carries the panel runtime's property
// "wxr_env": the recipe database is then the compiled "recipe.db".
bool isRuntimeMode();

} // namespace RecipeTables

#endif // RECIPESCHEMA_H
