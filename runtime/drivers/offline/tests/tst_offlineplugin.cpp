/*
 * Loads the built driver library and works with it through DriverInterface: creation by the
 * exported function, the plugin root, the exported symbols, and generators running in real time.
 * SetUp loads the library and creates one driver before each test. Since the real clock cannot be
 * steered, generator checks look at ranges and wait up to a deadline instead of expecting values
 * at set times.
 */
#include "driverinterface.h"
#include "driverplugin.h"
#include "driverplugintesting.h"
#include "offlinetesting.h"

#include <QDeadlineTimer>
#include <QLibrary>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// The driver as link control gets it: liboffine.so from the drivers folder,
// created through CreateDriver, timed by the real clock.
class OfflinePluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and keeps the test body from running with a null
        // createDriver or driver.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("HMI_BUILD_APP_DIR"));
        library.setFileName(builtDriverPath(QStringLiteral("offine")));
        QString error;
        createDriver = loadCreateDriver(library, &error);
        ASSERT_NE(createDriver, nullptr) << qPrintable(error);
        driver.reset(createDriver());
        ASSERT_NE(driver, nullptr);
    }

    short word(DriverInterface &target, const char *address)
    {
        return short(QByteArrayToShort(target.read(nullptr, offlineCommand(QLatin1String(address)))));
    }
    bool setWord(DriverInterface &target, const char *address, short value)
    {
        return target.write(nullptr, offlineCommand(QLatin1String(address)), wordBytes(value));
    }

    QLibrary library;
    CreateDriverFunction createDriver = nullptr;
    std::unique_ptr<DriverInterface> driver;
};

} // namespace

TEST_F(OfflinePluginTest, CreateDriverMakesIndependentOfflineDrivers)
{
    const std::unique_ptr<DriverInterface> other(createDriver());
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other.get(), driver.get());

    ASSERT_TRUE(setWord(*driver, "D0", 1234));
    EXPECT_EQ(word(*driver, "D0"), 1234);
    // The raw bytes tell a missing entry from a stored zero, which word would not.
    EXPECT_EQ(other->read(nullptr, offlineCommand(QStringLiteral("D0"))), QByteArray(4, '\0'));

    EXPECT_EQ(driver->name(), QStringLiteral("Offline simulation driver"));
    EXPECT_EQ(driver->supportedCommunicationFlags(), 368);
    QObject *object = driver->getThisObject();
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->metaObject()->className(), "OfflineDriver");
    EXPECT_EQ(qobject_cast<DriverInterface *>(object), driver.get());
}

TEST_F(OfflinePluginTest, PluginRootAndVerificationData)
{
    ASSERT_NO_FATAL_FAILURE(checkPluginRootAndVerificationData(library));

    QObject *root = pluginRoot(library);
    ASSERT_NE(qobject_cast<DriverInterface *>(root), nullptr);
    delete root;
    // The guarded root is cleared with the object: the next call makes a live one.
    auto *next = qobject_cast<DriverInterface *>(pluginRoot(library));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name(), QStringLiteral("Offline simulation driver"));

    // This is the mangled name of OfflineDriver::read; it must not resolve, since the class stays
    // hidden behind the entry points.
    EXPECT_EQ(library.resolve("_ZN13OfflineDriver4readEP23AbstractDeviceInterfaceRK19CommunicatorCommand"), nullptr);
    ASSERT_NO_FATAL_FAILURE(checkOnlyEntryPointsExported(library.fileName()));
}

TEST_F(OfflinePluginTest, GeneratorsMoveOverTimeWithinTheirBounds)
{
    ASSERT_TRUE(driver->initialize(nullptr));
    ASSERT_TRUE(setWord(*driver, "@timer1", 5));

    QSet<short> risingValues;
    const QDeadlineTimer deadline(5000);
    // If the generator stands still the deadline ends the loop, and the count below fails instead
    // of the test hanging.
    while (risingValues.size() < 10 && !deadline.hasExpired()) {
        const short rising = word(*driver, "@inc1");
        const short falling = word(*driver, "@dec1");
        const short triangle = word(*driver, "@cycle1");
        // A single set bit shares nothing with the number one below it: 8 & 7 is 0, while 6 & 5 is
        // 4.
        const unsigned short walking = QByteArrayToWord(driver->read(nullptr, offlineCommand(QStringLiteral("@shift1"))));
        EXPECT_GE(rising, 0);
        EXPECT_LE(rising, 100);
        EXPECT_GE(falling, 0);
        EXPECT_LE(falling, 100);
        EXPECT_GE(triangle, 0);
        EXPECT_LE(triangle, 100);
        // One bit, from bit 0 to bit 14.
        EXPECT_TRUE(walking != 0 && walking < 0x8000 && (walking & (walking - 1)) == 0) << walking;
        risingValues.insert(rising);
        QThread::msleep(3);
    }
    EXPECT_GE(risingValues.size(), 10);
}

TEST_F(OfflinePluginTest, AWorkerThreadStopsAndStartsTheGenerators)
{
    ASSERT_TRUE(driver->initialize(nullptr));
    ASSERT_TRUE(setWord(*driver, "@timer1", 5));

    // The worker plays a link's poll thread: no event loop, calls one after another.
    std::atomic<bool> heldWhileStopped{false};
    // The worker's results travel in atomics and are checked on the main thread after the wait.
    std::atomic<bool> movedAfterRestart{false};
    std::atomic<bool> workerDone{false};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        setWord(*driver, "@enable1", 0);
        const short stopped = word(*driver, "@inc1");
        // Twenty periods of 5 ms, long enough for a running generator to show.
        QThread::msleep(100);
        heldWhileStopped = word(*driver, "@inc1") == stopped;

        setWord(*driver, "@enable1", 1);
        const QDeadlineTimer deadline(5000);
        while (!movedAfterRestart && !deadline.hasExpired()) {
            QThread::msleep(2);
            movedAfterRestart = word(*driver, "@inc1") != stopped;
        }
        // Set last, as it ends the other thread's loop; both results are stored by then.
        workerDone = true;
    }));
    worker->start();

    // Meanwhile another thread keeps reading and writing the same memory.
    int accesses = 0;
    while (!workerDone) {
        EXPECT_TRUE(setWord(*driver, "D7", short(accesses)));
        // Only this thread writes D7, so it must read its own value back whatever the worker does.
        EXPECT_EQ(word(*driver, "D7"), short(accesses));
        const short triangle = word(*driver, "@cycle2");
        EXPECT_TRUE(triangle >= 0 && triangle <= 100) << triangle;
        ++accesses;
    }
    // workerDone is set before the thread has ended, and a QThread must not be destroyed while
    // running, nor may the captured locals go before it.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(heldWhileStopped);
    EXPECT_TRUE(movedAfterRestart);
    EXPECT_GT(accesses, 0);
}
