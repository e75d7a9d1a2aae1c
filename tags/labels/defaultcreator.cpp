/*
 * Recognises no address and leaves the passed label data untouched.
 */
#include "defaultcreator.h"

bool DefaultCreator::getNewLabelData(const QString &, tagDynamicLabelData &)
{
    return false;
}
