// The DMC50 driver through the serial channel against the scripted DMC50
// controllers (stations 1, 2 and 3 on one socat pty pair) and a compiled
// project of the fixture builder: the session polled in RN frames of 50,
// bits and stations, the write queue in WN frames of 25, the low-latency
// block, and a line that misbehaves: no wrong value comes in between and
// values resume. Frames are counted in the controllers' frame log.
#include "dmc50programfile.h"
#include "dmc50testing.h"
#include "driveryamatakedmc.h"
#include "drivertools.h"
#include "fixtureproject.h"
#include "kcsvloader.h"
#include "kcsvsaver.h"
#include "latenesses.h"
#include "serialdevicelink.h"
#include "tempappdir.h"
#include "waituntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

const QString controllers = QStringLiteral("yamatake/dmc50controller.py");

CommunicatorCommand dword(const QString &address, int length = 1)
{
    return driverCommand(address, CommunicatorCommand::DWordType, length);
}

struct Frame
{
    int station;
    QString command;
    QList<quint32> addresses;
    QList<quint32> values;
    qint64 atMs;
};

// One reading of a transfer's busy flag and progress, at the machine's time.
struct TransferSample
{
    qint64 atMs;
    qint64 busy;
    qint64 progress;
};

CommunicatorCommand transferTag(const char *address)
{
    return driverCommand(address, CommunicatorCommand::WordType);
}

class Dmc50Line : public ::testing::Test
{
protected:
    explicit Dmc50Line(const DriverSetting &station = DriverSetting(SerialDeviceLink::TimeoutMs, 0, 1, 0))
        : link(controllers, {QStringLiteral("--stations"), QStringLiteral("1,2,3")}, 38400, station)
        , m_retry(station.retry)
    {
    }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(link.start()); }

    // The project: a DMC50 link on the channel's port, default station 1
    // with the station setting's retries, a tag of each address.
    void build(const QStringList &addresses)
    {
        QJsonArray tags;
        for (int i = 0; i < addresses.size(); ++i)
            tags.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("t%1").arg(i + 1)}, {"link", 5},
                                    {"type", 6}, {"address", addresses.at(i)}});
        const int port = DevStrToHmiPort(link.channel.getDeviceSetting()->portName);
        const QJsonObject project{
            {"links", QJsonArray{QJsonObject{{"id", 5}, {"name", "DMC"}, {"port", port},
                                             {"driver", "yamatake_dmc_drv"}, {"model", "YamatakeDmc"}}}},
            {"nodes",
             QJsonArray{QJsonObject{{"id", 1}, {"link", 5}, {"station", 1}, {"default", 1}, {"retry", m_retry}}}},
            {"tags", tags},
        };
        QString error;
        ASSERT_TRUE(FixtureProject::build(project, app.path(), &error)) << qPrintable(error);
    }

    QByteArray read(const CommunicatorCommand &command) { return driver->read(&link.channel, command); }
    bool write(const CommunicatorCommand &command, const QByteArray &data)
    {
        return driver->write(&link.channel, command, data);
    }
    void onStation(int station) { link.useStation(0, station); }

    bool setRegisters(int station, quint32 first, const QList<int> &values)
    {
        return link.device.set(QStringLiteral("R@%1").arg(station), int(first), values);
    }
    quint32 registerValue(int station, quint32 address)
    {
        return quint32(link.device.get(QStringLiteral("R@%1").arg(station), int(address), 1).value(0, -1));
    }
    QList<Frame> frames(const QString &command = QString())
    {
        QList<Frame> found;
        const QJsonArray log = link.device.control({{"op", "frames"}}).value(QStringLiteral("frames")).toArray();
        for (const QJsonValue &value : log) {
            const QJsonObject frame = value.toObject();
            if (!command.isEmpty() && frame.value(QStringLiteral("command")).toString() != command)
                continue;
            Frame f{frame.value(QStringLiteral("station")).toInt(), frame.value(QStringLiteral("command")).toString(),
                    {}, {}, qint64(frame.value(QStringLiteral("at_ms")).toDouble())};
            for (const QJsonValue &address : frame.value(QStringLiteral("addresses")).toArray())
                f.addresses.append(quint32(address.toDouble()));
            for (const QJsonValue &v : frame.value(QStringLiteral("values")).toArray())
                f.values.append(quint32(v.toDouble()));
            found.append(f);
        }
        return found;
    }

    bool setTransferTag(const char *address, int value)
    {
        return write(transferTag(address), le32({quint32(value)}).left(2));
    }
    qint64 transferTagValue(const char *address)
    {
        const QByteArray bytes = read(transferTag(address));
        return bytes.size() == 2 ? qint64(quint8(bytes.at(0)) | quint8(bytes.at(1)) << 8) : -1;
    }
    // Starts the job of `enable` and samples its flag and progress every
    // 20 ms until the flag has dropped.
    QList<TransferSample> runTransfer(const char *enable, const char *progress)
    {
        QList<TransferSample> samples;
        QElapsedTimer elapsed;
        elapsed.start();
        if (!setTransferTag(enable, 1))
            return samples;
        startCallMs = elapsed.elapsed();
        while (elapsed.elapsed() < 30000) {
            samples.append({elapsed.elapsed(), transferTagValue(enable), transferTagValue(progress)});
            if (samples.last().busy == 0)
                break;
            QThread::msleep(20);
        }
        return samples;
    }
    // How long the progress read 100, and the first reading after the flag
    // dropped.
    static qint64 shownFullMs(const QList<TransferSample> &samples)
    {
        qint64 first = -1;
        qint64 last = -1;
        for (const TransferSample &sample : samples) {
            if (sample.progress == 100) {
                if (first < 0)
                    first = sample.atMs;
                last = sample.atMs;
            }
        }
        return first < 0 ? -1 : last - first;
    }

    // How long the last start request held the calling thread.
    qint64 startCallMs = -1;
    TempAppDir app;
    SerialDeviceLink link;
    const int m_retry;
    std::unique_ptr<DriverYamatakeDmc> driver = std::make_unique<DriverYamatakeDmc>();
};

