#ifndef REGISTRYSTANDIN_H
#define REGISTRYSTANDIN_H

#include "emptyserviceregistry.h"
#include "systemvariable.h"

// A registry that hands out only the system variables and the animation
// service a test gives it; registered while it lives.
class RegistryStandIn : public EmptyServiceRegistry
{
public:
    AbstractAnimationService *animationServiceInterface() override { return animation; }
    AbstractSystemVariable *abstractSystemVariable() override { return &variables; }
    void changeLanguage() override { ++languageChanges; }

    SystemVariable variables;
    AbstractAnimationService *animation = nullptr;
    int languageChanges = 0;
};

#endif // REGISTRYSTANDIN_H
