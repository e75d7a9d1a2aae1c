/*
 * Tests that the global factory pointer follows the lifetime of a registry, and that calls made
 * through it reach that same registry object.
 */
#include "abstractservicefactory.h"
#include "registrystandin.h"

#include <gtest/gtest.h>

#include <memory>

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
    // The inner scope has destroyed the registry, so the pointer must be null again.
    EXPECT_EQ(AbstractServiceFactory::instance(), nullptr);
}
