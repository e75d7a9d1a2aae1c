/*
 * Checks the driver interface from two sides: the defaults that a minimal driver inherits inside
 * the test program, and a built driver library loaded through QLibrary. The fixture loads that
 * library and finds its create function before each of its tests, which then call the entry points
 * by name to check object lifetime, the verification text and the exported symbols.
 * HMI_BUILD_APP_DIR must be set, or the fixture's tests fail in SetUp().
 */
#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "driverplugin.h"
#include "driverplugintesting.h"
#include "driversetting.h"
#include "minimaldriver.h"

#include <QLibrary>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DriverLibraryTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the bodies can call createDriver
    // without checking it again.
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariable("HMI_BUILD_APP_DIR").isEmpty());
        library.setFileName(builtDriverPath(QStringLiteral("test_api_drv")));
        QString error;
        createDriver = loadCreateDriver(library, &error);
        ASSERT_NE(createDriver, nullptr) << qPrintable(error);
    }

    QLibrary library;
    CreateDriverFunction createDriver = nullptr;
};

// The length stays at its default of 1, which gives the "D100_2_1" expected back from read().
CommunicatorCommand wordCommand()
{
    CommunicatorCommand command;
    command.address = QStringLiteral("D100");
    command.dataType = CommunicatorCommand::WordType;
    return command;
}

} // namespace

TEST(DriverInterface, DefaultsOfADriverWithOnlyThePureOperations)
{
    MinimalDriver driver;
    DriverInterface &base = driver;
    EXPECT_EQ(base.name(), QStringLiteral("Not Assigned"));
    EXPECT_EQ(base.vender(), QStringLiteral("Not Assigned"));
    EXPECT_EQ(base.getVersionNumber(), QStringLiteral("Not Assigned"));
    EXPECT_EQ(base.getStringBasedDefaultDriverSetting(), QStringLiteral("RS232,9600,EVEN,7,1"));
    EXPECT_FALSE(base.isSupportSessionCommand());
    const DeviceSetting setting(DEVICE_TCP, QStringLiteral("ETHERNET"), 9600, 8, 0, 0);
    EXPECT_TRUE(base.deviceSettingChanged(&setting));
    EXPECT_TRUE(base.isConnected(nullptr));
}

TEST(DriverInterface, DeclaredToTheMetaObjectSystem)
{
    MinimalDriver driver;
    QObject *object = &driver;
    // A cast to an interface type looks up its id string through qt_metacast(), so host and driver
    // must be built with the same id.
    EXPECT_EQ(qobject_cast<DriverInterface *>(object), static_cast<DriverInterface *>(&driver));
    EXPECT_NE(object->qt_metacast("com.veltrane.drivers.DriverInterface/1.1"), nullptr);
    EXPECT_NE(object->qt_metacast("DriverInterface"), nullptr);
    EXPECT_STREQ(qobject_interface_iid<AbstractDeviceInterface *>(), "com.veltrane.drivers.DeviceInterface/1.3");
}

TEST_F(DriverLibraryTest, CreateDriverMakesANewDriverOnEveryCall)
{
    // The caller owns each driver, and below the default setting too, hence the unique_ptrs.
    std::unique_ptr<DriverInterface> first(createDriver());
    std::unique_ptr<DriverInterface> second(createDriver());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());

    EXPECT_EQ(first->totalSize(), 1000);
    EXPECT_EQ(first->supportedCommunicationFlags(), 112);
    EXPECT_EQ(first->name(), QStringLiteral("Not Assigned"));
    EXPECT_EQ(first->read(nullptr, wordCommand()), QByteArray("D100_2_1"));
    EXPECT_EQ(first->getThisObject()->metaObject()->className(), QByteArray("MinimalDriver"));

    std::unique_ptr<DriverSetting> station(first->getDefaultDriverSetting());
    EXPECT_EQ(station->timeout, 500);
    EXPECT_EQ(station->stationId, 1);
}

TEST_F(DriverLibraryTest, PluginInstanceIsOnePerProcessUntilItDies)
{
    using InstanceFunction = QObject *(*)();
    const auto instance = reinterpret_cast<InstanceFunction>(library.resolve("qt_plugin_instance"));
    ASSERT_NE(instance, nullptr);

    QPointer<QObject> root = instance();
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(instance(), root.data());

    // Clears the plugin's guarded pointer to its root, so the next call has to build a new object.
    // The new address is not compared with the old one, as the allocator may hand out the same
    // memory again.
    delete root.data();
    QObject *next = instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(instance(), next);
}

TEST_F(DriverLibraryTest, VerificationData)
{
    // An ASSERT inside the helper returns only from the helper; the wrapper ends this test as
    // well.
    ASSERT_NO_FATAL_FAILURE(checkPluginRootAndVerificationData(library));

    using VerificationFunction = const char *(*)();
    const auto verification =
        reinterpret_cast<VerificationFunction>(library.resolve("qt_plugin_query_verification_data"));
    ASSERT_NE(verification, nullptr);
    const QList<QByteArray> lines = QByteArray(verification()).split('\n');
    // Exactly four lines also means no newline at the end, which would add an empty fifth entry.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QByteArray("pattern=QT_PLUGIN_VERIFICATION_DATA"));
    EXPECT_EQ(lines[1], QByteArray("version=" QT_VERSION_STR));
    EXPECT_TRUE(lines[2] == "debug=false" || lines[2] == "debug=true");
    EXPECT_TRUE(lines[3].startsWith("buildkey="));
}

TEST_F(DriverLibraryTest, OnlyTheEntryPointsAreExported)
{
    EXPECT_EQ(library.resolve("minimalDriverPrivateHelper"), nullptr);
    // The driver library's copy of the interface defaults stays private too.
    EXPECT_EQ(library.resolve("_ZN15DriverInterface4nameEv"), nullptr);
    // This is the entry point Qt 5 looks for in a plugin; the library offers the verification text
    // instead.
    EXPECT_EQ(library.resolve("qt_plugin_query_metadata"), nullptr);
    ASSERT_NO_FATAL_FAILURE(checkOnlyEntryPointsExported(library.fileName()));
}
