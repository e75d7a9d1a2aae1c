// The LED panel driver through the serial channel against the scripted LED
// controller on a socat pty pair, both on clocks the test steps: status and
// energy, the six LED commands checked in the controller's memory, the
// scan with its unasked result, the read-all, and the controller's
// misbehaviour (silence, short replies, bad sums, cut and miscounted
// read-all frames, a missing acknowledgement, going away), with the node's
// retries 0 and 3; values resume and nothing wrong comes in between.
#include "clock.h"
#include "driverledpanel.h"
#include "ledpanellines.h"
#include "serialdevicelink.h"

#include <QJsonObject>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QList<int> byteValues(const QByteArray &bytes)
{
    QList<int> values;
    for (char c : bytes)
        values << quint8(c);
    return values;
}

float floatAt(const QByteArray &data, int index)
{
    const quint32 pattern = qFromLittleEndian<quint32>(data.constData() + 4 * index);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

// The controller at address 7 on one end of a pty pair, the link's serial
// channel as link control opens it on the other; the driver's clock and the
// controller's stand still until the test steps them.
class LedPanelLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_link.start());
        ASSERT_TRUE(write("Setting0", hex("07")));
    }

    void useRetries(int retries) { m_link.useStation(retries); }

    QByteArray read(const char *address, int bytes = 1) { return driver.read(&channel, ledCommand(address, bytes)); }
    bool write(const char *address, const QByteArray &data)
    {
        return driver.write(&channel, ledCommand(address, data.size()), data);
    }
    int taken(int command) { return device.get(QStringLiteral("TAKEN"), command, 1).value(0, -1); }
    bool stepController(int ms) { return device.control({{"op", "step"}, {"ms", ms}}).value("ok").toBool(); }
    bool controllerScanning() { return device.control({{"op", "scan_state"}}).value("scanning").toBool(); }
    bool readsResume(const char *address, int bytes, const QByteArray &value)
    {
        return m_link.readsResume(driver, ledCommand(address, bytes), value);
    }

    enum Taken { Refused, Chk, Pmr, Scan, Rlad, Ws, Di, Sg, Fb, Wi, Wp, ScanResults };

private:
    SerialDeviceLink m_link{QStringLiteral("ledpanel/ledcontroller.py"), {"--address", "7"}, 19200};

protected:
    ScriptedDevice &device = m_link.device;
    Interface &channel = m_link.channel;
    SteppedClock clock;
    DriverLedPanel driver;
};

} // namespace