// `count` PA-form registers from 0x00101000 on.
QStringList paRun(int count)
{
    QStringList addresses;
    for (int i = 0; i < count; ++i)
        addresses.append(QStringLiteral("PA001%1").arg(0x1000 + i, 4, 16, QLatin1Char('0')).toUpper());
    return addresses;
}

} // namespace

TEST_F(Dmc50Line, TheSessionIsPolledInFramesOf50AndItsRegistersReadInEitherCase)
{
    link.waitForEveryAnswer();
    build(paRun(120) + QStringList{"3-PA0011000"});
    QList<int> values;
    for (int i = 0; i < 120; ++i)
        values.append(0x10000 * (i + 1) + i);
    ASSERT_TRUE(setRegisters(1, 0x00101000, values));
    ASSERT_TRUE(setRegisters(3, 0x00101000, {333}));
    driver->setSessionCommand({dword("PA0011000", 120)});

    // The first call starts the polling; the queue's size waits for nothing.
    ASSERT_EQ(read(wordCommand("WRITE_QUE_SIZE")), QByteArray(2, '\0')) << qPrintable(driver->getLastError());
    ASSERT_TRUE(waitUntil([this] { return frames("RN").size() >= 3; }));
    const QList<Frame> polls = frames("RN");
    const int sizes[] = {50, 50, 20};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(polls.at(i).station, 1) << i;
        ASSERT_EQ(polls.at(i).addresses.size(), sizes[i]) << i;
        EXPECT_EQ(polls.at(i).addresses.first(), 0x00101000u + quint32(50 * i)) << i;
    }
    EXPECT_EQ(read(dword("PA0011077")), le32({quint32(values.at(0x77))}));
    EXPECT_EQ(read(dword("pa0011001")), le32({quint32(values.at(1))}));
    EXPECT_EQ(read(wordCommand("PA0011002")), le32({quint32(values.at(2))}).left(2));

    // 3-PA0011000 makes the register valid for station 3 alone.
    onStation(3);
    EXPECT_EQ(read(dword("PA0011000")), le32({333}));
    onStation(2);
    EXPECT_TRUE(read(dword("PA0011000")).isEmpty());
}

TEST_F(Dmc50Line, BitsAreReadAndWrittenInTheirRegisters)
{
    link.waitForEveryAnswer();
    build({"NA1A00", "NA1A01"});
    ASSERT_TRUE(setRegisters(1, 0x1A00, {0x7FFFFFFF, 0x00F0000F}));
    // NA1A00.35 is bit 3 of register 0x1A01.
    EXPECT_EQ(read(bitCommand("NA1A00.35")), QByteArray("\x01", 1)) << qPrintable(driver->getLastError());
    EXPECT_EQ(read(bitCommand("NA1A00.31")), QByteArray("\x00", 1));
    ASSERT_TRUE(write(bitCommand("NA1A00.35"), QByteArray("\x00", 1))) << qPrintable(driver->getLastError());
    ASSERT_TRUE(waitUntil([this] { return registerValue(1, 0x1A01) == 0x00F00007u; }));
    EXPECT_EQ(registerValue(1, 0x1A00), 0x7FFFFFFFu);
    ASSERT_TRUE(write(bitCommand("NA1A00.40"), QByteArray("\x01", 1)));
    ASSERT_TRUE(waitUntil([this] { return registerValue(1, 0x1A01) == 0x00F00107u; }));
}

