/*
 * Hands each recipe query of a driver on to the RecipeMacroWrapper instance with its arguments
 * unchanged; it keeps no state and checks nothing itself, so a wrong group or row goes on as it
 * came.
 */
#include "recipedriveraccess.h"

#include "recipemacrowrapper.h"

int RecipeDriverAccess::getRecipeItemNum(int group)
{
    return RecipeMacroWrapper::instance()->getRecipeItemNum(group);
}

int RecipeDriverAccess::getRecipeFieldNum(int group)
{
    return RecipeMacroWrapper::instance()->getRecipeFieldNum(group);
}

void RecipeDriverAccess::getRecipeValue(int group, int firstRow, int firstField, QList<QByteArray> &values,
                                        int elementSize, int fieldCount, int recipeCount)
{
    RecipeMacroWrapper::instance()->getRecipeValue(group, firstRow, firstField, values, elementSize, fieldCount,
                                                   recipeCount);
}
