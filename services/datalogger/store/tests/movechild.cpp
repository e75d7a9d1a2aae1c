// Records into a group's FRAM area and moves full areas into the ring file,
// as the data-logger service does, until it is killed. Prints
// "recorded <n>" once record n is counted in the FRAM head.
//
// usage: hmi_datalogger_movechild <application folder> <FRAM file>

#include "apppaths.h"
#include "dataloggerframregion.h"
#include "dataloggergroup.h"
#include "dataloggertesting.h"
#include "filefram.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    app.setProperty("wxr_env", true);
    AppPaths::setApplicationDir(QString::fromLocal8Bit(argv[1]));
    FileFram fram(QString::fromLocal8Bit(argv[2]));
    PFram::setInstance(&fram);

    DataLoggerGroup group;
    DataLoggerTesting::prepareMoveGroup(group);
    DataLoggerFramRegion region;
    region.initRuntimeData({&group});
    const int full = region.maxLogCountInFRAM();

    for (qint32 seq = 1;; ++seq) {
        const int slot = region.numLogRecordsInFRAM(0);
        group.wrtieToFRAM(group.framAreaStart() + slot * group.recordSize(),
                          DataLoggerTesting::moveRecord(seq, group.recordSize()));
        region.incFRAMLogCount(0);
        region.updateFRAMLogHead();
        std::printf("recorded %d\n", seq);
        std::fflush(stdout);
        if (region.numLogRecordsInFRAM(0) == full && group.FRAM2File(full)) {
            region.resetFRAMLogRecordsCounter(0);
            region.updateFRAMLogHead();
        }
    }
}