TEST_F(Dmc50Line, QueuedPairsGoOutAs25And5ThenTheOtherStationsThree)
{
    link.waitForEveryAnswer();
    QStringList addresses = paRun(30);
    for (const QString &address : paRun(3))
        addresses.append(QStringLiteral("2-") + address);
    build(addresses);
    QByteArray thirty;
    for (quint32 i = 0; i < 30; ++i)
        thirty += le32({1000 + i});
    ASSERT_TRUE(write(dword("PA0011000", 30), thirty)) << qPrintable(driver->getLastError());
    onStation(2);
    ASSERT_TRUE(write(dword("PA0011000", 3), le32({7, 8, 9})));

    ASSERT_TRUE(waitUntil([this] { return frames("WN").size() >= 3; }));
    const QList<Frame> writes = frames("WN");
    ASSERT_EQ(writes.size(), 3);
    EXPECT_EQ(writes.at(0).station, 1);
    EXPECT_EQ(writes.at(0).addresses.size(), 25);
    EXPECT_EQ(writes.at(1).station, 1);
    EXPECT_EQ(writes.at(1).addresses.size(), 5);
    EXPECT_EQ(writes.at(1).values.last(), 1029u);
    EXPECT_EQ(writes.at(2).station, 2);
    EXPECT_EQ(writes.at(2).values, (QList<quint32>{7, 8, 9}));
    EXPECT_EQ(registerValue(1, 0x0010101D), 1029u);
    EXPECT_EQ(registerValue(2, 0x00101002), 9u);
    // Frames keep at least 10 ms apart.
    EXPECT_GE(writes.at(1).atMs - writes.at(0).atMs, 10);
}

TEST_F(Dmc50Line, AMisbehavingControllerFailsTheReadsWithItsTextAndValuesResume)
{
    build({"PA0011000"});
    ASSERT_TRUE(setRegisters(1, 0x00101000, {0x01020304}));
    driver->setSessionCommand({dword("PA0011000")});
    ASSERT_TRUE(link.readsResume(*driver, dword("PA0011000"), le32({0x01020304})));
    const ExpectedFault cases[] = {
        {"ignore", {}, "DMC50 no response"},
        {"bad_sum", {}, "checksum error"},
        {"end_code", {{"code", "05"}}, "end code 05H"},
        {"other_station", {}, "invalid station id from DMC50"},
        {"short_data", {}, "read: packet loss"},
        {"extra_data", {}, "read: packet loss"},
        {"short", {}, "read: packet loss"},
    };
    for (const auto &c : cases) {
        QJsonObject parameters = c.parameters;
        parameters.insert(QStringLiteral("on"), QStringLiteral("RN"));
        ASSERT_TRUE(link.device.fault(QLatin1String(c.mode), 1000000, parameters)) << c.mode;
        // A new session empties the cache: nothing from before is served.
        driver->setSessionCommand({dword("PA0011000")});
        const QString text = QStringLiteral("read station id#1 start address 00101000:") + QLatin1String(c.error);
        ASSERT_TRUE(waitUntil([&] { return read(dword("PA0011000")).isEmpty() && driver->getLastError() == text; }))
            << c.mode << ": " << qPrintable(driver->getLastError());
        // An end code refuses the register; the controller answered.
        EXPECT_EQ(driver->lastErrorKind() == DriverInterface::ErrorKind::AddressRefused,
                  QLatin1String(c.mode) == QLatin1String("end_code"))
            << c.mode;
        // The value changes while the controller misbehaves: the first one
        // read afterwards is the new one.
        const quint32 next = 0x05060700u + quint32(&c - cases);
        ASSERT_TRUE(setRegisters(1, 0x00101000, {int(next)}));
        ASSERT_TRUE(link.device.clearFaults());
        ASSERT_TRUE(link.readsResume(*driver, dword("PA0011000"), le32({next}))) << c.mode;
    }
    // Lower-case checksum digits are taken.
    ASSERT_TRUE(link.device.fault(QStringLiteral("lower_sum"), 1000000, {{"on", "RN"}}));
    ASSERT_TRUE(setRegisters(1, 0x00101000, {0x0A0B0C0D}));
    EXPECT_TRUE(waitUntil([this] { return read(dword("PA0011000")) == le32({0x0A0B0C0D}); }));
    EXPECT_FALSE(driver->hasError()) << qPrintable(driver->getLastError());
}

