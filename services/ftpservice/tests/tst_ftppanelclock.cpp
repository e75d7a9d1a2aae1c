// The daily upload's clock is the panel clock the system tags publish.
#include "clock.h"
#include "controllertesting.h"
#include "ftpsetting.h"
#include "registrystandin.h"
#include "rootfolder.h"
#include "systemtagmanager.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FtpPanelClock, IsTheDateAndTimeOfTheClockSystemTags)
{
    ControllerProject controller{QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 1}, {"name", "InternalMemory"}, {"port", 0}, {"driver", "internal"},
                                         {"model", "Internal Memory"}}}}}};
    ASSERT_TRUE(controller.isValid()) << controller.error().toStdString();
    RegistryStandIn registry;
    QTemporaryDir root;
    const QString savedRoot = qEnvironmentVariable("HMI_ROOT_DIR");
    RootFolder::setRoot(root.path());
    // An x86 panel: the clock tags follow the system clock.
    ASSERT_TRUE(QDir().mkpath(RootFolder::path("/opt/quenith/bios")));
    SteppedClock clock{QDateTime(QDate(2024, 4, 21), QTime(10, 15, 42))};

    // Without system tags the clock is the panel's wall clock.
    EXPECT_EQ(FtpSetting::panelClock(), QDateTime(QDate(2024, 4, 21), QTime(10, 15, 42)));
    SystemTagManager *tags = SystemTagManager::instance(QString::number(ControllerProject::ProjectAddress));
    // As the host starts them: a project without settings of its own.
    tags->importProjectSettings();
    tags->refresh();
    EXPECT_EQ(FtpSetting::panelClock(), QDateTime(QDate(2024, 4, 21), QTime(10, 15, 42)));
    clock.advance(61000);
    tags->refresh();
    EXPECT_EQ(FtpSetting::panelClock(), QDateTime(QDate(2024, 4, 21), QTime(10, 16, 43)));

    SystemTagManager::drop();
    RootFolder::setRoot(savedRoot);
}
