#ifndef DYNAMICLABELCREATORFACTORY_H
#define DYNAMICLABELCREATORFACTORY_H

#include "dynamiclabelcreatorinterface.h"

#include <QString>

// Picks the dynamic label creator of a PLC model by its exact name.
class DynamicLabelCreatorFactory
{
public:
    // A new creator, owned by the caller.
    static DynamicLabelCreatorInterface *getDynamicCreator(const QString &model);
};

#endif // DYNAMICLABELCREATORFACTORY_H
