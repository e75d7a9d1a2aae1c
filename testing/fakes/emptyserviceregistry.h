#ifndef EMPTYSERVICEREGISTRY_H
#define EMPTYSERVICEREGISTRY_H

#include "abstractservicefactory.h"

// The process-wide service registry of a test, handing out no service: a
// test's registry derives from it and gives the services the test needs.
// Registered while it lives.
class EmptyServiceRegistry : public AbstractServiceFactory
{
public:
    EmptyServiceRegistry() { registerInstance(this); }

    AbstractDataLoggerService *dataloggerService() override { return nullptr; }
    AbstractAlarmService *alarmServiceInterface() override { return nullptr; }
    AbstractBuzzerInterface *buzzerInterface() override { return nullptr; }
    AbstractAnimationService *animationServiceInterface() override { return nullptr; }
    RecipeServiceInterfaceForWidget *recipeServiceInterfaceForWidget() override { return nullptr; }
    AbstractCommunicatorController *communicatorControllerService() override { return nullptr; }
    AbstractSystemVariable *abstractSystemVariable() override { return nullptr; }
    void changeLanguage() override {}
};

#endif // EMPTYSERVICEREGISTRY_H
