// The ZUD-Oviv driver the runtime carries built in, reached by link control
// by name with no plug-in file in the drivers folder, talking to the
// scripted fake device over TCP.
#include "builtindrivers.h"
#include "communicator.h"
#include "communicatorcontroller.h"
#include "communicatorstatus.h"
#include "controllertesting.h"
#include "devicesetting.h"
#include "drivercommand.h"
#include "driverinterface.h"
#include "driverlibrary.h"
#include "driverplugin.h"
#include "driverplugintesting.h"
#include "driversetting.h"
#include "interface.h"
#include "polltesting.h"
#include "recipemacrosource.h"
#include "waituntil.h"
#include "zudovivdevice.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Type = CommunicatorCommand::DataType;
constexpr Type Bit = CommunicatorCommand::BitType;
constexpr Type Byte = CommunicatorCommand::ByteType;
constexpr Type Word = CommunicatorCommand::WordType;

// Used in the project's tables and in the calls on the link alike; the two must agree or the
// lookups find nothing.
constexpr int LinkId = 7;
constexpr int Station = 1;

CommunicatorCommand command(const QString &address, Type type, int length)
{
    return driverCommand(address, type, length);
}

// Upper case with blanks between the bytes, the form in which the tables below write their frames.
QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// Recipe group 3 holds two recipes of two fields: port 2, then "ABC".
class ComPortRecipes : public RecipeMacroSource
{
public:
    // The source stays installed just as long as this object lives. The destructor installs null,
    // so that a later test cannot reach a destroyed object.
    ComPortRecipes() { install(this); }
    ~ComPortRecipes() override { install(nullptr); }

    int getRecipeItemNum(int group) override { return group == 3 ? 2 : 0; }
    int getRecipeFieldNum(int group) override { return group == 3 ? 2 : 0; }
    void getRecipeValue(int group, int firstRecipe, int, QList<QByteArray> &values, int, int, int) override
    {
        // Read one after the other the fields give 02 41 42 43. The frame expected for COMPORTCMD3
        // carries them as port 02, count 03 and the bytes 41 42 43. The index is not checked, so
        // firstRecipe must be 0 or 1.
        const QList<QByteArray> recipes[] = {{"\x02", "A"}, {"B", "C"}};
        if (group == 3)
            values = recipes[firstRecipe];
    }
};

// Link 7 on the ZUD-Oviv driver named `driver`, station 1 with a 300 ms
// time-out and no retries; its tags use DO bits 0, 1, 2 and 9 and DI bits
// 0 and 3. The link's socket points at the device.
QJsonObject ioProject(quint16 port, const QString &driver)
{
    QJsonArray tags;
    int id = 0;
    // The ids count from 1 in this order, so tag 1 is DO1, the tag the polling test shows and
    // writes.
    for (const char *address : {"DO1", "DO2", "DO3", "DO10", "DI1", "DI4"}) {
        ++id;
        tags.append(QJsonObject{{"id", id}, {"name", QStringLiteral("tag%1").arg(id)}, {"link", LinkId},
                                {"type", 0}, {"address", address}});
    }
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", LinkId}, {"name", "IO"}, {"port", 2000}, {"driver", driver},
                                         {"model", "ZUD-Oviv"}, {"interval", 10}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", LinkId}, {"station", Station}, {"default", 1},
                                         {"timeout", 300}, {"retry", 0}}}},
        {"tags", tags},
        {"settings", QJsonObject{{"link_ip_data", QStringLiteral("%1:127.0.0.1&%2$%").arg(LinkId).arg(port)}}},
    };
}

// The fixture runs one link against one fake device. The members are destroyed in reverse order,
// so the controller goes before the project and the device it works with.
class BuiltInZudOvivTest : public ::testing::Test
{
protected:
    // The device must listen first: build() writes its port number into the project.
    void SetUp() override
    {
        ASSERT_TRUE(device.start());
        build(QStringLiteral("ipp_link_drv"));
    }

