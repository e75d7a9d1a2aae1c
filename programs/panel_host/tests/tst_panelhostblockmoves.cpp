// The sample's "Block moves" screen in the host's window: its button runs a
// macro, written in the macro language and compiled by the fixture builder,
// that moves a block from the libmodbus test slave into the internal
// memory, moves values both ways in one multi-move, computes a curve point,
// fills three registers of the slave and sums the block.
#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(PanelHostBlockMoves, TheMoveButtonRunsTheBlockFunctionsAgainstTheSlave)
{
    // HR1 = 1200, HR1940..HR1943 = 5, 6, 7, 8.
    SampleOnSlave sample({"HR:0=1200", "HR:1939=5,6,7,8"});
    ASSERT_TRUE(sample.isReady());
    HostOptions options;
    options.watchedTags = QStringList{"blocks_copy0", "blocks_copy1", "blocks_copy2", "blocks_copy3",
                                      "blocks_hr1",   "blocks_back",  "blocks_curve", "blocks_sum"};
    InProcessHost host(sample.project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(host.openFromMore("blockMovesButton", 98));

    // The block arrives whole; HR1 goes to @1945 and @1940 (the block's first
    // word) to HR1946 in one multi-move; HR1 on the line (0, 0)-(1000, 100)
    // extended gives 120; the four copied words add up to 26.
    const QHash<QString, QString> moved{{"blocks_copy0", "5"}, {"blocks_copy1", "6"}, {"blocks_copy2", "7"},
                                        {"blocks_copy3", "8"}, {"blocks_hr1", "1200"}, {"blocks_back", "5"},
                                        {"blocks_curve", "120"}, {"blocks_sum", "26"}};
    ASSERT_TRUE(host.click("blocksRun"));
    ASSERT_TRUE(waitUntil([&] { return host.latestValues() == moved; }, 5000)) << qPrintable(host.out() + host.err());
    EXPECT_EQ(sample.slave.readRegister(1945), 5);
    // HR1950..HR1952 hold @1941.
    EXPECT_TRUE(waitUntil([&] { return sample.slave.readRegisters(1949, 3) == QVector<quint16>{6, 6, 6}; }, 5000))
        << qPrintable(host.err());
    host.shutDown();
}