TEST_F(Dmc50Line, WhileTheControllerIsAwayWritesAreRefusedAndTakenAgainOnceItAnswers)
{
    build({"PA0011000", "NA1A00"});
    driver->setSessionCommand({dword("PA0011000")});
    ASSERT_TRUE(link.readsResume(*driver, dword("PA0011000"), le32({0})));
    ASSERT_TRUE(link.device.control({{"op", "away"}}).value(QStringLiteral("ok")).toBool());
    const QString silence = QStringLiteral("read station id#1 start address 00101000:DMC50 no response");
    ASSERT_TRUE(waitUntil([&] { return read(dword("PA0011000")).isEmpty() && driver->getLastError() == silence; }));
    EXPECT_FALSE(write(dword("NA1A00"), le32({55})));
    EXPECT_EQ(driver->getLastError(), silence);
    ASSERT_TRUE(link.device.control({{"op", "away"}, {"ms", 0}}).value(QStringLiteral("ok")).toBool());
    ASSERT_TRUE(waitUntil([this] { return !read(dword("PA0011000")).isEmpty(); }));
    ASSERT_TRUE(write(dword("NA1A00"), le32({55})));
    ASSERT_TRUE(waitUntil([this] { return registerValue(1, 0x1A00) == 55u; }));
}

// Each station has its own error: with station 1 switched off, station 2
// is still polled, its values follow the controller's and its writes land,
// while a read or write of station 1 fails at once with station 1's text.
// Station 1 is asked once a poll, without retries.
TEST_F(Dmc50Line, AStationSwitchedOffLeavesTheOtherStationsValuesAndWrites)
{
    build({"PA0011000", "2-PA0011000", "2-NA1A00"});
    ASSERT_TRUE(setRegisters(2, 0x00101000, {21}));
    driver->setSessionCommand({dword("PA0011000"), dword("2-PA0011000")});
    onStation(2);
    ASSERT_TRUE(link.readsResume(*driver, dword("PA0011000"), le32({21})));
    ASSERT_TRUE(link.device.control({{"op", "away"}, {"station", 1}}).value(QStringLiteral("ok")).toBool());

    onStation(1);
    const QString silence = QStringLiteral("read station id#1 start address 00101000:DMC50 no response");
    ASSERT_TRUE(waitUntil([&] { return read(dword("PA0011000")).isEmpty() && driver->getLastError() == silence; }));
    QElapsedTimer failed;
    failed.start();
    EXPECT_TRUE(read(dword("PA0011000")).isEmpty());
    EXPECT_LT(failed.elapsed(), 100);
    EXPECT_FALSE(write(dword("PA0011000"), le32({5})));
    EXPECT_EQ(driver->getLastError(), silence);

    onStation(2);
    const int framesBefore = frames("RN").size();
    ASSERT_TRUE(setRegisters(2, 0x00101000, {22}));
    ASSERT_TRUE(waitUntil([this] { return read(dword("PA0011000")) == le32({22}); }))
        << qPrintable(driver->getLastError());
    ASSERT_TRUE(write(dword("NA1A00"), le32({77}))) << qPrintable(driver->getLastError());
    ASSERT_TRUE(waitUntil([this] { return registerValue(2, 0x1A00) == 77u; }));
    EXPECT_EQ(registerValue(1, 0x00101000), 0u);
    // Between two polls of station 2, one request to station 1.
    const QList<Frame> polled = frames("RN").mid(framesBefore);
    int inARow = 0;
    for (const Frame &frame : polled) {
        inARow = frame.station == 1 ? inARow + 1 : 0;
        EXPECT_LE(inARow, 1);
    }
}

