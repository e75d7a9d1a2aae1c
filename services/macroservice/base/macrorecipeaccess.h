#ifndef MACRORECIPEACCESS_H
#define MACRORECIPEACCESS_H

#include <QByteArray>
#include <QList>
#include <QString>

// The recipes as macros reach them: groups by position, recipes by row,
// fields by index. The recipe runtime registers its access when it starts;
// until then, and after it goes, there is none. Every operation may be
// called from a macro runner's thread.
class MacroRecipeAccess
{
public:
    virtual ~MacroRecipeAccess() = default;

    // Null while no recipe runtime runs.
    static MacroRecipeAccess *instance();
    // Not owned; null unregisters.
    static void setInstance(MacroRecipeAccess *access);

    virtual int getRecipeCount(int groupPosition) = 0;
    // Field values as raw bytes: recipeCount recipes from firstRow, fieldCount
    // fields each (cut or zero-filled to elementSize when it is positive);
    // the list is left as passed when a row has no recipe.
    virtual void getRecipeValue(int groupPosition, int firstRow, int firstField, QList<QByteArray> &values,
                                int elementSize, int fieldCount, int recipeCount) = 0;
    virtual void setRecipeValue(int groupPosition, int row, int firstField, const QList<QByteArray> &values,
                                int count) = 0;
    virtual int indexOfRecipeItemData(const int &groupPosition, const int &firstField, const QList<QByteArray> &values,
                                      const int &count) = 0;
    // Between recipe fields and the tags bound to them, and between recipes.
    virtual bool tag2rcp(int groupPosition, int row, int firstField, int count) = 0;
    virtual bool rcp2tag(int groupPosition, int row, int firstField, int count) = 0;
    virtual bool rcptag2rcptag(int sourcePosition, int sourceRow, int sourceField, int count, int targetPosition,
                               int targetRow, int targetField) = 0;
    virtual bool rcp2rcp(int sourcePosition, int targetPosition) = 0;
    virtual bool insertRecipe(int groupPosition, int row, QString name) = 0;
    virtual bool deleteRecipe(int groupPosition, int row) = 0;
    virtual void restRecipeValue(int groupPosition, int row, int firstField, int count) = 0;
    // Names: -1 when none matches; empty when there is no such recipe.
    virtual int indexOfRecipeName(const int &groupPosition, const QByteArray &name) = 0;
    virtual QString getRecipeNameByRecipeID(const int &groupPosition, const int &row) = 0;
    virtual bool setRecipeNameByRecipeID(const int &groupPosition, const int &row, const QString &name) = 0;
};

#endif // MACRORECIPEACCESS_H
