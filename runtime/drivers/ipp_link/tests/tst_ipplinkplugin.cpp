/*
 * Loads the built ipp_link_drv library at run time and checks it from outside: its identity, its
 * exported entry points, and how its driver behaves with and without a project. The fixture
 * resolves the factory function first, and a fatal failure there keeps the test body from running.
 * The tests that read go through a bench, whose device counts connections and so tells whether the
 * driver reached for it at all.
 */
#include "driverinterface.h"
#include "driverplugin.h"
#include "driverplugintesting.h"
#include "ipplinkbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

namespace {

class IppLinkPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("HMI_BUILD_APP_DIR"));
        library.setFileName(builtDriverPath(QStringLiteral("ipp_link_drv")));
        QString error;
        createDriver = loadCreateDriver(library, &error);
        ASSERT_NE(createDriver, nullptr) << qPrintable(error);
    }

    QLibrary library;
    // Points into the library, so it can be called only while that stays loaded.
    CreateDriverFunction createDriver = nullptr;
};

} // namespace

TEST_F(IppLinkPluginTest, CreateDriverMakesANewZudOvivDriverEachCall)
{
    const std::unique_ptr<DriverInterface> first(createDriver());
    const std::unique_ptr<DriverInterface> second(createDriver());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both drivers are still alive here, so equal addresses could only mean a shared instance.
    EXPECT_NE(first.get(), second.get());

    EXPECT_EQ(first->name(), QStringLiteral("ZUD-Oviv"));
    EXPECT_EQ(first->vender(), QStringLiteral("Zevediduv"));
    EXPECT_EQ(first->supportedCommunicationFlags(), 256);
    EXPECT_EQ(first->getBlockAccessSize(), 1000);
    QObject *object = first->getThisObject();
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->metaObject()->className(), "DriverIppLink");
    // qobject_cast needs no RTTI across the library boundary, and it must lead back to the very
    // same driver.
    EXPECT_EQ(qobject_cast<DriverInterface *>(object), first.get());
}

TEST_F(IppLinkPluginTest, PluginRootAndVerificationData)
{
    // A fatal assertion leaves only the helper it sits in; the wrapper is what ends this test too.
    ASSERT_NO_FATAL_FAILURE(checkPluginRootAndVerificationData(library));
    // The driver's own code stays private to the library; the recipe hook
    // is the one entry point beyond the usual three.
    EXPECT_EQ(library.resolve("_ZN13DriverIppLink4readEP23AbstractDeviceInterfaceRK19CommunicatorCommand"), nullptr);
    ASSERT_NO_FATAL_FAILURE(checkOnlyEntryPointsExported(library.fileName(), {QStringLiteral("SetRecipeMacroSource")}));
}

TEST_F(IppLinkPluginTest, PluginDriverLooksForTheProjectBeforeAnyIo)
{
    // The plug-in carries its own copy of the application folder settings,
    // so it looks for the project beside the test program, where there is none.
    IppLinkBench bench;
    ASSERT_TRUE(bench.start());
    ASSERT_FALSE(QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath("database")));
    const std::unique_ptr<DriverInterface> driver(createDriver());
    EXPECT_TRUE(driver->read(bench.channel.get(), makeCommand(QStringLiteral("DO1"), CommunicatorCommand::BitType, 1))
                    .isEmpty());
    EXPECT_TRUE(driver->hasError());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("can not open database"));
    // No connection shows that the read gave up before any I/O, not after a failed exchange.
    EXPECT_EQ(bench.device.connectionCount(), 0);
}

TEST_F(IppLinkPluginTest, OnlyThePanelRuntimesDriverAddressesTheDevice)
{
    // The editor loads the plug-in as well; its application object has no
    // "wxr_env", and there the driver serves no address kind.
    IppLinkBench bench;
    ASSERT_TRUE(bench.start());
    ASSERT_TRUE(bench.buildProject({"DO1", "DO2"}));
    bench.device.setDigitalOutput(1, true);
    const CommunicatorCommand byteOfOutputs = makeCommand(QStringLiteral("DO1"), CommunicatorCommand::ByteType, 1);
    const struct
    {
        QVariant wxrEnv;
        bool reachesTheDevice;
    } hosts[] = {{QVariant(), false}, {true, true}};
    for (const auto &host : hosts) {
        // The property is present only while the driver is created and is gone again before the
        // read, so the read that succeeds shows the driver took it in at creation. Setting an
        // invalid QVariant removes a dynamic property.
        qApp->setProperty("wxr_env", host.wxrEnv);
        const std::unique_ptr<DriverInterface> driver(createDriver());
        qApp->setProperty("wxr_env", QVariant());
        // Both rounds share one bench, so only the growth of the counter tells about this read.
        const int connectionsBefore = bench.device.connectionCount();
        const QByteArray value = driver->read(bench.channel.get(), byteOfOutputs);
        EXPECT_EQ(bench.device.connectionCount() > connectionsBefore, host.reachesTheDevice);
        if (host.reachesTheDevice)
            EXPECT_EQ(value, QByteArray(1, '\x02')) << qPrintable(driver->getLastError());
        else
            EXPECT_TRUE(value.isEmpty());
    }
}
