/*
 * Fixes the behaviour of the two setting classes: what their constructors and copy() keep, how the
 * socket list treats indexes and ports, and the exact bytes of their streams. The stream tests
 * write with qtForm() and read back with readQtForm(); two of them patch bytes at computed offsets
 * to give the reader a bad index or pair count. Another runs a writing thread against a reading
 * one on a single DriverSetting. The dump tests compare the text caught by MessageCapture.
 */
#include "devicesetting.h"
#include "driversetting.h"
#include "messagecapture.h"
#include "streamtesting.h"

#include <QDataStream>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using StreamTesting::qtForm;

namespace {

// The version must match the one the bytes were written in, as it decides how values are encoded.
// The stream's status is lost on return, so a test that needs it opens a stream of its own.
template<typename T>
void readQtForm(const QByteArray &bytes, T &value)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_8);
    stream >> value;
}

// Starts with an empty socket list, which the tests fill through setSocketData().
DeviceSetting ethernetSetting()
{
    return DeviceSetting(DEVICE_TCP, QStringLiteral("ETHERNET"), 9600, 8, 0, 0);
}

// Ports are text here, the form setSocketData() takes; socketList() and port() give them back as
// numbers.
QList<QPair<QString, QString> > threePairs()
{
    return {{QStringLiteral("10.0.0.1"), QStringLiteral("502")},
            {QStringLiteral("10.0.0.2"), QStringLiteral("503")},
            {QStringLiteral("10.0.0.3"), QStringLiteral("504")}};
}

} // namespace

TEST(DriverSetting, ConstructorsKeepNoSocket)
{
    const DriverSetting plain(3000, 3, 1, 10);
    const DriverSetting withSocket(3000, 3, 1, 10, QStringLiteral("1.2.3.4"), 502);
    const DriverSetting stationRow(500, 2, 7, 5, QStringLiteral("1.2.3.4"), 502, QStringLiteral("Station 7"), true);

    // The address and port given to the second object affect none of the fields compared, so both
    // must look alike.
    for (const DriverSetting &s : {plain, withSocket}) {
        EXPECT_EQ(s.timeout, 3000);
        EXPECT_EQ(s.retry, 3);
        EXPECT_EQ(s.stationId, 1);
        EXPECT_EQ(s.delay, 10);
        EXPECT_TRUE(s.displayName.isEmpty());
        EXPECT_FALSE(s.enabled);
    }
    EXPECT_EQ(stationRow.displayName, QStringLiteral("Station 7"));
    EXPECT_TRUE(stationRow.enabled);
}

TEST(DriverSetting, CopyKeepsEnabled)
{
    DriverSetting setting(100, 0, 0, 0);
    setting.copy(DriverSetting(500, 2, 7, 5, QString(), 0, QStringLiteral("Station 7"), true));
    EXPECT_EQ(setting.timeout, 500);
    EXPECT_EQ(setting.retry, 2);
    EXPECT_EQ(setting.stationId, 7);
    EXPECT_EQ(setting.delay, 5);
    EXPECT_EQ(setting.displayName, QStringLiteral("Station 7"));
    // copy() takes the display name but not the enabled flag: the source has true, the target
    // keeps its false.
    EXPECT_FALSE(setting.enabled);
}

TEST(DriverSetting, StreamGoldenBytesAndRoundTrip)
{
    const DriverSetting written(3000, 3, -1, 20, QString(), 0, QStringLiteral("not streamed"), true);
    const QByteArray bytes = qtForm(written);
    // Four big-endian 32-bit numbers and nothing else: bb8 is 3000, then 3, then -1 as ffffffff,
    // then 14 for 20. Display name and enabled flag are not written, so the reader below keeps its
    // own.
    EXPECT_EQ(bytes.toHex(), QByteArray("00000bb800000003ffffffff00000014"));

    DriverSetting read(0, 0, 0, 0, QString(), 0, QStringLiteral("kept"), false);
    readQtForm(bytes, read);
    EXPECT_EQ(read.timeout, 3000);
    EXPECT_EQ(read.retry, 3);
    EXPECT_EQ(read.stationId, -1);
    EXPECT_EQ(read.delay, 20);
    EXPECT_EQ(read.displayName, QStringLiteral("kept"));
    EXPECT_FALSE(read.enabled);
}

