#ifndef SAMPLERESTENDPOINT_H
#define SAMPLERESTENDPOINT_H

#include "hostrun.h"
#include "modbustestslave.h"
#include "restendpoint.h"

#include <gtest/gtest.h>

#include <memory>

// The start of the host tests of the sample's REST works: the sample
// project, its PLC link on a libmodbus test slave that holds 10 and 20 in
// HR1 and HR2, and an HTTP endpoint for the works to call. A suite derives
// its own fixture from it.
class SampleRestEndpointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        ASSERT_TRUE(endpoint.start()) << qPrintable(endpoint.lastError());
        project = std::make_unique<SampleProject>(slave.port());
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
    }

    ModbusTestSlave slave{{"HR:0=10,20"}};
    RestEndpoint endpoint;
    std::unique_ptr<SampleProject> project;
};

#endif // SAMPLERESTENDPOINT_H