    // With the default empty plug-in list no driver file is installed. A failed ASSERT leaves
    // build() alone, but as it runs from SetUp(), gtest then skips the test body, so the tests can
    // use link without checking it.
    void build(const QString &driver, const QStringList &plugins = {})
    {
        project = std::make_unique<ControllerProject>(ioProject(device.port(), driver), plugins);
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
        controller = std::make_unique<CommunicatorController>();
        controller->setSystemVariable(project->systemVariable());
        controller->initCommunicationDriver();
        // The controller hands out the interface; the tests also need the status and error texts
        // of the concrete class.
        link = dynamic_cast<Communicator *>(controller->getCommunicatorInterface(LinkId));
        ASSERT_NE(link, nullptr);
    }

    // The stop is requested first and then waited for, while the device and the project still
    // exist. Destroying them under a running poll thread would leave it with dangling objects.
    void TearDown() override
    {
        controller->stopCommunicatorReadingThreadAndCleanUp();
        controller->waitCommunicatorReadingThread();
    }

    // The frames the device has received since the last clearRequests(), oldest first.
    QStringList requests() const
    {
        QStringList frames;
        for (const QByteArray &frame : device.requests())
            frames.append(hex(frame));
        return frames;
    }

    // An empty array means that the read failed.
    QByteArray read(const QString &address, Type type, int length)
    {
        return link->read(command(address, type, length), true);
    }

    // Empty while the station is sound. An access refused alone does not appear here but in
    // link->refusedAddresses().
    QString stationError() const { return link->getErrorDescription(Station); }

    ZudOvivDevice device;
    std::unique_ptr<ControllerProject> project;
    std::unique_ptr<CommunicatorController> controller;
    // Borrowed: the link belongs to the controller and is destroyed with it.
    Communicator *link = nullptr;
};

} // namespace

TEST(BuiltInDrivers, TheRuntimeCarriesTheZudOvivDriver)
{
    EXPECT_TRUE(BuiltInDrivers::names().contains(QStringLiteral("ipp_link_drv")));
    // A name outside the table is answered with false and null, with no failure beyond that.
    EXPECT_FALSE(BuiltInDrivers::contains(QStringLiteral("mb_tcp_slave_drv")));
    EXPECT_EQ(BuiltInDrivers::create(QStringLiteral("mb_tcp_slave_drv")), nullptr);
    const std::unique_ptr<DriverInterface> first(BuiltInDrivers::create(QStringLiteral("ipp_link_drv")));
    const std::unique_ptr<DriverInterface> second(BuiltInDrivers::create(QStringLiteral("ipp_link_drv")));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two calls give two objects, and the caller deletes each, here through unique_ptr.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->name(), QStringLiteral("ZUD-Oviv"));
    EXPECT_EQ(first->vender(), QStringLiteral("Zevediduv"));
    // The name and the vendor are mere strings; the class name shows which implementation stands
    // behind the table entry.
    EXPECT_STREQ(first->getThisObject()->metaObject()->className(), "DriverIppLink");
}

