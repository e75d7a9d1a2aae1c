#ifndef SAMPLEHOSTTEST_H
#define SAMPLEHOSTTEST_H

#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"

#include <gtest/gtest.h>

// The start most host tests share: the sample project's host running in
// this process, its PLC link on a libmodbus test slave. A suite derives
// its own fixture from it.
class SampleHostTest : public ::testing::Test
{
protected:
    SampleHostTest()
        : slaveStarted(slave.start())
        , project(slave.port())
        , host(project)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(slaveStarted) << qPrintable(slave.lastError());
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        ASSERT_TRUE(host.start()) << qPrintable(host.err());
    }

    ModbusTestSlave slave;
    const bool slaveStarted;
    SampleProject project;
    InProcessHost host;
};

#endif // SAMPLEHOSTTEST_H
