// The main of every test executable: a run isolated from the machine's
// others (IsolatedRun), an offscreen application (widgets work, no display
// needed), message boxes answered without waiting, and a fixed hash seed so
// that writers walking a QHash give the same bytes.
#include "isolatedrun.h"
#include "messageboxrecorder.h"
#include "tsan/qtlockannotations.h"

#include <QApplication>
#include <QHash>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QtLockAnnotations::keep();
    const IsolatedRun isolated;
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    qSetGlobalQHashSeed(0);
    QtLockAnnotations::Application<QApplication> app(argc, argv);
    MessageBoxRecorder::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
