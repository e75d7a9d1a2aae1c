// The test main of the application object's tests: the shell's own
// application object in place of the usual QApplication, on the offscreen
// platform, with a temporary and a root folder of this run.
#include "messageboxrecorder.h"
#include "zqapplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/hmi-test-XXXXXX"));
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    QDir(folder.path()).mkpath(QStringLiteral("root"));
    qputenv("HMI_ROOT_DIR", QFile::encodeName(folder.filePath(QStringLiteral("root"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qSetGlobalQHashSeed(0);
    ZQApplication app(argc, argv);
    MessageBoxRecorder::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