TEST(DriverSetting, DumpLine)
{
    MessageCapture capture;
    DriverSetting(3000, 3, 1, 0).dump();
    EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("timeout: 3000 retry: 3 stationid: 1 delay: 0")});
}

// The operator changes a station's time-out and retries on the screens'
// thread while the poll and a driver's threads read them and copy the
// setting. Each read sees a value that was written; a race on the fields
// themselves shows only under ThreadSanitizer (scripts/tsan).
TEST(DriverSetting, TimeOutAndRetriesChangeWhileAnotherThreadReadsThem)
{
    DriverSetting setting(1000, 1, 1, 0);
    std::atomic<bool> written{false};
    std::thread operatorThread([&] {
        // Odd rounds write 1000 and 1, even ones 2500 and 4. The closing 3000 and 2 occur nowhere
        // in the loop, so the checks at the end cannot pass on a value left over from it.
        for (int i = 0; i < 20000; ++i) {
            setting.timeout = i % 2 ? 1000 : 2500;
            setting.retry = i % 2 ? 1 : 4;
        }
        setting.timeout = 3000;
        setting.retry = 2;
        written = true;
    });
    DriverSetting applied(0, 0, 0, 0);
    int reads = 0;
    int unwritten = 0;
    // Tests the flag after the body, so at least one round of reads happens even if the writer
    // finishes first.
    do {
        const int timeout = setting.timeout;
        const int retry = setting.retry;
        applied.copy(setting);
        const DriverSetting copied(setting);
        // Each field is judged alone. Time-out and retries are two separate writes, so a reader
        // may well see 2500 together with the earlier 1, and that is not counted.
        for (const int value : {timeout, int(applied.timeout), int(copied.timeout)})
            unwritten += value != 1000 && value != 2500 && value != 3000;
        for (const int value : {retry, int(applied.retry), int(copied.retry)})
            unwritten += value != 1 && value != 4 && value != 2;
        ++reads;
    } while (!written);
    // Must come before the checks below, which expect the writer's last values, and before the
    // thread object is destroyed.
    operatorThread.join();

    EXPECT_EQ(unwritten, 0) << "of " << reads << " reads";
    EXPECT_EQ(setting.timeout, 3000);
    EXPECT_EQ(setting.retry, 2);
    const DriverSetting copied(setting);
    EXPECT_EQ(copied.timeout, 3000);
    EXPECT_EQ(copied.retry, 2);
}

TEST(DeviceSetting, ConstructorDefaults)
{
    const DeviceSetting serial(DEVICE_RS485, QStringLiteral("/dev/ttyO1"), 19200, 7, 2, 1);
    EXPECT_EQ(serial.deviceType, DEVICE_RS485);
    EXPECT_EQ(serial.hmiStationId, 0);
    EXPECT_TRUE(serial.driverName.isEmpty());
    // Not set through the constructor call above: it starts at -1 and is assigned afterwards where
    // a test needs it.
    EXPECT_EQ(serial.linkId, -1);
    EXPECT_EQ(serial.currentIPIndex(), 0);
    EXPECT_TRUE(serial.socketList().isEmpty());

    const DeviceSetting named(DEVICE_RS232, QStringLiteral("/dev/ttyO2"), 9600, 8, 0, 0, 3, QStringLiteral("drv"));
    EXPECT_EQ(named.hmiStationId, 3);
    EXPECT_EQ(named.driverName, QStringLiteral("drv"));
}

TEST(DeviceSetting, EmptySocketListAnswersNeutralValues)
{
    DeviceSetting setting = ethernetSetting();
    // With no pairs there is nothing at the current index 0 to change, and the setters do not add
    // a pair either. The getters then answer an empty string and 0.
    setting.setSocketIP(QStringLiteral("1.1.1.1"));
    setting.setPort(80);
    setting.setCurrentIPIndex(0);
    EXPECT_TRUE(setting.socketIP().isEmpty());
    EXPECT_EQ(setting.port(), 0);
    EXPECT_TRUE(setting.socketList().isEmpty());
    EXPECT_EQ(setting.currentIPIndex(), 0);
}