// The controller refuses one register (end code 05): its read is refused
// with the controller's text, and the registers polled with it, and the
// other station's, keep coming.
TEST_F(Dmc50Line, ARegisterTheControllerRefusesFailsAloneBesideItsNeighbours)
{
    build({"PA0011000", "PA0011001", "PA0011002", "2-PA0011000"});
    ASSERT_TRUE(setRegisters(1, 0x00101000, {10, 11, 12}));
    ASSERT_TRUE(setRegisters(2, 0x00101000, {20}));
    ASSERT_TRUE(link.device.fault(QStringLiteral("end_code"), 1000000,
                                  {{"on", "RN"}, {"code", "05"}, {"to", 1}, {"address", 0x00101001}}));
    driver->setSessionCommand({dword("PA0011000", 3), dword("2-PA0011000")});
    ASSERT_TRUE(link.readsResume(*driver, dword("PA0011000"), le32({10})));
    ASSERT_TRUE(link.readsResume(*driver, dword("PA0011002"), le32({12})));
    EXPECT_TRUE(read(dword("PA0011001")).isEmpty());
    EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(driver->getLastError(), QStringLiteral("read station id#1 start address 00101001:end code 05H"));
    // A read that covers the refused register is refused whole.
    EXPECT_TRUE(read(dword("PA0011000", 3)).isEmpty());
    EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    onStation(2);
    EXPECT_TRUE(link.readsResume(*driver, dword("PA0011000"), le32({20})));

    // Once the controller takes it again, it is read again. The new value
    // is set first: the driver's own poll may read the register as soon as
    // the refusal ends.
    onStation(1);
    ASSERT_TRUE(setRegisters(1, 0x00101001, {111}));
    ASSERT_TRUE(link.device.clearFaults());
    EXPECT_TRUE(link.readsResume(*driver, dword("PA0011001"), le32({111})));
}

// A register the controller never answers, amid the run of its
// neighbours and beside another station: it fails alone with the silence's
// text once the halves have parted it from them, while they and the other
// station are read and the controller takes its writes; once answered, it
// is read again.
TEST_F(Dmc50Line, ARegisterTheControllerLeavesUnansweredFailsAloneBesideItsNeighbours)
{
    build({"PA0011000", "PA0011001", "PA0011002", "PA0011003", "NA1A00", "2-PA0011000"});
    ASSERT_TRUE(setRegisters(1, 0x00101000, {10, 11, 12, 13}));
    ASSERT_TRUE(setRegisters(2, 0x00101000, {20}));
    ASSERT_TRUE(
        link.device.fault(QStringLiteral("ignore"), 1000000, {{"on", "RN"}, {"to", 1}, {"address", 0x00101001}}));
    driver->setSessionCommand({dword("PA0011000", 4), dword("2-PA0011000")});
    ASSERT_TRUE(link.readsResume(*driver, dword("PA0011000"), le32({10})));
    ASSERT_TRUE(link.readsResume(*driver, dword("PA0011002"), le32({12})));
    ASSERT_TRUE(link.readsResume(*driver, dword("PA0011003"), le32({13})));
    ASSERT_TRUE(waitUntil([this] {
        return read(dword("PA0011001")).isEmpty()
            && driver->getLastError() == QLatin1String("read station id#1 start address 00101001:DMC50 no response");
    })) << qPrintable(driver->getLastError());
    EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure);
    EXPECT_TRUE(write(dword("NA1A00"), le32({77}))) << qPrintable(driver->getLastError());
    EXPECT_EQ(registerValue(1, 0x1A00), 77u);
    // Its neighbours follow the controller.
    ASSERT_TRUE(setRegisters(1, 0x00101003, {130}));
    EXPECT_TRUE(waitUntil([this] { return read(dword("PA0011003")) == le32({130}); }));
    onStation(2);
    EXPECT_TRUE(link.readsResume(*driver, dword("PA0011000"), le32({20})));

    onStation(1);
    ASSERT_TRUE(link.device.clearFaults());
    EXPECT_TRUE(link.readsResume(*driver, dword("PA0011001"), le32({11})));
}

class Dmc50SlowLine : public Dmc50Line
{
protected:
    Dmc50SlowLine()
        : Dmc50Line(DriverSetting(3000, 2, 1, 0))
    {
    }
};

