#ifndef DEFAULTCREATOR_H
#define DEFAULTCREATOR_H

#include "dynamiclabelcreatorinterface.h"

// The creator of models whose types table lists every address type.
class DefaultCreator : public DynamicLabelCreatorInterface
{
public:
    bool getNewLabelData(const QString &address, tagDynamicLabelData &data) override;
};

#endif // DEFAULTCREATOR_H
