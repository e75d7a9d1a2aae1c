// The per-port settings file: its name from the port, the values it is
// made with, and that a removed file is not written again.
#include "optexsettingsfile.h"
#include "tempappdir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(OptexSettingsFile, TheNameKeepsOnlyThePortsLettersDigitsAndUnderscores)
{
    // The folder part is dropped as a whole, not just its punctuation: nothing of "etc" remains
    // below, and backslashes separate folders as well. Of the rest only ASCII letters, digits and
    // underscores stay, so the é vanishes. A port with nothing left, such as "/..", yields the
    // bare suffix.
    EXPECT_EQ(OptexSettingsFile::fileNameFor(QStringLiteral("COM2"), QStringLiteral("_x.ini")), "COM2_x.ini");
    EXPECT_EQ(OptexSettingsFile::fileNameFor(QStringLiteral("../../etc/tty_S1"), QStringLiteral("_x.ini")),
              "tty_S1_x.ini");
    EXPECT_EQ(OptexSettingsFile::fileNameFor(QStringLiteral("/dev/ttyé0"), QStringLiteral("_x.ini")), "tty0_x.ini");
    EXPECT_EQ(OptexSettingsFile::fileNameFor(QStringLiteral("..\\..\\COM1"), QStringLiteral("_x.ini")), "COM1_x.ini");
    EXPECT_EQ(OptexSettingsFile::fileNameFor(QStringLiteral("/.."), QStringLiteral("_x.ini")), "_x.ini");
}

TEST(OptexSettingsFile, ItIsMadeOnceInTheApplicationFolderAndKeepsWhatIsStored)
{
    TempAppDir app;
    ASSERT_TRUE(app.isValid());
    // The port name points one folder up, yet the path must stay in the application folder.
    const OptexSettingsFile file(QStringLiteral("../COM3"), QStringLiteral("_optex_disp33.ini"));
    EXPECT_EQ(file.path(), app.filePath(QStringLiteral("COM3_optex_disp33.ini")));

    ASSERT_TRUE(file.createIfMissing({{QStringLiteral("SETTING/MF_ACTIVE"), 0}}));
    QVariant value;
    ASSERT_TRUE(file.value(QStringLiteral("SETTING/MF_ACTIVE"), value));
    EXPECT_EQ(value.toInt(), 0);
    // A key the file was not made with can be neither read nor replaced, so replace() does not add
    // keys.
    EXPECT_FALSE(file.value(QStringLiteral("SETTING/EXT_TEACH"), value));
    EXPECT_FALSE(file.replace(QStringLiteral("SETTING/EXT_TEACH"), 1));

    ASSERT_TRUE(file.replace(QStringLiteral("SETTING/MF_ACTIVE"), 1));
    // The file exists by now, so the initial 0 offered here must not overwrite the stored 1.
    ASSERT_TRUE(file.createIfMissing({{QStringLiteral("SETTING/MF_ACTIVE"), 0}}));
    ASSERT_TRUE(file.value(QStringLiteral("SETTING/MF_ACTIVE"), value));
    EXPECT_EQ(value.toInt(), 1);

    ASSERT_TRUE(QFile::remove(file.path()));
    // Replacing a value fails once the file is gone; writing it anew would leave a file without
    // the other initial values.
    EXPECT_FALSE(file.replace(QStringLiteral("SETTING/MF_ACTIVE"), 1));
    EXPECT_FALSE(QFileInfo::exists(file.path()));
}