// A controller that never answered gets no retries: the caller learns of
// its silence after one time-out. The next request waits until the line
// has been quiet for a time-out, so that a reply coming late is never read
// as the next one.
TEST_F(Dmc50SlowLine, ASilentControllerIsAskedOnceAndTheCallerGivesUpAfterOneTimeOut)
{
    build({"PA0011000", "NA1A00"});
    ASSERT_TRUE(link.device.fault(QStringLiteral("ignore"), 1000000, {{"on", "RN"}}));
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(read(dword("NA1A00")).isEmpty());
    EXPECT_GE(waited.elapsed(), 3000);
    EXPECT_LT(waited.elapsed(), 4500);
    EXPECT_TRUE(driver->getLastError().endsWith(QLatin1String("DMC50 no response")))
        << qPrintable(driver->getLastError());
    EXPECT_EQ(frames("RN").size(), 1);
    EXPECT_TRUE(read(dword("NA1A00")).isEmpty());
    const QList<Frame> asked = frames("RN");
    ASSERT_EQ(asked.size(), 2);
    for (const Frame &frame : asked)
        EXPECT_EQ(frame.addresses, QList<quint32>{0x1A00});
    EXPECT_GE(asked.at(1).atMs - asked.at(0).atMs, 2 * 3000 - 100);
}

class Dmc50SecondLine : public Dmc50Line
{
protected:
    Dmc50SecondLine()
        : Dmc50Line(DriverSetting(1000, 0, 1, 0))
    {
    }
};

// A reply counts only from the station asked, so the frame to the next
// station goes out once the silent one's time-out is over, without the
// quiet time a late reply of the same station would need; a frame to the
// silent station again waits for it.
TEST_F(Dmc50SecondLine, AFrameToAnotherStationDoesNotWaitForTheSilentOnesQuietTime)
{
    build({"PA0011000", "2-PA0011000"});
    ASSERT_TRUE(link.device.control({{"op", "away"}, {"station", 1}}).value(QStringLiteral("ok")).toBool());
    driver->setSessionCommand({dword("PA0011000"), dword("2-PA0011000")});
    onStation(2);
    ASSERT_TRUE(link.readsResume(*driver, dword("PA0011000"), le32({0})));
    ASSERT_TRUE(waitUntil([this] { return frames("RN").size() >= 6; }, 20000));
    const QList<Frame> asked = frames("RN");
    for (int i = 1; i < asked.size(); ++i) {
        const qint64 gap = asked.at(i).atMs - asked.at(i - 1).atMs;
        if (asked.at(i - 1).station == 1 && asked.at(i).station == 2) {
            EXPECT_LT(gap, 1700) << i;
        }
        if (asked.at(i - 1).station == 1 && asked.at(i).station == 1) {
            EXPECT_GE(gap, 2 * 1000 - 100) << i;
        }
    }
}

// A controller whose replies come 3, 4.5 or 6 time-outs after their
// requests (held by the line relay between it and the channel): they name
// the station and the count of values but not the registers, so the late
// reply of one run of registers has the shape of the answer to another run
// as long (the runs left unanswered are asked in halves). However long it
// goes on, no register shows another's value; once the replies come in
// time, each shows its own.
class Dmc50LateLine : public Dmc50Line, public ::testing::WithParamInterface<double>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(relay.startSerial()) << qPrintable(relay.lastError());
        ASSERT_NO_FATAL_FAILURE(link.startThrough(relay));
    }

    LineRelay relay;
};

TEST_P(Dmc50LateLine, ALateReplyNeverShowsAsAnotherRegistersValue)
{
    constexpr int registers = 8;
    constexpr qint64 watchedMs = 12000;
    const QStringList addresses = paRun(registers);
    build(addresses);
    QList<int> values;
    for (int i = 0; i < registers; ++i)
        values.append(0x0A000000 + 0x10101 * (i + 1));
    ASSERT_TRUE(setRegisters(1, 0x00101000, values));
    LineRelay::Shape late;
    late.count = -1;
    late.delayMs = qRound(GetParam() * SerialDeviceLink::TimeoutMs);
    ASSERT_TRUE(relay.shape(late));
    driver->setSessionCommand({dword("PA0011000", registers)});

    int wrong = 0;
    QElapsedTimer watched;
    watched.start();
    while (!watched.hasExpired(watchedMs)) {
        for (int i = 0; i < registers; ++i) {
            const QByteArray value = read(dword(addresses.at(i)));
            if (!driver->hasError() && !value.isEmpty() && value != le32({quint32(values.at(i))})) {
                ADD_FAILURE() << qPrintable(addresses.at(i)) << " showed " << value.toHex().constData();
                ++wrong;
            }
        }
        QThread::msleep(20);
    }
    EXPECT_EQ(wrong, 0);
    // Runs of one length but other registers were asked: a late reply of
    // one could have passed for the other's answer.
    QMap<int, QSet<quint32>> firstOfRunsOfLength;
    for (const Frame &frame : frames("RN"))
        firstOfRunsOfLength[frame.addresses.size()].insert(frame.addresses.value(0));
    EXPECT_TRUE(std::any_of(firstOfRunsOfLength.cbegin(), firstOfRunsOfLength.cend(),
                            [](const QSet<quint32> &firsts) { return firsts.size() > 1; }));

    ASSERT_TRUE(relay.clear());
    for (int i = 0; i < registers; ++i)
        EXPECT_TRUE(link.readsResume(*driver, dword(addresses.at(i)), le32({quint32(values.at(i))})))
            << qPrintable(addresses.at(i)) << ": " << qPrintable(driver->getLastError());
}

