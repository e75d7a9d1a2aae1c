#ifndef REGISTRYSTANDIN_H
#define REGISTRYSTANDIN_H

#include "abstractservicefactory.h"
#include "systemvariable.h"

// A registry that hands out only the system variables and the animation
// service a test gives it; registered while it lives.
class RegistryStandIn : public AbstractServiceFactory
{
public:
    RegistryStandIn() { registerInstance(this); }

    AbstractDataLoggerService *dataloggerService() override { return nullptr; }
    AbstractAlarmService *alarmServiceInterface() override { return nullptr; }
    AbstractBuzzerInterface *buzzerInterface() override { return nullptr; }
    AbstractAnimationService *animationServiceInterface() override { return animation; }
    RecipeServiceInterfaceForWidget *recipeServiceInterfaceForWidget() override { return nullptr; }
    AbstractCommunicatorController *communicatorControllerService() override { return nullptr; }
    AbstractSystemVariable *abstractSystemVariable() override { return &variables; }
    void changeLanguage() override { ++languageChanges; }

    SystemVariable variables;
    AbstractAnimationService *animation = nullptr;
    int languageChanges = 0;
};

#endif // REGISTRYSTANDIN_H
