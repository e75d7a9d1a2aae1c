// The ways to the MPI adapter: the panel's device file below the root
// folder, its module loaded through the command runner only when the device
// is missing and once per process; and the choice of the adapter by the
// setting that names a stand-in.
#include "commandrunner.h"
#include "mpiadapterport.h"
#include "scopedrootfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DeviceFileAdapter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        DeviceFileMpiAdapter::forgetModuleLoad();
    }

    bool makeDevice(const QByteArray &memory)
    {
        QDir(root.path()).mkpath(QStringLiteral("dev"));
        QFile device(root.filePath(QStringLiteral("dev/mpad")));
        return device.open(QIODevice::WriteOnly) && device.write(memory) == memory.size();
    }

    QTemporaryDir root;
    ScopedRootFolder scopedRoot{root.path()};
    RecordingCommandRunner runner;
};

} // namespace

TEST_F(DeviceFileAdapter, AMissingDeviceLoadsTheModuleOnceForAllDrivers)
{
    DeviceFileMpiAdapter first;
    DeviceFileMpiAdapter second;
    EXPECT_FALSE(first.open());
    EXPECT_FALSE(second.open());
    EXPECT_FALSE(first.open());
    const QList<QStringList> loading{{"/home/dest/drivers/rmmod", "mpad"}, {"/home/dest/drivers/mpad_load.sh"}};
    EXPECT_EQ(runner.commands(), loading);
    QByteArray data;
    EXPECT_LT(first.read(0, 2, data), 0);
    EXPECT_LT(first.write("WD"), 0);
}

TEST_F(DeviceFileAdapter, APresentDeviceIsOpenedWithoutTouchingTheModule)
{
    ASSERT_TRUE(makeDevice(QByteArray::fromHex("0102030405060708")));
    DeviceFileMpiAdapter adapter;
    ASSERT_TRUE(adapter.open());
    EXPECT_TRUE(adapter.isOpen());
    EXPECT_EQ(adapter.openCount(), 1);
    EXPECT_TRUE(runner.commands().isEmpty());
    QByteArray data;
    EXPECT_EQ(adapter.read(3, 4, data), 4);
    EXPECT_EQ(data, QByteArray::fromHex("04050607"));
    // Past the end the device delivers less: the caller sees the count.
    EXPECT_EQ(adapter.read(6, 4, data), 2);
    EXPECT_EQ(data, QByteArray::fromHex("0708"));
    EXPECT_EQ(adapter.write("WD12"), 4);
}

TEST(MpiAdapterChoice, TheSettingNamesTheStandInElseAPcHasNone)
{
    qputenv("HMI_MPI_ADAPTER", "/nonexistent/mpi.sock");
    const std::unique_ptr<MpiAdapterPort> standIn = MpiAdapterPort::create();
    EXPECT_NE(dynamic_cast<SocketMpiAdapter *>(standIn.get()), nullptr);
    ASSERT_NE(standIn, nullptr);
    EXPECT_FALSE(standIn->open());
    qunsetenv("HMI_MPI_ADAPTER");
#ifdef HMI_PANEL_MPI_ADAPTER
    EXPECT_NE(dynamic_cast<DeviceFileMpiAdapter *>(MpiAdapterPort::create().get()), nullptr);
#else
    EXPECT_EQ(MpiAdapterPort::create(), nullptr);
#endif
}
