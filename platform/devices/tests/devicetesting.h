#ifndef DEVICETESTING_H
#define DEVICETESTING_H

#include "ksetting.h"
#include "memoryfram.h"
#include "rootfolder.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A machine of the test's own: the device files below a temporary root,
// the settings memory in memory and an application folder for the
// platform's settings file.
class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        RootFolder::setRoot(root.path());
    }
    void TearDown() override
    {
        KSetting::drop();
        RootFolder::setRoot(savedRoot);
    }

    QString inRoot(const QString &absolute) const { return RootFolder::path(absolute); }
    void makeFolder(const QString &absolute) const { ASSERT_TRUE(QDir().mkpath(inRoot(absolute))); }
    // A file's content, or "missing".
    QByteArray fileText(const QString &absolute) const
    {
        QFile file(inRoot(absolute));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }
    // The settings memory with nothing waiting for its save.
    KSetting *savedSettings()
    {
        KSetting *settings = KSetting::getInstance();
        settings->manualSave();
        return settings;
    }
    // Stores a setting as a panel that ran before would have left it.
    void storeSetting(int index, int value)
    {
        KSetting::getInstance()->setSettingValue(index, value);
        KSetting::drop();
    }

    const QString savedRoot = qEnvironmentVariable("HMI_ROOT_DIR");
    QTemporaryDir root;
    TempAppDir app;
    MemoryFram fram;
};

#endif // DEVICETESTING_H