TEST(BuiltInDrivers, AHostMayAddDriversThatComeBeforeLibraries)
{
    // An application folder with an empty drivers folder: the first create() must fail, so the
    // later success can come from nothing but add().
    TempAppDir app;
    app.mkpath("drivers");
    QString error;
    EXPECT_EQ(DriverLibrary::create(QStringLiteral("host_drv"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // The table takes a function that makes a driver, not a finished driver. Nothing in this test
    // takes the name out again.
    BuiltInDrivers::add(QStringLiteral("host_drv"), [] { return new ByteMapDriver; });
    const std::unique_ptr<DriverInterface> driver(DriverLibrary::create(QStringLiteral("host_drv")));
    ASSERT_NE(driver, nullptr);
    EXPECT_NE(qobject_cast<ByteMapDriver *>(driver->getThisObject()), nullptr);
    // Names stay exact: the built-in table is no way around the name check.
    EXPECT_EQ(DriverLibrary::create(QStringLiteral("../host_drv")), nullptr);
}

TEST_F(BuiltInZudOvivTest, LinkControlFindsItWithoutAPluginFile)
{
    // These two checks secure the premise: with a library in the folder, the rest would not show
    // where the driver came from.
    EXPECT_FALSE(QFile::exists(project->app().filePath("drivers/libipp_link_drv.so")));
    EXPECT_TRUE(QDir(project->app().filePath("drivers")).entryList(QDir::Files).isEmpty());
    ASSERT_EQ(controller->drivers().size(), 1);
    DriverInterface *driver = controller->drivers().first();
    EXPECT_EQ(driver->name(), QStringLiteral("ZUD-Oviv"));
    EXPECT_EQ(link->getLinkName(), QStringLiteral("IO"));
    // The device string follows from port 2000, which LinkTuple::portName() turns into this word.
    EXPECT_EQ(link->getDeviceString(), QStringLiteral("ETHERNET"));
    EXPECT_EQ(link->settingsInfo().driverName(), QStringLiteral("ipp_link_drv"));
}

TEST_F(BuiltInZudOvivTest, EveryReadKindThroughTheLink)
{
    // Addresses count from 1 and the device's points from 0. DO5 with length 3 thus covers points
    // 4 to 6; 4 and 6 are on, which gives binary 101, or 05.
    device.setDigitalOutput(4, true);
    device.setDigitalOutput(6, true);
    // DO1 as two bytes spans points 0 to 15, but the driver asks just for those that tags use: 0
    // to 2 and 9. Point 9 is bit 1 of the second byte, hence 00 02, and point 3 stays 0 although
    // it is on.
    device.setDigitalOutput(9, true);
    device.setDigitalOutput(3, true); // no tag uses DO bit 3
    // DI4 with two bits covers inputs 3 and 4 and gives 03. DI1 as a byte asks for inputs 0 and 3,
    // which have tags, so input 4 is missing from the result 08.
    device.setDigitalInput(3, true);
    device.setDigitalInput(4, true);
    device.setAnalogInput(1, 1, 0x21);
    device.setAnalogInput(1, 2, 0x22);
    // Words come back low byte first: 0x1234 is read as 34 12.
    device.setAnalogInput(0, 0, 0x1234);
    device.setAnalogInput(2, 2, 0x0102);
    device.setCurtain(1, 1);
    device.setCurtain(2, 2);
    device.setCurtain(3, 3);
    // Meter 2: 1.5, -2.25, 3, 4.002, 0 and 7.001, then 0A 0B 0C 0D.
    device.setMeter(2, QByteArray::fromHex("000101F4FFFEFF06000300000004000200000000000700010A0B0C0D"));

    const struct
    {
        const char *address;
        Type type;
        int length;
        // The frames expected, in order: station, two-byte length of the rest, code, arguments. 01
        // 00 03 01 04 03 has three bytes after the length and asks for three points from point 4.
        // An empty list means that the driver answers without asking the device.
        QStringList requests;
        // METER_CH2_3 gives A2 0F 00 00, low byte first 4002: the value 4.002 in thousandths, so
        // the last index counts from zero. Index 6 comes through as the raw bytes 0A 0B 0C 0D.
        const char *result;
    } cases[] = {
        {"DO5", Bit, 3, {"01 00 03 01 04 03"}, "05"},
        {"TOGDO5", Bit, 1, {"01 00 03 01 04 01"}, "01"},
        {"DI4", Bit, 2, {"01 00 03 02 03 02"}, "03"},
        {"DO1", Byte, 2, {"01 00 03 01 00 03", "01 00 03 01 09 01"}, "00 02"},
        {"DI1", Byte, 1, {"01 00 03 02 00 01", "01 00 03 02 03 01"}, "08"},
        {"AILOOP2", Byte, 2, {"01 00 04 05 01 01 02"}, "21 22"},
        {"AIAVG1", Word, 1, {"01 00 04 05 00 00 01"}, "34 12"},
        {"AIRAW3", Word, 1, {"01 00 04 05 02 02 01"}, "02 01"},
        {"DIMMER1", Byte, 2, {"01 00 04 05 01 01 02"}, "21 22"},
        {"CURTAIN2", Byte, 3, {"01 00 03 07 01 03"}, "01 02 03"},
        {"METER_CH2_3", Byte, 4, {"01 00 04 30 07 02 FF"}, "A2 0F 00 00"},
        {"METER_CH2_6", Byte, 4, {"01 00 04 30 07 02 FF"}, "0A 0B 0C 0D"},
        {"DIMMERVALUE1", Byte, 2, {}, "00 00"},
        {"BROADCASTEVENT1", Byte, 4, {}, "00 00 00 00"},
    };
    for (const auto &c : cases) {
        // The log is emptied for each case, so the comparison below sees the frames of this one
        // read, and a superfluous request fails it too.
        device.clearRequests();
        const QByteArray result = read(QString::fromLatin1(c.address), c.type, c.length);
        EXPECT_EQ(hex(result), QString::fromLatin1(c.result)) << c.address << " " << qPrintable(stationError());
        EXPECT_EQ(requests(), c.requests) << c.address;
        EXPECT_EQ(link->status(Station), CommunicatorStatus::Normal) << c.address;
    }
}

TEST_F(BuiltInZudOvivTest, EveryWriteKindThroughTheLink)
{
    // Must live through the loop below, as COMPORTCMD3 takes its bytes from these recipes.
    ComPortRecipes recipes;
    const struct
    {
        const char *address;
        Type type;
        int length;
        // The value as hex text. For the trigger addresses, such as SLAVERESET1 and COMPORTCMD3,
        // 00 is a write that succeeds and sends nothing.
        const char *data;
        // CURTAIN1 packs its values at two bits each, four to a byte: 1, 2, 3, 0 become 01 + 08 +
        // 30 = 39 hex, and the fifth value follows as 02. DIMMERVALUE3 sends whole words, so the
        // three bytes 11 22 33 are filled up with 00. BROADCASTEVENT1 sends its word high byte
        // first, 22 11.
        QStringList requests;
    } cases[] = {
        {"DO3", Bit, 3, "05", {"01 00 05 03 02 03 01 02"}},
        {"TOGDO5", Bit, 2, "01", {"01 00 03 04 04 02"}},
        {"TOGDO5", Bit, 2, "00", {}},
        {"DIMMERVALUE3", Byte, 3, "112233", {"01 00 08 06 02 02 04 11 22 33 00"}},
        {"LOOPCTRLOUT1", Byte, 3, "050607", {"01 00 07 06 00 03 03 05 06 07"}},
        {"CURTAIN1", Byte, 5, "0102030002", {"01 00 06 08 00 05 02 39 02"}},
        {"BROADCASTEVENT1", Byte, 2, "1122", {"01 00 05 09 00 00 22 11"}},
        {"SLAVERESET1", Bit, 1, "01", {"01 00 02 21 01"}},
        {"SLAVERESET1", Bit, 1, "00", {}},
        {"SLAVERESETTODEFAULT1", Bit, 1, "01", {"01 00 02 21 02"}},
        {"COMPORTCMD3", Bit, 1, "01", {"01 00 06 0C 02 03 41 42 43"}},
        {"COMPORTCMD3", Bit, 1, "00", {}},
    };
    for (const auto &c : cases) {
        device.clearRequests();
        EXPECT_TRUE(link->writeToDriver(command(QString::fromLatin1(c.address), c.type, c.length),
                                        QByteArray::fromHex(c.data)))
            << c.address << " " << qPrintable(stationError());
        EXPECT_EQ(requests(), c.requests) << c.address;
        EXPECT_EQ(link->status(Station), CommunicatorStatus::Normal) << c.address;
    }
    // Outputs 2 and 4 set by the write, then 4 and 5 toggled.
    const bool outputs[] = {false, false, true, false, false, true, false};
    for (int point = 0; point < 7; ++point)
        EXPECT_EQ(device.digitalOutput(point), outputs[point]) << point;
    // Curtains count from zero here: the second and the fifth value of the CURTAIN1 write were
    // both 2.
    EXPECT_EQ(device.curtain(1), 2);
    EXPECT_EQ(device.curtain(4), 2);

    // Inputs cannot be written; neither can a register kind by bits. The
    // driver refuses them unsent: each fails alone, the station stays sound
    // (it used to be put in error).
    const struct
    {
        const char *address;
        Type type;
        const char *error;
    } refused[] = {
        {"DI1", Bit, "write 1 bit(s) to 1-DI1> invalid address"},
        {"DIMMERVALUE1", Bit, "write 1 bit(s) to 1-DIMMERVALUE1> invalid address"},
        {"DO1", Word, "write 1 word(s) to 1-DO1> invalid address"},
    };
    for (const auto &r : refused) {
        device.clearRequests();
        EXPECT_FALSE(link->writeToDriver(command(QString::fromLatin1(r.address), r.type, 1), QByteArray("\x01")))
            << r.address;
        // A refusal must come before anything is sent; an unexpected frame here would mean that
        // the device was asked.
        EXPECT_TRUE(requests().isEmpty()) << r.address;
        // The text is searched, not compared as a whole, so entries of other addresses do not
        // matter. In "1-DI1" the station stands before the address.
        EXPECT_TRUE(link->refusedAddresses(Station).contains(QString::fromLatin1(r.error)))
            << qPrintable(link->refusedAddresses(Station));
        EXPECT_EQ(link->status(Station), CommunicatorStatus::Normal) << r.address;
    }
}

// An exception reply is the device's answer: its access fails alone with
// the code, the station stays Normal.
TEST_F(BuiltInZudOvivTest, ExceptionRepliesFailTheirAccessAloneWithTheirCode)
{
    // The replies are used up in order: the first answers the read, the second the write. After
    // them the device answers from its own state again, as the read at the end shows.
    device.script({ZudOvivDevice::Reply::exception(0x02), ZudOvivDevice::Reply::exception(0x0A)});
    EXPECT_TRUE(read(QStringLiteral("DO5"), Bit, 1).isEmpty());
    EXPECT_EQ(link->status(Station), CommunicatorStatus::Normal);
    EXPECT_TRUE(link->refusedAddresses(Station).contains(QStringLiteral("read 1 bit(s) from 1-DO5> exception code = 02H")))
        << qPrintable(link->refusedAddresses(Station));
    EXPECT_FALSE(link->writeToDriver(command(QStringLiteral("DO3"), Bit, 3), QByteArray("\x05")));
    EXPECT_TRUE(link->refusedAddresses(Station).contains(QStringLiteral("write 3 bit(s) to 1-DO3> exception code = 0AH")))
        << qPrintable(link->refusedAddresses(Station));
    // Two refusals in a row still leave the station without an error of its own.
    EXPECT_EQ(stationError(), QString());

    // The next answer ends the refusal.
    device.setDigitalOutput(4, true);
    EXPECT_EQ(hex(read(QStringLiteral("DO5"), Bit, 1)), QStringLiteral("01"));
    EXPECT_EQ(link->status(Station), CommunicatorStatus::Normal);
    EXPECT_FALSE(link->refusedAddresses(Station).contains(QStringLiteral("DO5:")));
}

// An exception is the device's answer, whatever its code: the access fails
// alone, once, whatever the station's retries, and the station answers.
TEST_F(BuiltInZudOvivTest, AnExceptionIsAskedOnceWhateverTheRetries)
{
    // The project sets no retries. With two allowed, a repeated request would show up in the
    // device's log.
    ASSERT_TRUE(controller->setRetryTimes(LinkId, Station, 2));
    device.setDigitalOutput(0, true);

    device.script({ZudOvivDevice::Reply::exception(0x03)});
    EXPECT_TRUE(read(QStringLiteral("DO1"), Byte, 1).isEmpty());
    // DO1 as one byte needs a single request, since its tagged points 0 to 2 are adjacent. A
    // second frame could therefore only be a retry.
    EXPECT_EQ(device.requests().size(), 1);
    EXPECT_EQ(link->status(Station), CommunicatorStatus::Normal);

    device.clearRequests();
    EXPECT_EQ(hex(read(QStringLiteral("DO1"), Bit, 1)), QStringLiteral("01"));
    EXPECT_EQ(requests(), (QStringList{"01 00 03 01 00 01"}));

    // Writes alike, on the access's one connection: one the device closed
    // is not opened again within the access.
    device.clearRequests();
    device.script({ZudOvivDevice::Reply::exception(0x04)});
    EXPECT_FALSE(link->writeToDriver(command(QStringLiteral("SLAVERESET1"), Bit, 1), QByteArray("\x01")));
    EXPECT_EQ(requests(), (QStringList{"01 00 02 21 01"}));
    device.clearRequests();
    // Here the device closes the connection instead of answering, and the retries must not lead to
    // a second frame either.
    device.script({ZudOvivDevice::Reply::close()});
    EXPECT_FALSE(link->writeToDriver(command(QStringLiteral("SLAVERESET1"), Bit, 1), QByteArray("\x01")));
    EXPECT_EQ(requests(), (QStringList{"01 00 02 21 01"}));
}

TEST_F(BuiltInZudOvivTest, BadRepliesGiveAClearErrorAndTheLinkRecovers)
{
    // The channel's errors carry this prefix as well, so a message always tells which access
    // failed.
    const QString prefix = QStringLiteral("read 1 bit(s) from 1-DO5> ");
    const struct
    {
        const char *what;
        // The request goes to station 01 with code 01. "other station" answers as 02, and "short
        // body" announces five bytes but brings two. "garbage" passes its size of 10, because the
        // text constructor would stop at the 00 byte.
        ZudOvivDevice::Reply reply;
        const char *error; // null: the channel's own text
    } cases[] = {
        {"other station", ZudOvivDevice::Reply::raw(QByteArray::fromHex("020003010101")), "invalid response"},
        {"length 1022", ZudOvivDevice::Reply::raw(QByteArray::fromHex("0103FE") + QByteArray(1022, '\x01')),
         "invalid response"},
        {"length 0", ZudOvivDevice::Reply::raw(QByteArray::fromHex("010000")), "invalid response"},
        {"other code", ZudOvivDevice::Reply::raw(QByteArray::fromHex("010003050101")), "invalid response"},
        {"garbage", ZudOvivDevice::Reply::raw(QByteArray("\x01\x00\x02GARBAGE", 10)), "invalid response"},
        {"short body", ZudOvivDevice::Reply::raw(QByteArray::fromHex("0100050101"), true), nullptr},
        {"short header", ZudOvivDevice::Reply::raw(QByteArray::fromHex("0100"), true), nullptr},
        {"closed", ZudOvivDevice::Reply::close(), nullptr},
        {"silence", ZudOvivDevice::Reply::silence(), nullptr},
    };
    // Point 4 is on, so a good read of DO5 gives 01 and cannot be mistaken for the empty result of
    // a failed one.
    device.setDigitalOutput(4, true);
    for (const auto &c : cases) {
        device.script({c.reply});
        EXPECT_TRUE(read(QStringLiteral("DO5"), Bit, 1).isEmpty()) << c.what;
        // Unlike an exception reply, a malformed or absent answer puts the whole station in error.
        EXPECT_EQ(link->status(Station), CommunicatorStatus::Error) << c.what;
        const QString error = stationError();
        EXPECT_TRUE(error.startsWith(prefix)) << c.what << ": " << qPrintable(error);
        if (c.error)
            EXPECT_EQ(error.mid(prefix.size()), QString::fromLatin1(c.error)) << c.what;
        else
            EXPECT_FALSE(error.mid(prefix.size()).isEmpty()) << c.what;

        // The next exchange starts clean, once the reconnect pacing lets a
        // read go to a device whose connection closed.
        EXPECT_TRUE(waitUntil([&] { return hex(read(QStringLiteral("DO5"), Bit, 1)) == QStringLiteral("01"); },
                              5000))
            << c.what;
        // The good read alone takes the station out of its error; the test calls no reconnect().
        EXPECT_EQ(link->status(Station), CommunicatorStatus::Normal) << c.what;
    }
}

TEST_F(BuiltInZudOvivTest, PolledAndWrittenThroughLinkControl)
{
    device.setDigitalOutput(0, true);
    QObject screen;
    auto *lamp = new RecordingObserver({tagCommand(1)}, &screen);
    // The controller finds the tag of a widget, and through it the link, by this property.
    lamp->setProperty("tagID", 1);
    controller->attachAllObserverAndCommand(&screen);
    controller->startSession();
    const QString key = tagCommand(1).stringKey();
    const auto lampShows = [&](bool on) {
        return waitUntil([&] {
            // Searched from the newest delivery back, so the latest value for the key decides. An
            // older delivery with the wanted state must not satisfy the wait.
            for (int i = lamp->deliveries.size() - 1; i >= 0; --i) {
                if (lamp->deliveries.at(i).key == key)
                    return lamp->deliveries.at(i).isBit && lamp->deliveries.at(i).bit == on;
            }
            return false;
        });
    };
    ASSERT_TRUE(lampShows(true));

    // Made from a size and a fill byte: the literal "\0" alone would give an empty array.
    QByteArray off(1, '\0');
    ASSERT_TRUE(controller->writeOnly(LinkId, tagCommand(1), off));
    // The device is checked before the lamp, which tells a write that never arrived from a change
    // that was not shown.
    EXPECT_TRUE(waitUntil([&] { return !device.digitalOutput(0); }));
    EXPECT_TRUE(lampShows(false));
    // The lamp goes with screen at the end of this body, before TearDown() stops the poll thread,
    // so it must be detached here.
    controller->detatchAllObserver(&screen);
}

TEST(ZudOvivPlugin, ThePluginCopyAsksTheRuntimesRecipesOnceLinkControlLoadsIt)
{
    ZudOvivDevice device;
    ASSERT_TRUE(device.start());
    // A name that is not in the built-in table, so that link control has to load the file.
    const QString name = QStringLiteral("ipp_link_copy");
    ControllerProject project(ioProject(device.port(), name), {});
    ASSERT_TRUE(project.installPlugin(QStringLiteral("ipp_link_drv"), name)) << qPrintable(project.error());
    // Installed in the runtime from here on; the failure below shows that a plug-in loaded by hand
    // does not see it.
    ComPortRecipes recipes;
    const CommunicatorCommand trigger = command(QStringLiteral("COMPORTCMD3"), Bit, 1);

    // Loaded by hand, the plug-in has only its own copy of the recipe hook,
    // which no recipe runtime fills.
    QLibrary library(project.app().filePath(QStringLiteral("drivers/lib%1").arg(name)));
    QString error;
    const auto createDriver = loadCreateDriver(library, &error);
    ASSERT_NE(createDriver, nullptr) << qPrintable(error);
    const std::unique_ptr<DriverInterface> alone(createDriver());
    DeviceSetting socket(DEVICE_TCP, QStringLiteral("ETHERNET"), 0, 8, 0, 0);
    socket.setSocketData({{QStringLiteral("127.0.0.1"), QString::number(device.port())}});
    socket.linkId = LinkId;
    // The time-out and retries that ioProject() gives the station, here passed by hand because no
    // controller builds this channel.
    DriverSetting station(300, 0, Station, 0);
    Interface channel;
    ASSERT_TRUE(channel.init(&socket, &station));
    EXPECT_FALSE(alone->write(&channel, trigger, QByteArray("\x01")));
    EXPECT_EQ(alone->getLastError(), QStringLiteral("write 1 bit(s) to 1-COMPORTCMD3> invalid COM port command"));
    // The driver gives up before it sends, for want of the recipe bytes.
    EXPECT_TRUE(device.requests().isEmpty());

    // Link control points the plug-in's copy at the runtime's.
    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    auto *link = dynamic_cast<Communicator *>(controller.getCommunicatorInterface(LinkId));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->writeToDriver(trigger, QByteArray("\x01"))) << qPrintable(link->getErrorDescription(Station));
    // One frame in all: the failed attempt above left none in the log.
    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(hex(device.requests().first()), QStringLiteral("01 00 06 0C 02 03 41 42 43"));
    // The hand-made driver of the same library now asks the runtime's recipes too.
    EXPECT_TRUE(alone->write(&channel, trigger, QByteArray("\x01")));
    // Stopped and waited for by hand, as this test has no fixture to do it.
    controller.stopCommunicatorReadingThreadAndCleanUp();
    controller.waitCommunicatorReadingThread();
}
