#ifndef FX5UBUILTINETHCREATOR_H
#define FX5UBUILTINETHCREATOR_H

#include "dynamiclabelcreatorinterface.h"

#include <QRegExp>

// Buffer memory of the Mitsubishi FX5U intelligent-function modules:
// word m of the module at n is written Un\Gm.
class Fx5uBuiltinEthCreator : public DynamicLabelCreatorInterface
{
public:
    Fx5uBuiltinEthCreator();

    bool getNewLabelData(const QString &address, tagDynamicLabelData &data) override;

private:
    QRegExp m_moduleAccess;
};

#endif // FX5UBUILTINETHCREATOR_H
