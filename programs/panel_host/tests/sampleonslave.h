#ifndef SAMPLEONSLAVE_H
#define SAMPLEONSLAVE_H

#include "hostrun.h"
#include "modbustestslave.h"

#include <QStringList>

#include <gtest/gtest.h>

// The sample project with its PLC link on a libmodbus test slave of its
// own that starts with `sets` ("HR:0=1200"): what most tests of the host in
// its window stand on.
struct SampleOnSlave
{
    explicit SampleOnSlave(const QStringList &sets = {})
        : slave(sets)
        , started(slave.start())
        , project(slave.port())
    {
    }

    // Fails with the reason when the slave did not start or the project
    // could not be built.
    ::testing::AssertionResult isReady() const
    {
        if (!started)
            return ::testing::AssertionFailure() << qPrintable(slave.lastError());
        if (!project.isValid())
            return ::testing::AssertionFailure() << qPrintable(project.error());
        return ::testing::AssertionSuccess();
    }

    ModbusTestSlave slave;
    const bool started;
    SampleProject project;
};

#endif // SAMPLEONSLAVE_H
