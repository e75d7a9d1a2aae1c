// The sample's data logger in the host, in process, against the libmodbus
// test slave: its group "Line" logs hr1_u16 and hr10_float every second,
// and its table model shows the records newest first.
#include "dataloggertablemodel.h"
#include "dataloggertablemodelfactory.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"
#include "servicefactory.h"
#include "waituntil.h"

#include <QDateTime>

#include <gtest/gtest.h>

TEST(PanelHostDataLogger, TheSampleLogsTwoRegistersEverySecondNewestFirst)
{
    // hr1_u16 (HR1) starts at 100, hr10_float (HR10) holds 12.5.
    ModbusTestSlave slave({"HR:0=100", "HR:9=0,16712"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    EXPECT_TRUE(host.err().contains("data-logger trigger: 1 interval(s), a tick every 100 ms")) << qPrintable(host.err());
    DataloggerTableModel *model = ServiceFactory::instance()->dataloggerTableModelFactory()->getModel(0);
    // The FRAM outlives a run: an earlier run in this process may have left records.
    const int before = model->rowCount();
    EXPECT_EQ(model->headStrings(), (QStringList{"Time", "hr1", "hr10"}));

    // After each record the register counts on; the next record shows it.
    for (quint16 value = 101; value <= 104; ++value) {
        const int rows = model->rowCount();
        ASSERT_TRUE(waitUntil([&] { return model->rowCount() > rows; }, 2500)) << "no record after " << rows;
        ASSERT_TRUE(slave.writeRegister(0, value));
    }
    ASSERT_TRUE(waitUntil([&] { return model->dataAt(0, 1) == QLatin1String("10.4"); }, 2500));

    ASSERT_GE(model->rowCount(), before + 5);
    // One decimal place on hr1, two on hr10; a second between records (two
    // when a busy machine held a tick back). The first record of the run
    // may have come before the first values: it holds the substitute then.
    const QStringList newest{"10.4", "10.3", "10.2", "10.1"};
    QDateTime newer;
    for (int row = 0; row < newest.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model->dataAt(row, 1), newest.at(row));
        EXPECT_EQ(model->dataAt(row, 2), QStringLiteral("12.50"));
        const QDateTime at = QDateTime::fromString(model->dataAt(row, 0), QStringLiteral("yyyy/MM/dd hh:mm:ss"));
        ASSERT_TRUE(at.isValid());
        if (newer.isValid()) {
            EXPECT_GE(at.secsTo(newer), 1);
            EXPECT_LE(at.secsTo(newer), 2);
        }
        newer = at;
    }
    host.shutDown();
}
