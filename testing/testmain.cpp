// The main of every test executable: an offscreen application (widgets
// work, no display needed), message boxes answered without waiting, and a
// fixed hash seed so that writers walking a QHash give the same bytes.
#include "messageboxrecorder.h"

#include <QApplication>
#include <QHash>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    qSetGlobalQHashSeed(0);
    QApplication app(argc, argv);
    MessageBoxRecorder::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
