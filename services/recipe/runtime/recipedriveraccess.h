#ifndef RECIPEDRIVERACCESS_H
#define RECIPEDRIVERACCESS_H

#include "driverrecipeaccess.h"

#include <QObject>

// The recipes as driver plug-ins read them, through the process-wide
// recipe access of macros and drivers (RecipeMacroWrapper). The host
// registers one while its recipe runtime runs.
class RecipeDriverAccess : public QObject, public DriverRecipeAccess
{
    Q_OBJECT
    Q_INTERFACES(DriverRecipeAccess)

public:
    using QObject::QObject;

    int getRecipeItemNum(int group) override;
    int getRecipeFieldNum(int group) override;
    void getRecipeValue(int group, int firstRow, int firstField, QList<QByteArray> &values, int elementSize,
                        int fieldCount, int recipeCount) override;
};

#endif // RECIPEDRIVERACCESS_H
