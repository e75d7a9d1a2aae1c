#ifndef HELDLINEHOST_H
#define HELDLINEHOST_H

#include "fixtureproject.h"
#include "hostrun.h"
#include "ptyline.h"
#include "tempappdir.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The host on a sample whose COM1 is one end of a socat pty pair below the
// host's root folder, the test holding the device's end (`line`) and
// playing the device itself.
class HeldLineHost : public ::testing::Test
{
protected:
    // The project of `sample` with the built plug-ins `plugins` beside it;
    // wrap in ASSERT_NO_FATAL_FAILURE.
    void build(const char *sample, const QStringList &plugins)
    {
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QString::fromUtf8(sample), app.path(), {}, &error))
            << qPrintable(error);
        ASSERT_TRUE(copyBuiltPlugins(app, plugins, &error)) << qPrintable(error);
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(line.start()) << qPrintable(line.lastError());
        ASSERT_TRUE(line.linkBelow(root.path(), "ttyO0"));
    }

    HostRun run(const QStringList &arguments)
    {
        HostRootFolder hostRoot(root.path());
        return runHost(QStringList{"--project", app.path()} + arguments);
    }

    QTemporaryDir root;
    PtyLine line;
    TempAppDir app;
};

#endif // HELDLINEHOST_H
