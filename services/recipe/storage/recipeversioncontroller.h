#ifndef RECIPEVERSIONCONTROLLER_H
#define RECIPEVERSIONCONTROLLER_H

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

class KAction;
struct ScreenData;

// The recipe databases of older projects brought to the current layout,
// and the references to recipe groups by name rewritten to group ids. The
// editor calls these when it opens a project; the runtime only reads the
// name map.
//
// The layouts a database goes through are marked in rcp_ver: none (before
// version 46), 1 (after transferOLDSchemaToNewSchema45_46), 2 (after
// transferOLDSchemaToNewSchema66_67, with the name map). Each conversion
// runs in one transaction: it either commits everything with its mark or
// leaves the database as it was. Names read from the database enter
// statements as quoted identifiers; column types and defaults only when
// they are plain SQL types and literals.
class RecipeVersionController
{
public:
    // The name map of `db`: former group name -> group id, as the version-2
    // row of rcp_ver holds it; read once per database and then kept; empty
    // (and read again next time) while the database has no version-2 row.
    // Any thread.
    static QMap<QString, int> getRecipeOldDataVersion2(QSqlDatabase &db);

    // True when `db` holds the layout before version 46 with a group.
    static bool checkHasOldRecipeDataTable45_46(QSqlDatabase &db);
    // True when there was nothing to convert or the conversion committed;
    // false, with the reason in errorText, when it rolled back.
    static bool transferOLDSchemaToNewSchema45_46(QSqlDatabase &db, QString &errorText);
    // True when `db` holds the version-1 layout with a group.
    static bool checkHasOldRecipeDataTable66_67(QSqlDatabase &db);
    // As the 45 to 46 conversion; the field values and defaults become the
    // bytes of their tags (TagSystem). The screens are not used.
    static bool transferOLDSchemaToNewSchema66_67(QSqlDatabase &db, QString &errorText, QList<ScreenData *> &screens);

    // Rewrites the "Recipe Group" parameter of the recipe actions of
    // `action` from a group name to its id (0 for a name not in the map);
    // true when the action has a recipe action.
    static bool modifyRecipeAction(KAction &action, QMap<QString, int> &nameMap);
    // The same for the click actions of the command buttons and the group
    // name of the recipe selectors of the stored screens (table Screens).
    // Needs a current application; true when a failure stopped it (the
    // reason in errorText), false otherwise.
    static bool transferRecipeKActionAndRecipeSelector(QSqlDatabase &db, QList<ScreenData *> &screens,
                                                       QMap<QString, int> &nameMap, QString &errorText);
    // Changes nothing; false.
    static bool transferRecipeKActionAndRecipeSelectorV2(QSqlDatabase &db, QList<ScreenData *> &screens,
                                                         QMap<QString, int> &nameMap, QString &errorText);
};

#endif // RECIPEVERSIONCONTROLLER_H
