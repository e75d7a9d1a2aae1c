#include "abstractservicefactory.h"
#include "systemvariable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A registry that hands out only the system variables.
class RegistryStandIn : public AbstractServiceFactory
{
public:
    RegistryStandIn() { registerInstance(this); }

    AbstractDataLoggerService *dataloggerService() override { return nullptr; }
    AbstractAlarmService *alarmServiceInterface() override { return nullptr; }
    AbstractBuzzerInterface *buzzerInterface() override { return nullptr; }
    AbstractAnimationService *animationServiceInterface() override { return nullptr; }
    RecipeServiceInterfaceForWidget *recipeServiceInterfaceForWidget() override { return nullptr; }
    AbstractCommunicatorController *communicatorControllerService() override { return nullptr; }
    AbstractSystemVariable *abstractSystemVariable() override { return &variables; }
    void changeLanguage() override { ++languageChanges; }

    SystemVariable variables;
    int languageChanges = 0;
};

} // namespace

TEST(AbstractServiceFactory, InstanceIsTheRegisteredRegistry)
{
    EXPECT_EQ(AbstractServiceFactory::instance(), nullptr);
    {
        RegistryStandIn registry;
        ASSERT_EQ(AbstractServiceFactory::instance(), &registry);

        AbstractServiceFactory::instance()->abstractSystemVariable()->updateVariable("%System:Date&", QString("d"));
        EXPECT_EQ(registry.variables.getStringVariable("%System:Date&"), "d");
        AbstractServiceFactory::instance()->changeLanguage();
        EXPECT_EQ(registry.languageChanges, 1);
    }
    EXPECT_EQ(AbstractServiceFactory::instance(), nullptr);
}