INSTANTIATE_TEST_SUITE_P(Latenesses, Dmc50LateLine, ::testing::Values(3.0, 4.5, 6.0),
                         [](const ::testing::TestParamInfo<double> &info) { return latenessName(info.param); });

class Dmc50LowLatencyLine : public Dmc50Line
{
protected:
    // The low-latency periods at a hundred times the speed; the line's
    // own time-outs stay real.
    ScaledClock clock{100};
    // A frame that leaves late on a busy machine shortens the gap after it
    // by as much, though the driver kept its period.
    static constexpr qint64 LateFrameMs = 100;

    QList<qint64> blocks(int station)
    {
        QList<qint64> times;
        for (const Frame &frame : frames("WN")) {
            if (frame.station == station && frame.addresses == QList<quint32>{0x2012, 0x2013, 0x2014, 0x2015})
                times.append(frame.atMs);
        }
        return times;
    }
};

TEST_F(Dmc50LowLatencyLine, TwoStationsGetTheBlockUntilTheyConfirmItAndAgainAfter540s)
{
    build({"PA0011000", "LOWLATENCY", "2-LOWLATENCY", "2-PA0011000"});
    ASSERT_TRUE(setRegisters(1, 0x2016, {199}));
    ASSERT_TRUE(setRegisters(2, 0x2016, {199}));
    driver->setSessionCommand({dword("PA0011000")});
    ASSERT_EQ(read(wordCommand("WRITE_QUE_SIZE")), QByteArray(2, '\0')) << qPrintable(driver->getLastError());

    ASSERT_TRUE(waitUntil([this] { return blocks(1).size() >= 3 && blocks(2).size() >= 3; }, 10000));
    const QList<Frame> first = frames();
    ASSERT_GE(first.size(), 3);
    EXPECT_EQ(first.at(0).command, QStringLiteral("WN"));
    EXPECT_EQ(first.at(0).values, (QList<quint32>{1, 5, 200, 5}));
    EXPECT_EQ(first.at(1).command, QStringLiteral("WN"));
    EXPECT_EQ(first.at(1).station, 2);
    EXPECT_EQ(first.at(2).command, QStringLiteral("RN"));
    const QList<qint64> resent = blocks(1);
    // 30 s of the driver's clock are 300 ms of the line's.
    EXPECT_GE(resent.at(1) - resent.at(0), 300 - LateFrameMs);
    EXPECT_GE(resent.at(2) - resent.at(1), 300 - LateFrameMs);
    EXPECT_EQ(registerValue(2, 0x2014), 200u);

    ASSERT_TRUE(setRegisters(1, 0x2016, {200}));
    ASSERT_TRUE(setRegisters(2, 0x2016, {200}));
    const int sent = blocks(1).size();
    ASSERT_TRUE(waitUntil([&] { return blocks(1).size() >= sent + 2; }, 20000));
    const QList<qint64> times = blocks(1);
    // Confirmed: the next block comes with the renewal, 540 s on.
    EXPECT_GE(times.at(sent + 1) - times.at(sent), 5400 - LateFrameMs);
    bool checked = false;
    for (const Frame &frame : frames("RN"))
        checked = checked || (frame.addresses == QList<quint32>{0x2016} && frame.atMs > times.at(sent));
    EXPECT_TRUE(checked);
}

