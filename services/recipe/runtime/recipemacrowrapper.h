#ifndef RECIPEMACROWRAPPER_H
#define RECIPEMACROWRAPPER_H

#include "macrorecipeaccess.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>

class RecipeRuntimeProcessor;
class RecipeService;

// Recipe access for macros and drivers, which run outside the GUI thread:
// groups by position in the service's group list, recipes by row, fields
// by index, values as the raw bytes the value tables hold.
//
// Values are read and written through the recipe service, whose run-time
// cache keeps a macro that loops over a recipe off the database, and which
// skips a write of the values a recipe already holds. Edits of a group and
// copies between recipes and tags are handed to the recipe processor in
// its own thread, and waited for; a caller on that thread calls straight
// in, never waiting for itself.
//
// One instance per process, registered as the macros' recipe access while
// it lives; every operation may be called from any thread.
class RecipeMacroWrapper : public MacroRecipeAccess
{
public:
    static RecipeMacroWrapper *instance();
    static void drop();

    // The processor that carries out edits and copies (not owned); the
    // operations that need it answer false without it.
    void setProcessor(RecipeRuntimeProcessor *processor);

    // recipeCount recipes from row firstRow, fieldCount fields each from
    // firstField; each value cut or zero-filled to elementSize when that
    // is positive. The list is left as passed when a row has no recipe,
    // and is empty when the fields do not reach.
    void getRecipeValue(int groupPosition, int firstRow, int firstField, QList<QByteArray> &values, int elementSize,
                        int fieldCount, int recipeCount) override;
    // The first `count` values into the fields from firstField, under the
    // recipe access mutex.
    void setRecipeValue(int groupPosition, int row, int firstField, const QList<QByteArray> &values, int count) override;
    // Zero (zero bytes of the tag's length for text) into `count` fields.
    void restRecipeValue(int groupPosition, int row, int firstField, int count) override;

    int getRecipeCount(int groupPosition) override;
    // The recipe id at the row, or -1.
    int getRcpID(int groupPosition, int row);
    int getRecipeFieldNum(int groupPosition);
    int getRecipeItemNum(int groupPosition);
    // The row of the first recipe whose fields from firstField equal the
    // values, or -1.
    int indexOfRecipeItemData(const int &groupPosition, const int &firstField, const QList<QByteArray> &values,
                              const int &count) override;
    // The row of the recipe named so in the first language; the name ends
    // at its first zero byte.
    int indexOfRecipeName(const int &groupPosition, const QByteArray &name) override;
    QString getRecipeNameByRecipeID(const int &groupPosition, const int &row) override;
    // Renames in the current language; false when the name is taken.
    bool setRecipeNameByRecipeID(const int &groupPosition, const int &row, const QString &name) override;

    bool insertRecipe(int groupPosition, int row, QString name) override;
    bool tag2rcp(int groupPosition, int row, int firstField, int count) override;
    bool rcp2tag(int groupPosition, int row, int firstField, int count) override;
    bool rcptag2rcptag(int sourcePosition, int sourceRow, int sourceField, int count, int targetPosition,
                       int targetRow, int targetField) override;
    // A negative row deletes every recipe of the group.
    bool deleteRecipe(int groupPosition, int row) override;
    // The groups' fields must be bound to tags of the same types.
    bool rcp2rcp(int sourcePosition, int targetPosition) override;

private:
    RecipeMacroWrapper() = default;

    // Null until the service is initialised.
    static RecipeService *service();
    // The group id at the position, or -1.
    static int groupAt(int groupPosition);
    QPointer<RecipeRuntimeProcessor> processor() const;
    // Calls the processor's operation in its thread and returns its result.
    template<typename... Arguments>
    bool callProcessor(const char *operation, Arguments... arguments);

    mutable QMutex m_mutex;
    QPointer<RecipeRuntimeProcessor> m_processor;
};

#endif // RECIPEMACROWRAPPER_H
