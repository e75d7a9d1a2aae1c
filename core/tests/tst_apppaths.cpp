/*
 * Checks that paths resolve against the executable's folder by default and against a TempAppDir's
 * folder while one is alive.
 */
#include "apppaths.h"
#include "tempappdir.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

TEST(AppPaths, DefaultsToTheExecutableFolder)
{
    EXPECT_EQ(AppPaths::applicationDir(), QCoreApplication::applicationDirPath());
}

TEST(AppPaths, TestOverrideMovesEveryPathAndIsUndone)
{
    QString overridden;
    {
        TempAppDir app;
        ASSERT_TRUE(app.isValid());
        overridden = app.path();
        EXPECT_EQ(AppPaths::applicationDir(), QDir(overridden).absolutePath());
        EXPECT_EQ(AppPaths::filePath("drivers"), QDir(overridden).filePath("drivers"));
        EXPECT_EQ(AppPaths::filePath("compile/database/database"),
                  QDir(overridden).filePath("compile/database/database"));
    }
    // The inner scope has closed, so destroying app must have removed its folder and restored the
    // default. The path was copied to overridden because app no longer exists here.
    EXPECT_FALSE(QDir(overridden).exists());
    EXPECT_EQ(AppPaths::applicationDir(), QCoreApplication::applicationDirPath());
}