TEST(DeviceSetting, CurrentIndexStaysInsideTheList)
{
    DeviceSetting setting = ethernetSetting();
    setting.setSocketData(threePairs());
    setting.setCurrentIPIndex(1);

    // 3 is one past the last of three pairs. A refused index leaves the current one at 1; it is
    // not moved to the nearest valid one.
    for (int refused : {3, -1, -2}) {
        setting.setCurrentIPIndex(refused);
        EXPECT_EQ(setting.currentIPIndex(), 1) << refused;
    }
    EXPECT_EQ(setting.socketIP(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(setting.port(), 503);
    EXPECT_EQ(setting.socketIP(2), QStringLiteral("10.0.0.3"));
    EXPECT_EQ(setting.port(0), 502);
    EXPECT_TRUE(setting.socketIP(3).isEmpty());
    EXPECT_EQ(setting.port(-5), 0);
}

TEST(DeviceSetting, SettersChangeOneHalfOfAPair)
{
    DeviceSetting setting = ethernetSetting();
    setting.setSocketData(threePairs());
    setting.setCurrentIPIndex(2);

    // Without an index the setter works on the current pair, here 2, and leaves its port 504
    // alone. The next call names pair 0 and leaves its address alone.
    setting.setSocketIP(QStringLiteral("192.168.0.9"));
    setting.setPort(1502, 0);
    setting.setPort(9, 3);           // outside: nothing happens
    setting.setSocketIP(QStringLiteral("x"), 7);

    const QList<DeviceSetting::Socket> expected{{QStringLiteral("10.0.0.1"), 1502},
                                                {QStringLiteral("10.0.0.2"), 503},
                                                {QStringLiteral("192.168.0.9"), 504}};
    EXPECT_EQ(setting.socketList(), expected);
}

TEST(DeviceSetting, SocketDataPortsAreDecimal16Bit)
{
    DeviceSetting setting = ethernetSetting();
    setting.setSocketData(threePairs());
    setting.setCurrentIPIndex(2);
    // A port that is no number, exceeds 65535 or is written in hexadecimal becomes 0, but its pair
    // stays in the list, so the indexes of the others do not shift.
    setting.setSocketData({{QStringLiteral("a"), QStringLiteral("port")},
                           {QStringLiteral("b"), QStringLiteral("70000")},
                           {QStringLiteral("c"), QStringLiteral("0x10")},
                           {QStringLiteral("d"), QStringLiteral("65535")}});
    const QList<DeviceSetting::Socket> expected{
        {QStringLiteral("a"), 0}, {QStringLiteral("b"), 0}, {QStringLiteral("c"), 0}, {QStringLiteral("d"), 65535}};
    EXPECT_EQ(setting.socketList(), expected);
    // The new list has four pairs, so the index chosen for the old one is still inside and
    // survives.
    EXPECT_EQ(setting.currentIPIndex(), 2);
}

TEST(DeviceSetting, StreamGoldenBytes)
{
    DeviceSetting setting(DEVICE_TCP, QStringLiteral("E"), 9600, 8, 0, 2, 1, QStringLiteral("drv"));
    setting.linkId = 7;
    setting.setSocketData({{QStringLiteral("1.2"), QStringLiteral("502")}});

    // The type 256, then the port name as a size of 2 bytes and one UTF-16 unit. Five numbers
    // follow: baud rate 9600 (2580), data bits, stop bits, parity and station; then link 7,
    // current index 0 and one pair. The pair's port takes only 16 bits, 01f6 for 502.
    const QByteArray expected = QByteArray::fromHex(
        "00000100"
        "00000002" "0045"
        "00002580" "00000008" "00000000" "00000002" "00000001"
        "00000007"
        "00000000"
        "00000001" "00000006" "0031002e0032" "01f6");
    EXPECT_EQ(qtForm(setting).toHex(), expected.toHex());
}

TEST(DeviceSetting, StreamRoundTripDropsDriverName)
{
    DeviceSetting written(DEVICE_UDP, QStringLiteral("ETHERNET"), 115200, 7, 2, 4, 9, QStringLiteral("drv"));
    written.linkId = 4;
    written.setSocketData(threePairs());
    written.setCurrentIPIndex(2);

    // Starts with other values than the written setting in the streamed fields, so a field the
    // reader skipped would fail below.
    DeviceSetting read(DEVICE_NONE, QString(), 0, 0, 0, 0, 0, QStringLiteral("old"));
    readQtForm(qtForm(written), read);
    read.driverName.clear();
    EXPECT_EQ(read.deviceType, DEVICE_UDP);
    EXPECT_EQ(read.portName, QStringLiteral("ETHERNET"));
    EXPECT_EQ(read.baudRate, 115200);
    EXPECT_EQ(read.dataBits, 7);
    EXPECT_EQ(read.stopBits, 2);
    EXPECT_EQ(read.parity, 4);
    EXPECT_EQ(read.hmiStationId, 9);
    EXPECT_EQ(read.linkId, 4);
    EXPECT_EQ(read.socketList(), written.socketList());
    EXPECT_EQ(read.currentIPIndex(), 2);

    DeviceSetting fresh = ethernetSetting();
    readQtForm(qtForm(written), fresh);
    EXPECT_TRUE(fresh.driverName.isEmpty());
}

TEST(DeviceSetting, ReadIndexOutsideTheReadListKeepsTheOldIndex)
{
    DeviceSetting written = ethernetSetting();
    written.setSocketData(threePairs());
    written.setCurrentIPIndex(2);
    QByteArray bytes = qtForm(written);

    DeviceSetting shorter = ethernetSetting();
    shorter.setSocketData(threePairs().mid(0, 2));
    shorter.setCurrentIPIndex(1);
    QByteArray shortBytes = qtForm(shorter);
    // Put index 2 into the stream of the two-pair setting.
    const int indexOffset = 4 + 4 + 2 * 8 + 5 * 4 + 4;
    // The offset comes to 48: type 4, string size 4, eight UTF-16 units 16, five numbers 20, link
    // 4. It fits both streams because both settings have the port name "ETHERNET"; another name
    // would move it.
    shortBytes.replace(indexOffset, 4, bytes.mid(indexOffset, 4));

    DeviceSetting read = ethernetSetting();
    // Three pairs at the start make index 2 valid for the old list but not for the two pairs read.
    // The index must be checked against the new list, and the old index 1 remains.
    read.setSocketData(threePairs());
    read.setCurrentIPIndex(1);
    readQtForm(shortBytes, read);
    EXPECT_EQ(read.socketList().size(), 2);
    EXPECT_EQ(read.currentIPIndex(), 1);
}

TEST(DeviceSetting, TruncatedStreamStopsReadingPairs)
{
    DeviceSetting written = ethernetSetting();
    written.setSocketData(threePairs());
    QByteArray bytes = qtForm(written);
    // Claim two billion pairs: reading must stop where the data ends.
    const int countOffset = 4 + 4 + 2 * 8 + 5 * 4 + 4 + 4;
    // The count lies at offset 52, right after the index, and becomes 2147483647 while the data
    // still holds three pairs. The reader must keep those three, add no half-read fourth and not
    // rely on the count for memory.
    bytes.replace(countOffset, 4, QByteArray::fromHex("7fffffff"));

    DeviceSetting read = ethernetSetting();
    // Opened here instead of through readQtForm(), as the status is checked afterwards.
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_8);
    stream >> read;
    EXPECT_EQ(stream.status(), QDataStream::ReadPastEnd);
    EXPECT_EQ(read.socketList(), written.socketList());
}

TEST(DeviceSetting, DumpLine)
{
    DeviceSetting setting(DEVICE_TCP, QStringLiteral("ETHERNET"), 9600, 8, 0, 2);
    setting.linkId = 3;
    setting.setSocketData({{QStringLiteral("127.0.0.1"), QStringLiteral("502")}});
    // Created after the setting is filled, just before dump(), so that the captured lines are
    // those of dump() alone.
    MessageCapture capture;
    setting.dump();
    EXPECT_EQ(capture.lines(),
              QStringList{QStringLiteral("type: 256 string: \"ETHERNET\" baudrate: 9600 databits: 8 stopbits: 0 "
                                         "parity: 2 linkID: 3 current ip: \"127.0.0.1\" current port: 502")});
}
