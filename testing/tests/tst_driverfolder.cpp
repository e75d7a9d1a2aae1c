/*
 * Loads a probe plug-in from the build's driver folder through QLibrary and calls its exported
 * functions by name. The tests cover symbol lookup, the failure of a missing library, and that
 * plug-in and host see the same application folder. HMI_BUILD_APP_DIR must name the build's
 * application folder.
 */
#include "tempappdir.h"

#include <QDir>
#include <QCoreApplication>
#include <QLibrary>

#include <gtest/gtest.h>

namespace {

QString buildDriversFolder()
{
    return QDir(QString::fromLocal8Bit(qgetenv("HMI_BUILD_APP_DIR"))).filePath("drivers");
}

} // namespace

TEST(DriverFolder, PluginIsBuiltAsLibNameInTheDriversFolderAndResolvesByName)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("HMI_BUILD_APP_DIR"));
    const QString path = QDir(buildDriversFolder()).filePath("libtest_probe_drv.so");
    ASSERT_TRUE(QFile::exists(path)) << qPrintable(path);

    QLibrary library(path);
    using Answer = int (*)();
    const auto answer = reinterpret_cast<Answer>(library.resolve("hmiProbeAnswer"));
    ASSERT_NE(answer, nullptr) << qPrintable(library.errorString());
    EXPECT_EQ(answer(), 42);
    // Only the entry points a plug-in exports on purpose are visible.
    EXPECT_EQ(library.resolve("hmiProbeHidden"), nullptr);
}

TEST(DriverFolder, MissingPluginFailsWithAnErrorText)
{
    // resolve loads the library on first use, so the missing file shows up as a null symbol plus
    // an error text.
    QLibrary library(QDir(buildDriversFolder()).filePath("libno_such_drv"));
    EXPECT_EQ(library.resolve("CreateDriver"), nullptr);
    EXPECT_FALSE(library.errorString().isEmpty());
}

TEST(DriverFolder, PluginSeesTheApplicationFolderOfItsHost)
{
    QLibrary library(QDir(buildDriversFolder()).filePath("libtest_probe_drv.so"));
    using ApplicationDir = const char *(*)();
    const auto applicationDir = reinterpret_cast<ApplicationDir>(library.resolve("hmiProbeApplicationDir"));
    ASSERT_NE(applicationDir, nullptr) << qPrintable(library.errorString());
    {
        // The inner scope ends the temporary folder, after which the plug-in must report the
        // executable's own folder again.
        TempAppDir app;
        EXPECT_EQ(QString::fromUtf8(applicationDir()), QDir(app.path()).absolutePath());
    }
    EXPECT_EQ(QString::fromUtf8(applicationDir()), QCoreApplication::applicationDirPath());
}