// A program file of three steps goes into the step registers in WN frames
// of 25 pairs; the progress shows 100 for the closing 2 s, and the busy
// flag drops with it.
TEST_F(Dmc50Line, AProgramFileIsWrittenIntoTheStepRegisters)
{
    build(programRegisters({1, 2, 3}));
    QList<QStringList> rows{Dmc50ProgramFile::header()};
    for (int s = 1; s <= 4; ++s) {
        QStringList row{Dmc50ProgramFile::stepLabel(s)};
        for (int i = 0; i < 24; ++i)
            row.append(QString::number(quint32(s) << 28 | quint32(i)));
        rows.append(row);
    }
    KCSVSaver saver;
    ASSERT_TRUE(saver.saveFile(rows, QDir(app.path()).filePath(QStringLiteral("PROG_12_oven.txt"))));
    ASSERT_TRUE(setTransferTag("VVT_PROG_ID0", 12)) << qPrintable(driver->getLastError());
    ASSERT_TRUE(setTransferTag("VVT_PROG_COUNT0", 3));

    const QList<TransferSample> samples = runTransfer("VVT_ENABLE0", "VVT_PROGRESS0");
    ASSERT_FALSE(samples.isEmpty());
    // The job's opening pause of 500 ms is the worker's, not the caller's.
    EXPECT_LT(startCallMs, 250);
    ASSERT_EQ(samples.last().busy, 0);
    EXPECT_EQ(samples.last().progress, 0);
    EXPECT_EQ(samples.first().busy, 1);
    const qint64 shown = shownFullMs(samples);
    EXPECT_GE(shown, 1800);
    EXPECT_LE(shown, 2600);
    // 100 shows until the flag drops: the reading before the drop is 100.
    ASSERT_GE(samples.size(), 2);
    EXPECT_EQ(samples.at(samples.size() - 2).progress, 100);
    EXPECT_EQ(transferTagValue("VVT_ERROR0"), 0);

    const QList<Frame> writes = frames("WN");
    // Each step's write goes in a frame of its own.
    ASSERT_EQ(writes.size(), 3);
    for (const Frame &write : writes)
        EXPECT_EQ(write.addresses.size(), 24);
    for (int s = 1; s <= 3; ++s) {
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(registerValue(1, quint32(0x1000 + 0x20 * (s - 1) + i)), quint32(s) << 28 | quint32(i));
    }
    EXPECT_EQ(registerValue(1, 0x1060), 0u);
    EXPECT_FALSE(QFile::exists(QDir(app.path()).filePath(QStringLiteral("WRITE_PROG_12_ERROR.txt"))));
}

// The steps read from the controller are saved as PROG_<n>.txt; the
// progress reads 100 and the busy flag 1 for 2 s after the last step.
TEST_F(Dmc50Line, AProgramIsReadIntoItsFile)
{
    build(programRegisters({1, 2, 3}));
    QList<int> values;
    for (int i = 0; i < 24; ++i)
        values.append(0x7F000000 + i);
    ASSERT_TRUE(setRegisters(1, 0x1020, values));
    ASSERT_TRUE(setRegisters(1, 0x1040, {-1}));
    ASSERT_TRUE(setTransferTag("VVT_PROG_ID0", 9)) << qPrintable(driver->getLastError());
    ASSERT_TRUE(setTransferTag("VVT_PROG_COUNT0", 3));

    const QList<TransferSample> samples = runTransfer("VVT_ENABLE1", "VVT_PROGRESS1");
    ASSERT_FALSE(samples.isEmpty());
    ASSERT_EQ(samples.last().busy, 0);
    EXPECT_EQ(samples.last().progress, 0);
    const qint64 shown = shownFullMs(samples);
    EXPECT_GE(shown, 1800);
    EXPECT_LE(shown, 2600);
    EXPECT_EQ(transferTagValue("VVT_ERROR1"), 0);

    KCSVLoader loader;
    ASSERT_TRUE(loader.openFile(QDir(app.path()).filePath(QStringLiteral("PROG_9.txt"))));
    const QList<QStringList> rows = loader.fileContent();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0), Dmc50ProgramFile::header());
    EXPECT_EQ(rows.at(1), QStringList{Dmc50ProgramFile::stepLabel(1)} + QVector<QString>(24, "0").toList());
    EXPECT_EQ(rows.at(2).at(0), QStringLiteral("程序2"));
    EXPECT_EQ(rows.at(2).at(1), QString::number(0x7F000000));
    EXPECT_EQ(rows.at(2).at(24), QString::number(0x7F000000 + 23));
    EXPECT_EQ(rows.at(3).at(1), QStringLiteral("4294967295"));
    // Each step in one RN frame of its 24 registers.
    int stepReads = 0;
    for (const Frame &frame : frames("RN"))
        stepReads += frame.addresses.size() == 24 && frame.addresses.first() % 0x20 == 0 ? 1 : 0;
    EXPECT_EQ(stepReads, 3);
}