TEST_F(LedPanelLine, StatusAndEnergyComeFromTheController)
{
    ASSERT_TRUE(device.set(QStringLiteral("CONTROLLER"), 0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    ASSERT_TRUE(device.set(QStringLiteral("ENERGY"), 0, {3500, 2345, 123456, 1000, 40960}));
    EXPECT_EQ(read("ControllerInfo0", 8).toHex(), QByteArray("1122443355667788"));
    const QByteArray energy = read("EnergyInfo0", 20);
    ASSERT_EQ(energy.size(), 20) << qPrintable(driver.getLastError());
    const float expected[] = {3.5f, 234.5f, 12345.6f, 10.0f, 0.8f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(floatAt(energy, i), expected[i]) << i;
    ASSERT_TRUE(device.set(QStringLiteral("ENERGY"), 0, {0, 0, 0, 0, 16384}));
    EXPECT_FLOAT_EQ(floatAt(read("EnergyInfo16", 4), 0), 0.5f);
    EXPECT_EQ(taken(Chk), 1);
    EXPECT_EQ(taken(Pmr), 2);
    EXPECT_EQ(taken(Refused), 0);
}

TEST_F(LedPanelLine, EachLedCommandIsCarriedOutOnTheLedItNames)
{
    // LED 5 by byte 11 in mode D, LED 6 by byte 12 in any other mode.
    ASSERT_TRUE(write("Setting11", hex("05061014010203040506")));
    ASSERT_TRUE(device.set(QStringLiteral("LEDINFO"), 14 * 5, byteValues(hex("0102030405060708090a0b0c0d0e"))));
    for (int kind = 1; kind <= 6; ++kind)
        EXPECT_TRUE(write("Setting9", QByteArray(1, char(kind)))) << kind;
    EXPECT_EQ(device.get(QStringLiteral("WS"), 5, 1), QList<int>{0x10});
    EXPECT_EQ(device.get(QStringLiteral("DI"), 5, 1), QList<int>{0x14});
    EXPECT_EQ(device.get(QStringLiteral("SG"), 20, 4), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(device.get(QStringLiteral("WI"), 10, 2), (QList<int>{5, 6}));
    EXPECT_EQ(device.get(QStringLiteral("WP"), 5, 1), QList<int>{1});
    EXPECT_EQ(device.get(QStringLiteral("MODE"), 5, 1), QList<int>{'D'});
    EXPECT_EQ(read("LEDInfo0", 14).toHex(), QByteArray("010204030506070809" "0a0b0c0d0e"));
    EXPECT_EQ(read("Setting9").toHex(), QByteArray("00"));

    ASSERT_TRUE(write("Setting10", hex("41")));
    ASSERT_TRUE(write("Setting13", hex("21")));
    EXPECT_TRUE(write("Setting9", hex("01")));
    EXPECT_TRUE(write("Setting9", hex("06")));
    EXPECT_EQ(device.get(QStringLiteral("WS"), 6, 1), QList<int>{0x21});
    EXPECT_EQ(device.get(QStringLiteral("MODE"), 6, 1), QList<int>{'A'});
    EXPECT_EQ(device.get(QStringLiteral("WP"), 6, 1), QList<int>{1});
    EXPECT_EQ(taken(Refused), 0);
}

TEST_F(LedPanelLine, AScanCountsDownAndItsResultIsPickedUpFrom121SecondsOn)
{
    ASSERT_TRUE(device.set(QStringLiteral("SCAN_RESULT"), 0, {1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(write("Setting7", hex("01"))) << qPrintable(driver.getLastError());
    EXPECT_TRUE(controllerScanning());
    EXPECT_EQ(read("AddressInfo7").toHex(), QByteArray("77"));
    // Writes wait while the scan runs.
    EXPECT_TRUE(write("Setting9", hex("02")));
    EXPECT_EQ(taken(Di), 0);
    clock.advance(60000);
    EXPECT_EQ(quint8(read("AddressInfo7").at(0)), 120 - 61);

    // The controller's result waits in the line until the driver's 121 s.
    ASSERT_TRUE(stepController(120000));
    EXPECT_EQ(taken(ScanResults), 1);
    clock.advance(60000);
    EXPECT_EQ(read("AddressInfo7").toHex(), QByteArray("ff"));
    clock.advance(1000);
    EXPECT_EQ(read("AddressInfo0", 8).toHex(), QByteArray("0102030405060700"));
    EXPECT_FALSE(driver.isScanning());

    // Idle again: status is asked, and the waiting command byte goes out with the next write.
    ASSERT_TRUE(device.set(QStringLiteral("CONTROLLER"), 0, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(read("ControllerInfo0", 4).toHex(), QByteArray("01020403"));
    EXPECT_TRUE(write("Setting14", hex("33")));
    EXPECT_EQ(taken(Di), 1);
    EXPECT_EQ(device.get(QStringLiteral("DI"), 0, 1), QList<int>{0x33});
}

TEST_F(LedPanelLine, AReadAllTakesEveryFrameTheControllerCounts)
{
    for (int frames : {1, 4, 255}) {
        QList<int> all;
        for (int i = 0; i < 10 * frames; ++i)
            all << (i * 7 + frames) % 256;
        all[0] = frames;
        ASSERT_TRUE(device.set(QStringLiteral("ALL"), 0, all)) << frames;
        EXPECT_TRUE(write("Setting8", hex("01"))) << frames << qPrintable(driver.getLastError());
        const QByteArray stored = read("AllLEDInfo0", 2550);
        ASSERT_EQ(stored.size(), 2550) << frames;
        EXPECT_EQ(byteValues(stored.left(10 * frames)), all) << frames;
        EXPECT_EQ(stored.mid(10 * frames), QByteArray(2550 - 10 * frames, '\0')) << frames;
    }
    EXPECT_EQ(taken(Rlad), 3);
}

TEST_F(LedPanelLine, StatusFaultsFailWithoutRetriesAndResumeWithThem)
{
    ASSERT_TRUE(device.set(QStringLiteral("CONTROLLER"), 0, {9, 8, 7, 6, 5, 4, 3, 2}));
    const QByteArray value = hex("0908060705040302");
    for (const char *fault : {"ignore", "bad_sum", "cut", "garble"}) {
        useRetries(0);
        ASSERT_TRUE(device.fault(QLatin1String(fault), 1, {{"on", "CHK"}})) << fault;
        EXPECT_TRUE(read("ControllerInfo0", 8).isEmpty()) << fault;
        EXPECT_TRUE(driver.hasError()) << fault;

        useRetries(3);
        ASSERT_TRUE(device.fault(QLatin1String(fault), 3, {{"on", "CHK"}})) << fault;
        EXPECT_EQ(read("ControllerInfo0", 8).toHex(), value.toHex()) << fault;
        EXPECT_FALSE(driver.hasError()) << fault;
    }
}

TEST_F(LedPanelLine, AReadAllWithAFrameCutDamagedOrMissingKeepsThePreviousData)
{
    ASSERT_TRUE(device.set(QStringLiteral("ALL"), 0, {3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_TRUE(write("Setting8", hex("01")));
    const QByteArray previous = read("AllLEDInfo0", 2550);
    ASSERT_EQ(previous.size(), 2550);
    ASSERT_TRUE(device.set(QStringLiteral("ALL"), 0, {3, 0x51, 0x52}));
    const struct
    {
        const char *mode;
        QJsonObject parameters;
    } faults[] = {
        {"cut_frame", {{"frame", 1}}},
        {"cut_frame", {}},
        {"bad_sum", {{"on", "RLAD"}, {"frame", 2}}},
        {"bad_sum", {{"on", "RLAD"}}},
        {"miscount", {}},
        {"ignore", {{"on", "RLAD"}}},
    };
    useRetries(0);
    for (const auto &f : faults) {
        ASSERT_TRUE(device.fault(QLatin1String(f.mode), 1, f.parameters)) << f.mode;
        EXPECT_FALSE(write("Setting8", hex("01"))) << f.mode;
        EXPECT_TRUE(driver.hasError()) << f.mode;
        EXPECT_EQ(read("AllLEDInfo0", 2550), previous) << f.mode;
    }
    // With retries the next whole read-all is taken.
    useRetries(3);
    ASSERT_TRUE(device.fault(QStringLiteral("cut_frame"), 2, {{"frame", 1}}));
    EXPECT_TRUE(write("Setting8", hex("01"))) << qPrintable(driver.getLastError());
    EXPECT_EQ(read("AllLEDInfo0", 3).toHex(), QByteArray("035152"));
}

TEST_F(LedPanelLine, AScanWithoutAcknowledgementFailsAndTheNextWriteAsksAgain)
{
    useRetries(0);
    ASSERT_TRUE(device.fault(QStringLiteral("ignore"), 1, {{"on", "SCAN"}}));
    EXPECT_FALSE(write("Setting7", hex("01")));
    EXPECT_TRUE(driver.hasError());
    EXPECT_FALSE(driver.isScanning());
    EXPECT_FALSE(controllerScanning());
    EXPECT_EQ(read("AddressInfo7").toHex(), QByteArray("00"));
    // Not scanning: the next command goes out. Its reply is checked by
    // length and sum only, so the first answer after the unanswered scan
    // could be a late reply: the command is sent once more, and that
    // answer tells the write.
    EXPECT_TRUE(write("Setting9", hex("06")));
    EXPECT_EQ(taken(Wp), 2);

    ASSERT_TRUE(device.fault(QStringLiteral("bad_sum"), 1, {{"on", "SCAN"}}));
    EXPECT_FALSE(write("Setting7", hex("01")));
    EXPECT_FALSE(driver.isScanning());
    useRetries(3);
    ASSERT_TRUE(device.fault(QStringLiteral("ignore"), 2, {{"on", "SCAN"}}));
    EXPECT_TRUE(write("Setting7", hex("01"))) << qPrintable(driver.getLastError());
    EXPECT_TRUE(driver.isScanning());
    EXPECT_TRUE(controllerScanning());
}

TEST_F(LedPanelLine, ADamagedScanResultIsNotTaken)
{
    ASSERT_TRUE(device.set(QStringLiteral("SCAN_RESULT"), 0, {1, 2, 3, 4, 5, 6, 7}));
    for (const char *fault : {"bad_result", "short_result"}) {
        DriverLedPanel scanner;
        ASSERT_TRUE(scanner.write(&channel, ledCommand("Setting0"), hex("07"))) << fault;
        ASSERT_TRUE(device.fault(QLatin1String(fault), 1)) << fault;
        ASSERT_TRUE(scanner.write(&channel, ledCommand("Setting7"), hex("01"))) << fault;
        ASSERT_TRUE(stepController(120000)) << fault;
        clock.advance(121000);
        EXPECT_EQ(scanner.read(&channel, ledCommand("AddressInfo0", 8)).toHex(), QByteArray("0000000000000078"))
            << fault;
        EXPECT_TRUE(scanner.isScanning()) << fault;
    }
}

TEST_F(LedPanelLine, AControllerAwayForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set(QStringLiteral("CONTROLLER"), 0, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(device.control({{"op", "away"}, {"ms", 1500}}).value("ok").toBool());
    useRetries(0);
    EXPECT_TRUE(read("ControllerInfo0", 8).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_TRUE(readsResume("ControllerInfo0", 8, hex("0102040305060708")));
}
