// The REST and MQTT worker's thread as the system refuses it and then
// allows it.
#include "actionrestapiservice.h"
#include "restapisetting.h"
#include "threadstart.h"

#include <cerrno>

#include <gtest/gtest.h>

// A start whose thread the system refuses returns at once, false, never
// waiting for a thread that does not run; a start after it runs.
TEST(ActionRestApiService, AStartWhoseThreadIsRefusedReturnsAtOnceAndTheNextOneRuns)
{
    ActionRestApiService *service = ActionRestApiService::instance();
    ThreadStart::setRefusalForTesting([](const QThread *) { return EAGAIN; });
    const bool started = service->startService(RestApiSetting());
    ThreadStart::setRefusalForTesting({});
    EXPECT_FALSE(started);
    EXPECT_EQ(ActionRestApiService::runningInstance(), nullptr);

    ASSERT_TRUE(service->startService(RestApiSetting()));
    EXPECT_EQ(ActionRestApiService::runningInstance(), service);
    service->stopService();
    EXPECT_EQ(ActionRestApiService::runningInstance(), nullptr);
}
