// Link control on fixture projects: links built from the project's tables
// with driver plug-ins from the application's drivers folder, the links
// that are left out, sessions and teardown.
#include "communicator.h"
#include "communicatorcontroller.h"
#include "communicatorcontrollerobserver.h"
#include "communicatorstatus.h"
#include "communicatorthread.h"
#include "controllertesting.h"
#include "driverinterface.h"
#include "driverlibrary.h"
#include "linktuple.h"
#include "messagecapture.h"
#include "polltesting.h"
#include "rootfolder.h"
#include "scopedrootfolder.h"
#include "serialinputsink.h"
#include "sublinkinformationview.h"
#include "waituntil.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLibraryInfo>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The driver is a JSON value, not a string, so that a row can have a null driver. Port 2000 makes
// an Ethernet link; a serial one passes, say, 1002.
QJsonObject link(int id, const QString &name, const QJsonValue &driver, int port = 2000)
{
    return QJsonObject{{"id", id}, {"name", name}, {"port", port}, {"driver", driver}};
}

// Time-out, retries and the enabled flag are left out; tests that depend on them add them to the
// returned object.
QJsonObject node(int id, int link, int station, int isDefault = 1)
{
    return QJsonObject{{"id", id}, {"link", link}, {"station", station}, {"default", isDefault}};
}

// The address belongs to the link, so two tags may share one address on different links, as tags 1
// and 2 of twoLinkProject() do with D1.
QJsonObject tag(int id, int link, const QString &address, int type = 4)
{
    return QJsonObject{{"id", id}, {"name", QStringLiteral("tag%1").arg(id)}, {"link", link}, {"type", type},
                       {"address", address}};
}

// Two device links on the test driver: link 2 with an enabled default
// station 1 and a disabled station 2, link 3 with station 1.
QJsonObject twoLinkProject()
{
    // The three stations get different time-outs, 1500, 700 and 900, so that a value read back
    // tells which row it came from.
    QJsonObject station1 = node(1, 2, 1);
    station1["timeout"] = 1500;
    station1["retry"] = 2;
    QJsonObject disabled = node(2, 2, 2, 0);
    disabled["timeout"] = 700;
    disabled["enabled"] = 0;
    QJsonObject other = node(3, 3, 1);
    other["timeout"] = 900;
    QJsonObject secondLink = link(3, "PLC2", "test_bytemap_drv");
    secondLink["interval"] = 20;
    QJsonObject firstLink = link(2, "PLC1", "test_bytemap_drv");
    firstLink["interval"] = 20;
    return QJsonObject{{"links", QJsonArray{firstLink, secondLink}},
                       {"nodes", QJsonArray{station1, disabled, other}},
                       {"tags", QJsonArray{tag(1, 2, "D1"), tag(2, 3, "D1")}}};
}

// A widget that shows one tag.
class TagWidget : public RecordingObserver
{
public:
    TagWidget(int tagId, QObject *parent)
        : RecordingObserver({tagCommand(tagId)}, parent)
    {
        // The property the controller looks up at attaching; it answers by setting communicatorID
        // to the tag's link.
        setProperty("tagID", tagId);
    }
};

// Takes the place of the serial input service and records the calls made to it. It owns the two
// settings it is handed, but not the driver, which stays in the controller's list. It has to be
// created before the links are built and must outlive the controller.
class RecordingSerialInput : public SerialInputSink
{
public:
    RecordingSerialInput() { SerialInputSink::setInstance(this); }
    ~RecordingSerialInput() override
    {
        // Unregistered first, so that nobody can reach this sink while it deletes what it holds.
        SerialInputSink::setInstance(nullptr);
        for (const Device &device : devices) {
            delete device.device;
            delete device.defaultSetting;
        }
    }

    struct Device
    {
        int linkId;
        DriverInterface *driver;
        DeviceSetting *device;
        DriverSetting *defaultSetting;
    };

    // Every call is appended, not just the last one kept, so a test can count them.
    void setController(CommunicatorController *controller) override { controllers << controller; }
    void addSerialDevice(int linkId, DriverInterface *driver, DeviceSetting *device,
                         DriverSetting *defaultSetting) override
    {
        devices.append({linkId, driver, device, defaultSetting});
    }
    void start() override { ++starts; }

    QList<CommunicatorController *> controllers;
    QList<Device> devices;
    int starts = 0;
};

} // namespace

TEST(LinkTupleChannel, DeviceTypeAndPortNameFollowThePortColumns)
{
    // The panel's own device names.
    ScopedRootFolder machine(QStringLiteral("/"));
    // Device paths are put under the root folder; with "/" they come out as the plain names in the
    // table.
    const struct
    {
        // 999 has no thousands, so it yields no channel, yet portName() treats all below 2000 as
        // serial and names index 998.
        int hmiPort;
        // 3 and 5 name no line type and give DEVICE_NONE. Ethernet rows carry 0, as the column is
        // not looked at for them.
        int rsxxx;
        // Counts only when it is exactly DEVICE_UDP, which then wins even over a serial port.
        // Together with DEVICE_TCP it leaves the choice to the port.
        int driverFlags;
        // Takes precedence over all else in the channel kind but leaves the port name as it is.
        bool offline;
        int deviceType;
        const char *portName;
    } cases[] = {
        {1001, 1, DEVICE_RS232, false, DEVICE_RS232, "/dev/ttyO0"},
        {1004, 2, DEVICE_RS422, false, DEVICE_RS422, "/dev/ttyO3"},
        {1001, 3, DEVICE_RS232, false, DEVICE_NONE, "/dev/ttyO0"},
        {1002, 4, DEVICE_RS485, false, DEVICE_RS485, "/dev/ttyO1"},
        {1002, 5, DEVICE_RS485, false, DEVICE_NONE, "/dev/ttyO1"},
        {999, 1, DEVICE_RS232, false, DEVICE_NONE, "/dev/ttyO998"},
        {2000, 0, DEVICE_TCP, false, DEVICE_TCP, "ETHERNET"},
        {2500, 0, DEVICE_TCP, false, DEVICE_TCP, "ETHERNET"},
        {1001, 1, DEVICE_UDP, false, DEVICE_UDP, "/dev/ttyO0"},
        {2000, 0, DEVICE_UDP | DEVICE_TCP, false, DEVICE_TCP, "ETHERNET"},
        {2000, 0, DEVICE_UDP, true, DEVICE_NONE, "ETHERNET"},
        {1001, 1, DEVICE_RS232, true, DEVICE_NONE, "/dev/ttyO0"},
    };
    for (const auto &c : cases) {
        // The other columns keep their defaults, as neither derivation reads them.
        LinkTuple tuple;
        tuple.hmiPort = c.hmiPort;
        tuple.rsxxx = c.rsxxx;
        EXPECT_EQ(tuple.deviceType(c.driverFlags, c.offline), c.deviceType) << c.hmiPort << " " << c.rsxxx;
        EXPECT_EQ(tuple.portName(), QString::fromLatin1(c.portName)) << c.hmiPort;
    }
}

TEST(DriverLibrary, OnlyBareNamesNameALibrary)
{
    const struct
    {
        // "drv" with a line break at its end is a case of its own: a pattern that ends in $ alone
        // would accept it.
        const char *name;
        bool valid;
    } cases[] = {
        {"mb_tcp_slave_drv", true}, {"offine", true}, {"Drv2", true},     {"", false},
        {"../evil", false},         {"a/b", false},   {"a\\b", false},    {"x.so", false},
        {"..", false},              {"a b", false},   {"/abs/path", false}, {"drv\n", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DriverLibrary::isValidName(QString::fromLatin1(c.name)), c.valid) << c.name;
        // A refused name has an empty path, so a caller that skips the name check still gets no
        // file to load.
        EXPECT_EQ(DriverLibrary::libraryPath(QString::fromLatin1(c.name)).isEmpty(), !c.valid) << c.name;
    }
}

TEST(DriverLibrary, ApplicationFolderStandsInForAMissingDriversFolder)
{
    TempAppDir app;
    // The path has no suffix; QLibrary adds the platform's own when it loads.
    EXPECT_EQ(DriverLibrary::libraryPath("x_drv"), QDir(app.path()).filePath("libx_drv"));
    // The folder appears between two calls and the second one finds it, so the choice is made anew
    // at each call.
    app.mkpath("drivers");
    EXPECT_EQ(DriverLibrary::libraryPath("x_drv"), QDir(app.path()).filePath("drivers/libx_drv"));
}

// A library no folder has is named in one line with the folders searched:
// the application's, then the one beside the program.
TEST(DriverLibrary, MissingLibraryIsNamedWithTheFoldersSearched)
{
    TempAppDir app;
    app.mkpath("drivers");
    const QString programFolder = DriverLibrary::programDriversFolder();
    ASSERT_FALSE(programFolder.isEmpty());
    // The second folder searched lies with the program, not with the project, and thus serves
    // projects that bring no drivers.
    EXPECT_TRUE(programFolder.startsWith(QCoreApplication::applicationDirPath())) << qPrintable(programFolder);
    QString error;
    EXPECT_EQ(DriverLibrary::create("no_such_drv", &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("driver library libno_such_drv.so not found in %1 nor in %2")
                         .arg(app.filePath("drivers"), programFolder));
    EXPECT_FALSE(error.contains('\n'));
}

TEST(CommunicatorControllerBuild, TwoLinksArePolledThroughTheirPlugins)
{
    ControllerProject project(twoLinkProject());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.initCommunicationDriver();

    ASSERT_EQ(controller.getAllLinkIDs(), QList<int>({2, 3}));
    // One driver object per link, in the order of the links: at(0) belongs to link 2 and at(1) to
    // link 3.
    ASSERT_EQ(controller.drivers().size(), 2);
    auto *plc1 = dynamic_cast<Communicator *>(controller.getCommunicatorInterface(2));
    auto *plc2 = dynamic_cast<Communicator *>(controller.getCommunicatorInterface(3));
    ASSERT_TRUE(plc1 && plc2);
    EXPECT_EQ(plc1->getLinkName(), QStringLiteral("PLC1"));
    EXPECT_EQ(plc1->linkId(), 2);
    EXPECT_EQ(plc2->linkId(), 3);
    EXPECT_EQ(plc1->getDeviceString(), QStringLiteral("ETHERNET"));
    // Each link lends line-protocol sockets to tag clients.
    const int socket = plc2->allocSocket();
    EXPECT_GE(socket, 0);
    plc2->freeSocket(socket);
    // Enabled NODE rows become the stations; the disabled one does not.
    EXPECT_EQ(controller.getTimeOut(2, 1), 1500);
    EXPECT_EQ(controller.getRetryTimes(2, 1), 2);
    // An unknown or disabled station of an existing link answers 0, whereas a missing link answers
    // 100, as StationOperationsOfAMissingLink shows.
    EXPECT_EQ(controller.getTimeOut(2, 2), 0);
    EXPECT_EQ(controller.getTimeOut(3, 1), 900);
    // Every station of the links is known to the link information, without a status tag.
    EXPECT_EQ(controller.linkInformation().statusTags(),
              (QMap<int, QMap<int, int>>{{2, {{1, -1}, {2, -1}}}, {3, {{1, -1}}}}));
    // There is an observer only when link 0 exists beside others; here the ids are 2 and 3.
    EXPECT_EQ(controller.controllerObserver(), nullptr);

    // Same address, different values: were the two links mixed up, a widget would show the value
    // of the other one.
    setDriverValue(controller.drivers().at(0), "D1", QByteArray("\x11\x00", 2));
    setDriverValue(controller.drivers().at(1), "D1", QByteArray("\x22\x00", 2));
    QObject screen;
    auto *first = new TagWidget(1, &screen);
    // The second widget sits one level deeper, so attaching has to go down the whole object tree,
    // not just the direct children.
    QObject container(&screen);
    auto *second = new TagWidget(2, &container);
    controller.attachAllObserverAndCommand(&screen);
    EXPECT_EQ(first->property("communicatorID").toInt(), 2);
    EXPECT_EQ(second->property("communicatorID").toInt(), 3);

    controller.startSession();
    // One key serves both widgets: it is built from the command, which is the same D1 on either
    // link.
    const QString key = tagCommand(1).stringKey();
    EXPECT_TRUE(waitUntil([&] {
        return first->lastData(key) == QByteArray("\x11\x00", 2) && second->lastData(key) == QByteArray("\x22\x00", 2);
    }));
    // A value written through the controller reaches the device and the widget.
    QByteArray value("\x33\x00", 2);
    ASSERT_TRUE(controller.writeOnly(3, tagCommand(2), value));
    EXPECT_TRUE(waitUntil([&] { return second->lastData(key) == value; }));
    // Compared in the driver as well, since the widget alone would not prove that the device holds
    // the value.
    EXPECT_EQ(driverValue(controller.drivers().at(1), "D1"), value);
    // There is no link 7; the write is refused although the tag exists.
    EXPECT_FALSE(controller.writeOnly(7, tagCommand(2), value));
    // The widgets are declared after the controller and so go first. They have to be detached
    // before that.
    controller.detatchAllObserver(&screen);
}

TEST(CommunicatorControllerBuild, FaultyLinksAreSkippedAlone)
{
    QJsonObject description = twoLinkProject();
    QJsonArray links = description["links"].toArray();
    QJsonArray nodes = description["nodes"].toArray();
    const struct
    {
        int id;
        QJsonValue driver;
    } faulty[] = {
        {10, "no_such_drv"},            // no library
        {11, "broken_drv"},             // not a library at all
        {12, "nocreate_drv"},           // a library without CreateDriver
        {13, "/../../evil/libtest_bytemap_drv"},  // would load a library outside the folder
        {14, "../drivers/libtest_bytemap_drv"},
        {15, "test_bytemap_drv.so"},
    };
    for (const auto &f : faulty) {
        links.append(link(f.id, QStringLiteral("L%1").arg(f.id), f.driver));
        // Each faulty link gets a station of its own, so that it can fail on nothing but its
        // driver.
        nodes.append(node(f.id, f.id, 1));
    }
    // Not read at all: no driver, or disabled.
    links.append(link(20, "NoDriver", QJsonValue()));
    links.append(link(21, "EmptyDriver", ""));
    QJsonObject disabledLink = link(22, "Disabled", "test_bytemap_drv");
    disabledLink["enabled"] = 0;
    links.append(disabledLink);
    // Every node disabled: left out after its stations were registered.
    links.append(link(23, "NoNode", "test_bytemap_drv"));
    QJsonObject offNode = node(23, 23, 4);
    offNode["enabled"] = 0;
    nodes.append(offNode);
    // These links have stations too, so their absence below comes from the driver or enabled
    // column.
    for (int id : {20, 21, 22})
        nodes.append(node(id, id, 1));
    description["links"] = links;
    description["nodes"] = nodes;

    ControllerProject project(description);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // The name is valid and the file exists, so this one gets as far as loading and fails there.
    ASSERT_TRUE(project.app().writeFile("drivers/libbroken_drv.so", "not an ELF file"));
    // A real library that loads but has no CreateDriver. Qt's own core library serves, as it is
    // present wherever the test runs.
    const QString someLibrary = QLibraryInfo::location(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt5Core.so.5");
    ASSERT_TRUE(QFile::copy(someLibrary, project.app().filePath("drivers/libnocreate_drv.so")));
    // The escape target exists and would load if the name were taken as a path.
    project.app().mkpath("drivers/lib");
    project.app().mkpath("drivers/lib..");
    // Put after "drivers/lib", the name of link 13 gives
    // drivers/lib/../../evil/libtest_bytemap_drv. That path resolves to this folder just because
    // drivers/lib exists.
    project.app().mkpath("evil");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("HMI_BUILD_APP_DIR") + QStringLiteral("/drivers/libtest_bytemap_drv.so"),
                            project.app().filePath("evil/libtest_bytemap_drv.so")));

    // Must exist before the build, whose messages it collects.
    MessageCapture capture;
    CommunicatorController controller;
    controller.initCommunicationDriver();

    EXPECT_EQ(controller.getAllLinkIDs(), QList<int>({2, 3}));
    EXPECT_EQ(controller.drivers().size(), 2);
    // One line for each of the links 10 to 15, whatever the cause. Three of them, 13 to 15, have a
    // refused name as well.
    EXPECT_EQ(capture.linesContaining("driver object cast failed").size(), 6);
    for (const char *refused : {"/../../evil/libtest_bytemap_drv", "../drivers/libtest_bytemap_drv", "test_bytemap_drv.so"})
        EXPECT_EQ(capture.linesContaining(QStringLiteral("driver name refused")).filter(refused).size(), 1) << refused;
    // Link 23 loads its driver properly and falls out later, because its one station is disabled.
    EXPECT_EQ(capture.linesContaining("no node within this link, ignore this link").size(), 1);
    // Links never read leave no trace; skipped ones keep their stations.
    const QList<int> known = controller.linkInformation().statusTags().keys();
    // The map's keys come in ascending order. Links 20 to 22 are missing because the query for the
    // links already leaves them out.
    EXPECT_EQ(known, QList<int>({2, 3, 10, 11, 12, 13, 14, 15, 23}));
}

TEST(CommunicatorControllerBuild, OldStyleProjectBuildsNothing)
{
    ControllerProject project(twoLinkProject());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // The mere presence of this table marks the project as old. The LINK rows are still there and
    // valid, yet none may be built.
    ASSERT_TRUE(project.exec("CREATE TABLE comunicator_table (id INTEGER)")) << qPrintable(project.error());
    MessageCapture capture;
    CommunicatorController controller;
    controller.initCommunicationDriver();
    EXPECT_TRUE(controller.getAllLinkIDs().isEmpty());
    EXPECT_TRUE(controller.drivers().isEmpty());
    EXPECT_TRUE(controller.linkInformation().statusTags().isEmpty());
    EXPECT_EQ(capture.linesContaining("old communicator style").size(), 1);
    EXPECT_EQ(capture.linesContaining("is no longer supported!").size(), 1);
}

TEST(CommunicatorControllerBuild, SecondBuildKeepsTheFirstLinks)
{
    ControllerProject project(twoLinkProject());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.initCommunicationDriver();
    // A copy of the map with its pointers: the comparison below thus shows that the very same link
    // objects remain, not just the same ids.
    const QMap<int, CommunicatorInterface *> first = controller.getCommunicatorMap();
    ASSERT_EQ(first.size(), 2);
    MessageCapture capture;
    // Called again with another argument, which must not lead to a rebuild either.
    controller.initCommunicationDriver(30);
    EXPECT_EQ(controller.getCommunicatorMap(), first);
    EXPECT_EQ(controller.drivers().size(), 2);
    EXPECT_EQ(capture.linesContaining("links already built").size(), 1);
}

TEST(CommunicatorControllerBuild, BarcodeLinksGoToTheSerialInputService)
{
    QJsonObject description = twoLinkProject();
    QJsonArray links = description["links"].toArray();
    // Port 1002 is serial port 2, so the device is /dev/ttyO1, as checked below.
    links.append(link(5, "Reader", "barcode", 1002));
    description["links"] = links;
    QJsonArray nodes = description["nodes"].toArray();
    QJsonObject readerNode = node(5, 5, 3);
    readerNode["timeout"] = 333;
    nodes.append(readerNode);
    description["nodes"] = nodes;
    ControllerProject project(description);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // The test driver is installed under the name that specialCaseSerialDriver() recognises. Link
    // control decides by the name, not by the driver's kind.
    ASSERT_TRUE(project.installPlugin("test_bytemap_drv", "barcode"));

    // Registered before the build and declared before the controller, so it is there for the
    // hand-over and is destroyed after the controller.
    RecordingSerialInput serialInput;
    CommunicatorController controller;
    controller.initCommunicationDriver();

    // The reader is no communicator: it is missing from the link ids, and asking for its interface
    // gives null.
    EXPECT_EQ(controller.getAllLinkIDs(), QList<int>({2, 3}));
    EXPECT_EQ(controller.getCommunicatorInterface(5), nullptr);
    ASSERT_EQ(serialInput.devices.size(), 1);
    const RecordingSerialInput::Device &reader = serialInput.devices.first();
    EXPECT_EQ(reader.linkId, 5);
    // The third driver, after those of links 2 and 3. The controller keeps it in its list even
    // though the service uses it, and so the recorder does not delete it.
    EXPECT_EQ(reader.driver, controller.drivers().at(2));
    EXPECT_EQ(reader.device->portName, RootFolder::path(QStringLiteral("/dev/ttyO1")));
    EXPECT_EQ(reader.device->linkId, 5);
    EXPECT_EQ(reader.defaultSetting->timeout, 333);
    // With three links in the project, three calls are expected, though only one device was added.
    // The service must therefore bear being told its controller and being started repeatedly.
    EXPECT_EQ(serialInput.controllers, QList<CommunicatorController *>({&controller, &controller, &controller}));
    EXPECT_EQ(serialInput.starts, 3);
}

TEST(CommunicatorControllerBuild, TeardownStopsEveryPollThread)
{
    ControllerProject project(twoLinkProject());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // Guarded pointers turn null when the link is destroyed, so they can still be looked at after
    // the controller is gone.
    QList<QPointer<Communicator>> links;
    // What the teardown did, in order: a poll thread still running when its
    // driver goes would call freed code.
    QMutex eventsMutex;
    QStringList events;
    // Called from the poll threads and from the main thread, hence the lock around the shared
    // list.
    const auto record = [&](const QString &event) {
        QMutexLocker locker(&eventsMutex);
        events << event;
    };
    {
        // The inner block ends the controller's life before the events are checked; its closing
        // brace is the teardown under test.
        CommunicatorController controller;
        controller.initCommunicationDriver();
        const QList<DriverInterface *> drivers = controller.drivers();
        ASSERT_EQ(drivers.size(), 2);
        QObject screen;
        new TagWidget(1, &screen);
        new TagWidget(2, &screen);
        controller.attachAllObserverAndCommand(&screen);
        controller.startGlobalSession();
        controller.startSession();
        for (int id : controller.getAllLinkIDs())
            links << QPointer<Communicator>(dynamic_cast<Communicator *>(controller.getCommunicatorInterface(id)));
        // Waits until both drivers have been called. Without that a thread might be stopped before
        // it ever polled, and the order would prove little.
        ASSERT_TRUE(waitUntil([&] { return !driverLog(drivers.at(0)).isEmpty() && !driverLog(drivers.at(1)).isEmpty(); }));
        for (const QPointer<Communicator> &link : qAsConst(links)) {
            ASSERT_TRUE(link->readingThread()->isRunning());
            // Without a context object the lambda runs in the thread that emits the signal, here
            // the poll thread itself. The entry is thus made at once and does not wait for the
            // main event loop.
            QObject::connect(link->readingThread(), &QThread::finished, [&] { record("poll thread ended"); });
        }
        // destroyed() comes from the driver's own destructor, so the entry marks the moment the
        // driver goes.
        for (DriverInterface *driver : drivers)
            QObject::connect(driver->getThisObject(), &QObject::destroyed, [&] { record("driver freed"); });
        controller.detatchAllObserver(&screen);
    }
    for (const QPointer<Communicator> &link : qAsConst(links))
        EXPECT_TRUE(link.isNull());
    QMutexLocker locker(&eventsMutex);
    // Both threads come before the first driver. The order between the two links is left open, as
    // their entries read the same.
    EXPECT_EQ(events, QStringList({"poll thread ended", "poll thread ended", "driver freed", "driver freed"}));
}

// Two links of one id: the later stands in the list, the earlier is still
// the controller's. Both go before the drivers they call (the earlier one,
// gone after them, called its freed driver).
TEST(CommunicatorControllerBuild, ALinkReplacedByAnotherOfItsIdGoesBeforeTheDrivers)
{
    QJsonObject description = twoLinkProject();
    QJsonArray links = description["links"].toArray();
    // A second row with id 3 and a valid driver, so nothing but the id clashes.
    links.append(link(3, "PLC2 again", "test_bytemap_drv"));
    description["links"] = links;
    ControllerProject project(description);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    QList<QPointer<Communicator>> made;
    {
        CommunicatorController controller;
        controller.initCommunicationDriver();
        // Every row gets a driver of its own, the replaced link's included.
        ASSERT_EQ(controller.drivers().size(), 3);
        // The map knows just the later link of id 3, so the three are found as the controller's
        // children instead.
        for (Communicator *child : controller.findChildren<Communicator *>(QString(), Qt::FindDirectChildrenOnly))
            made << child;
        ASSERT_EQ(made.size(), 3);
        EXPECT_EQ(controller.getCommunicatorMap().size(), 2);
        // QObject emits destroyed() before it deletes its children. Links that are already null at
        // this point were thus removed by the controller's own destructor and not by that later
        // clean-up, which would come after the drivers.
        QObject::connect(&controller, &QObject::destroyed, [&] {
            for (const QPointer<Communicator> &link : qAsConst(made))
                EXPECT_TRUE(link.isNull()) << "a link outlived the controller's own teardown";
        });
    }
}

// Ten links, each busy with a slow read: the teardown waits for the
// slowest read in flight, not for one read after another.
TEST(CommunicatorControllerBuild, TeardownStopsTheLinksSideBySide)
{
    constexpr int Links = 10;
    constexpr int ReadMs = 300;
    QJsonArray links, nodes, tags;
    for (int id = 1; id <= Links; ++id) {
        QJsonObject slow = link(id, QStringLiteral("L%1").arg(id), "test_bytemap_drv");
        // A short interval against a read of 300 ms keeps a link reading nearly all the time.
        slow["interval"] = 10;
        links.append(slow);
        nodes.append(node(id, id, 1));
        tags.append(tag(id, id, "D1"));
    }
    ControllerProject project(QJsonObject{{"links", links}, {"nodes", nodes}, {"tags", tags}});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // Declared outside the block, so that it can be read after the controller has gone.
    QElapsedTimer teardown;
    {
        CommunicatorController controller;
        controller.initCommunicationDriver();
        ASSERT_EQ(controller.drivers().size(), Links);
        QObject screen;
        for (int id = 1; id <= Links; ++id)
            new TagWidget(id, &screen);
        controller.attachAllObserverAndCommand(&screen);
        // The delay is set before the session starts, so the first read is already a slow one.
        for (DriverInterface *driver : controller.drivers())
            setDriverReadDelay(driver, ReadMs);
        controller.startSession();
        // Every link is in the middle of a read.
        ASSERT_TRUE(waitUntil([&] {
            for (DriverInterface *driver : controller.drivers()) {
                // Two logged reads show that the link is past its first one and polls steadily; a
                // single entry could still belong to the start.
                if (driverLog(driver).filter(QRegularExpression("^read ")).size() < 2)
                    return false;
            }
            return true;
        }, 10000));
        controller.detatchAllObserver(&screen);
        // Started as the last step of the block, so it measures the destruction and not the
        // detaching.
        teardown.start();
    }
    // The limit is 500 ms. Stopped one after another, ten links with up to 300 ms each could take
    // about 3000 ms.
    EXPECT_LT(teardown.elapsed(), ReadMs + 200);
}

// One link with a slow device (each read, and so each write's read-back,
// takes `readMs`) and writes queued on it at the moment the controller goes.
struct WritesAtStop
{
    // Writes reported as finished with success.
    int written = 0;
    // The log lines that tell of writes left unsent; empty when none was left.
    QStringList told;
    qint64 teardownMs = 0;
};

// Builds the link, waits for its first answer, slows the device down, queues the writes and lets
// the controller go at once. The checks here are EXPECT, as gtest's ASSERT cannot be used in a
// function that returns a value.
WritesAtStop stopWithQueuedWrites(int readMs, int timeoutMs, int writes)
{
    QJsonObject station = node(1, 2, 1);
    station["timeout"] = timeoutMs;
    ControllerProject project(QJsonObject{{"links", QJsonArray{link(2, "PLC1", "test_bytemap_drv")}},
                                          {"nodes", QJsonArray{station}},
                                          {"tags", QJsonArray{tag(1, 2, "D1")}}});
    EXPECT_TRUE(project.isValid()) << qPrintable(project.error());
    WritesAtStop outcome;
    // Counted in the poll thread and read in the main one, hence atomic.
    QAtomicInteger<int> written = 0;
    MessageCapture messages;
    QElapsedTimer teardown;
    {
        CommunicatorController controller;
        controller.initCommunicationDriver();
        EXPECT_EQ(controller.drivers().size(), 1);
        if (controller.drivers().isEmpty())
            return outcome;
        DriverInterface *driver = controller.drivers().first();
        QObject screen;
        new TagWidget(1, &screen);
        controller.attachAllObserverAndCommand(&screen);
        controller.startSession();
        auto *plc = dynamic_cast<Communicator *>(controller.getCommunicatorInterface(2));
        // The direct connection counts in the poll thread at the moment of the signal. A queued
        // one would need the main event loop, which does not run during the teardown, and the
        // writes finished then would be lost. The flag adds 1 for a success and 0 for a failure.
        QObject::connect(plc->readingThread(), &CommunicatorThread::writeFinished, plc->readingThread(),
                         [&](const QString &, bool done) { written += done; }, Qt::DirectConnection);
        // Writes wait for the station's first answer.
        EXPECT_TRUE(waitUntil([&] { return plc->status(1) == int(CommunicatorStatus::Normal); }, 10000));
        // Slowed down only now, so that waiting for the first answer stays quick and the delay
        // falls on the read-backs.
        setDriverReadDelay(driver, readMs);
        // Each write has an address of its own, D2, D3 and so on, so none can replace another in
        // the queue. D1 is left to the polling.
        for (int n = 0; n < writes; ++n)
            EXPECT_TRUE(plc->write(wordCommand(QStringLiteral("D%1").arg(n + 2)), QByteArray("\x07\x00", 2))) << n;
        controller.detatchAllObserver(&screen);
        teardown.start();
    }
    outcome.teardownMs = teardown.elapsed();
    // Read after the block, when the poll thread has ended and the count can no longer change.
    outcome.written = written;
    outcome.told = messages.linesContaining(QStringLiteral("queued write(s) not sent"));
    return outcome;
}

// A write the panel accepted just before it stops reaches the device.
TEST(CommunicatorControllerBuild, TeardownSendsTheWritesTheLinkAccepted)
{
    // Three read-backs of 100 ms take about 300 ms, well within the station's time-out of 1000 ms,
    // so the stop has time for all of them.
    const WritesAtStop outcome = stopWithQueuedWrites(100, 1000, 3);
    EXPECT_EQ(outcome.written, 3);
    EXPECT_TRUE(outcome.told.isEmpty()) << qPrintable(outcome.told.join('\n'));
}

// A device too slow for them holds the stop no longer than a write and its
// read-back at the station's time-out; the writes left are told, by count.
TEST(CommunicatorControllerBuild, WritesASlowDeviceHoldsAtStopAreToldNotSent)
{
    constexpr int Writes = 10;
    constexpr int ReadMs = 500;
    // With a time-out of 100 ms and read-backs of 500 ms there is no room for ten writes, so some
    // must be left over.
    const WritesAtStop outcome = stopWithQueuedWrites(ReadMs, 100, Writes);
    // One line for the link with a count, not one line per write.
    ASSERT_EQ(outcome.told.size(), 1) << qPrintable(outcome.told.join('\n'));
    // The pattern is anchored at both ends, so it fixes the whole message; the group takes out the
    // number of writes left.
    const QRegularExpressionMatch told =
        QRegularExpression(QStringLiteral("^link 2: (\\d+) queued write\\(s\\) not sent: the link stopped first$"))
            .match(outcome.told.first());
    ASSERT_TRUE(told.hasMatch()) << qPrintable(outcome.told.first());
    // Every write either went out or was told, none both.
    EXPECT_EQ(outcome.written + told.captured(1).toInt(), Writes);
    // Unbounded, the writes would hold the stop Writes x ReadMs.
    EXPECT_LT(outcome.teardownMs, Writes * ReadMs / 2);
}

TEST(CommunicatorControllerBuild, ObserverOnlyWhereLinkZeroSitsBesideOthers)
{
    // Link 0 with a neighbour gets the observer; link 0 alone and links without 0 do not.
    const struct
    {
        QList<int> links;
        bool observer;
    } cases[] = {{{0, 3}, true}, {{0}, false}, {{1, 2}, false}};
    for (const auto &c : cases) {
        QJsonArray links;
        QJsonArray nodes;
        QJsonArray statusRows;
        for (int id : c.links) {
            links.append(link(id, QStringLiteral("L%1").arg(id), "test_bytemap_drv"));
            // Node ids are the link id plus one, so link 0 gets node 1; the status row below must
            // name the same node.
            nodes.append(node(id + 1, id, 1));
            statusRows.append(QJsonObject{{"node", id + 1}, {"link", id}, {"station", 1}, {"tag", 1}});
        }
        // The status tag is tag 1 for all stations. It belongs to link 0, but its number is also
        // handed on in the case {1, 2}, where that link does not exist.
        ControllerProject project(QJsonObject{{"links", links}, {"nodes", nodes}, {"sublinkStatus", statusRows},
                                              {"tags", QJsonArray{tag(1, 0, "D9")}}});
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        CommunicatorController controller;
        controller.initCommunicationDriver();
        ASSERT_EQ(controller.getAllLinkIDs(), c.links);
        // The stream adds the number of links to a failure, which tells the three cases apart.
        EXPECT_EQ(controller.controllerObserver() != nullptr, c.observer) << c.links.size();
        // The sub-link status rows name the status tag of each station.
        for (int id : c.links)
            EXPECT_EQ(controller.linkInformation().statusTags().value(id).value(1), 1);
    }
}

TEST(CommunicatorController, ControllerIsFoundThroughAGuardedPointer)
{
    auto *controller = new CommunicatorController;
    const QVariant property = qApp->property(CommunicatorController::ObjectName);
    // A plain address stored as a number would look valid even after the controller is gone. The
    // property must instead hold a QObject pointer, which can be seen to turn null.
    EXPECT_FALSE(property.canConvert<qulonglong>() && property.toULongLong() != 0);
    EXPECT_EQ(property.value<QObject *>(), controller);
    EXPECT_EQ(controller->objectName(), QStringLiteral("CommunicatorController"));
    delete controller;
    // The property is read afresh after the delete, as any later user would do it.
    EXPECT_EQ(qApp->property(CommunicatorController::ObjectName).value<QObject *>(), nullptr);
}

TEST(CommunicatorController, StationOperationsOfAMissingLink)
{
    CommunicatorController controller;
    MessageCapture capture;
    // The answers for a missing link are fixed values: a time-out of 100, no retries, and true for
    // disconnect(), since nothing is connected, but false for reconnect().
    EXPECT_EQ(controller.getTimeOut(4, 1), 100);
    EXPECT_TRUE(controller.disconnect(4, 1));
    EXPECT_FALSE(controller.reconnect(4, 1));
    EXPECT_EQ(controller.getRetryTimes(4, 1), 0);
    EXPECT_FALSE(controller.autoDisconnect(4, 1));
    EXPECT_FALSE(controller.setTimeOut(4, 1, 10));
    EXPECT_FALSE(controller.setRetryTimes(4, 1, 1));
    // These three return nothing, so the log line checked below is all that shows the missing
    // link.
    controller.setReplaceStationID(4, 1, 2);
    controller.setAutoDisconnect(4, 1, true);
    controller.sockedNodeIndexing(4, 0);
    for (const char *operation : {"getTimeOut", "disconnect", "reconnect", "getRetryTimes", "autoDisconnect",
                                  "setTimeOut", "setRetryTimes", "setReplaceStationID", "setAutoDisconnect",
                                  "sockedNodeIndexing"}) {
        const QString line = QStringLiteral("CommunicatorController::%1 link not exist 4").arg(operation);
        // Exactly one line per operation: neither silence nor a repeated message will do.
        EXPECT_EQ(capture.lines().filter(line).size(), 1) << operation;
    }
    EXPECT_TRUE(controller.read(4, CommunicatorCommand()).isEmpty());
}

TEST(CommunicatorController, ReadingTagOfAWidget)
{
    const struct
    {
        // tag2ID comes first and tagID stands in when it is absent or -1: the pair 5 and 7 gives
        // 5, the pair -1 and 7 gives 7. With neither the result is -1.
        QVariant tag2;
        QVariant tag;
        int expected;
    } cases[] = {
        {-1, 7, 7}, {QVariant(), QVariant(), -1}, {5, 7, 5}, {QVariant(), 9, 9}, {-1, QVariant(), -1},
    };
    CommunicatorController controller;
    for (const auto &c : cases) {
        QObject widget;
        // An invalid QVariant leaves the dynamic property unset, so such a row tests a widget that
        // lacks it.
        widget.setProperty("tag2ID", c.tag2);
        widget.setProperty("tagID", c.tag);
        EXPECT_EQ(controller.getReadingTagID(&widget), c.expected);
    }
    // A null widget counts as one without a tag.
    EXPECT_EQ(controller.getReadingTagID(nullptr), -1);
}

TEST(CommunicatorController, ActionsNamesAndSublinkDialog)
{
    CommunicatorController controller;
    EXPECT_EQ(controller.kActionProcessorName(), QStringLiteral("CommunicatorController"));
    EXPECT_EQ(controller.kActionProcessorDescription(), QStringLiteral("Communication Service"));
    EXPECT_TRUE(controller.isSupportKAction("ChangeFileMappingMemoryByTag"));
    EXPECT_EQ(controller.supportedKActionList(),
              QStringList({"HideSublinkInformationDialog", "ShowSublinkInformationDialog", "ChangeFileMappingMemory",
                           "ChangeFileMappingMemoryByTag"}));
    // The pointer belongs to the link information. The checks below go through the interface, so
    // they do not depend on which view was created.
    SublinkInformationView *view = controller.linkInformation().view();
    controller.process("ShowSublinkInformationDialog", {}, QString());
    // The view records that it is shown even without a window. That is why the state reads true
    // here while the outcome is still a refusal.
    EXPECT_TRUE(view->isShown());
    EXPECT_TRUE(view->showRequested());
    // Without a window nothing shows, and the action says so.
    EXPECT_EQ(controller.lastOutcome(), KActionProcessor::Outcome::Refused);
    controller.process("HideSublinkInformationDialog", {}, QString());
    EXPECT_FALSE(view->isShown());
    EXPECT_FALSE(view->showRequested());
    // Hiding succeeds without a window as well, since there is then nothing left to show.
    EXPECT_EQ(controller.lastOutcome(), KActionProcessor::Outcome::Done);
}

// A mapping file that is not named, or not a plain name, changes nothing:
// refused. An action the controller does not have is not available.
TEST(CommunicatorController, FileMappingActionsThatChangeNothingAreRefused)
{
    CommunicatorController controller;
    using Outcome = KActionProcessor::Outcome;
    const struct
    {
        // The two actions take the file name in different ways: one as a parameter, the other
        // through the tag whose id is given. Each is tried without its parameter and with an
        // unusable one.
        const char *action;
        QMap<QString, QVariant> parameters;
        Outcome outcome;
    } cases[] = {
        {"ChangeFileMappingMemory", {}, Outcome::Refused},
        {"ChangeFileMappingMemory", {{"FileMappingMemoryFileName", "../elsewhere"}}, Outcome::Refused},
        {"ChangeFileMappingMemoryByTag", {}, Outcome::Refused},
        {"ChangeFileMappingMemoryByTag", {{"FileNameTag", -3}}, Outcome::Refused},
        {"NoSuchAction", {}, Outcome::NotAvailable},
    };
    for (const auto &c : cases) {
        // lastOutcome() speaks of the latest process() call, so it has to be read before the next
        // case runs.
        controller.process(c.action, c.parameters, QString());
        EXPECT_EQ(controller.lastOutcome(), c.outcome) << c.action;
    }
}

TEST(CommunicatorControllerBuild, OfflineSimulationServesEveryLink)
{
    QJsonObject description = twoLinkProject();
    QJsonArray links = description["links"].toArray();
    // Link 3 names a driver that has no library. In normal running it would be skipped, as
    // FaultyLinksAreSkippedAlone shows.
    QJsonObject missing = link(3, "PLC2", "no_such_drv");
    links[1] = missing;
    description["links"] = links;
    // The offline driver has to be installed along with the test driver. The latter is present for
    // link 2, and its link must still get the offline one.
    ControllerProject project(description, {QStringLiteral("test_bytemap_drv"), DriverLibrary::OfflineDriver});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // Set before the build, because the drivers are chosen there.
    qApp->setProperty("offline_simulation", true);
    CommunicatorController controller;
    controller.initCommunicationDriver();

    ASSERT_EQ(controller.getAllLinkIDs(), QList<int>({2, 3}));
    // Checked for both links, so neither the existing plug-in nor the missing one made a
    // difference.
    for (DriverInterface *driver : controller.drivers())
        EXPECT_STREQ(driver->getThisObject()->metaObject()->className(), "OfflineDriver");
    QObject screen;
    auto *widget = new TagWidget(2, &screen);
    controller.attachAllObserverAndCommand(&screen);
    controller.startSession();
    const QString key = tagCommand(2).stringKey();
    QByteArray value("\x05\x00", 2);
    ASSERT_TRUE(controller.writeOnly(3, tagCommand(2), value));
    // The value comes back to the widget with no device behind it, so the simulation keeps what is
    // written.
    EXPECT_TRUE(waitUntil([&] { return widget->lastData(key) == value; }));
    controller.detatchAllObserver(&screen);
}

namespace {

// A screen control that observes one tag, as the host's screens hold them.
class TagControl : public QWidget, public ConnectObserverInterface
{
public:
    // The command is copied into a member, as command() and commandAt() hand out pointers to it.
    // They hold just as long as the control lives.
    TagControl(int tagId, QWidget *screen) : QWidget(screen), m_command(tagCommand(tagId))
    {
        setProperty("tagID", tagId);
    }

    // Keeps all values in order, so a test can look for one of them or compare the count before
    // and after.
    void update(QObject *, const QString &, const QByteArray &data) override { values << data; }
    // D1 is read as a word, so bit deliveries play no part here.
    void bitupdate(QObject *, const QString &, bool) override {}
    CommunicatorCommand *command() override { return &m_command; }
    int numberOfCommunicateCommand() override { return 1; }
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return false; }
    // There is one command, so the index is ignored.
    CommunicatorCommand *commandAt(int) override { return &m_command; }

    QList<QByteArray> values;

private:
    CommunicatorCommand m_command;
};

} // namespace

// The host attaches a screen's observers from a list and detaches the
// screen's widgets when it closes: a closed screen's controls hear no more.
TEST(CommunicatorControllerBuild, ObserversAttachedFromAListAreDetachedWithTheirScreen)
{
    ControllerProject project(twoLinkProject());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.initCommunicationDriver();
    ASSERT_EQ(controller.drivers().size(), 2);
    setDriverValue(controller.drivers().at(0), "D1", QByteArray("\x11\x00", 2));
    QWidget screen;
    // A child of the screen: the list attaches the control itself, while detaching starts from the
    // screen and must find it among its children.
    auto *control = new TagControl(1, &screen);
    controller.attachListOfObserversAndCommand({control}, false);
    EXPECT_EQ(control->property("communicatorID").toInt(), 2);
    controller.startSession();
    // A first value has to arrive before the detaching, or the silence afterwards would prove
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return control->values.contains(QByteArray("\x11\x00", 2)); }));

    controller.detatchAllObserver(&screen);
    const int heard = control->values.size();
    // A changed value, which an attached control would be told of at the next poll.
    setDriverValue(controller.drivers().at(0), "D1", QByteArray("\x22\x00", 2));
    // The link polls every 20 ms, so 300 ms give it ample chance to deliver wrongly.
    QTest::qWait(300);
    EXPECT_EQ(control->values.size(), heard);
}

// A control on a screen that has just started shows what the device holds in
// the end, whenever a write lands around the screen change: the new screen's
// first read, or the write's read back, brings the value also when the write
// left the device as it was.
TEST(CommunicatorControllerBuild, WriteAroundAScreenChangeReachesTheNewScreen)
{
    // The points of a screen change at which the write can land, in the order in which each round
    // passes them.
    enum Moment { BeforeDetach, AfterDetach, AfterAttach, AfterSessionStart };
    ControllerProject project(twoLinkProject());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.initCommunicationDriver();
    DriverInterface *driver = controller.drivers().at(0);
    CommunicatorInterface *link = controller.getCommunicatorInterface(2);
    const QString key = tagCommand(1).stringKey();
    // A known start value, so the wait below recognises the first answer.
    setDriverValue(driver, "D1", QByteArray(2, 0));

    auto screen = std::make_unique<QObject>();
    auto *shown = new TagWidget(1, screen.get());
    controller.attachAllObserverAndCommand(screen.get());
    controller.startSession();
    // Writes wait for the station's first answer.
    ASSERT_TRUE(waitUntil([&] { return shown->lastData(key) == QByteArray(2, 0); }));

    char next = 0;
    // Two ways of changing, four moments and two kinds of write make 16 rounds on one controller,
    // each starting from the screen the last one opened.
    for (bool endingSession : {false, true}) {
        for (Moment moment : {BeforeDetach, AfterDetach, AfterAttach, AfterSessionStart}) {
            // The changing write comes first. The round after it writes the same value again,
            // which leaves the device as it was and so brings no change that polling could notice.
            for (bool changing : {true, false}) {
                if (changing)
                    ++next;
                // The low byte carries the counter, which goes from 1 to 8 over the rounds; the
                // high byte stays 0.
                const QByteArray value(QByteArray(1, next) + QByteArray(1, 0));
                // Called at all four points of a round, it writes only at the one under test.
                const auto writeAt = [&](Moment now) {
                    if (now == moment) {
                        EXPECT_TRUE(link->write(tagCommand(1), value));
                    }
                };
                auto opened = std::make_unique<QObject>();
                // A new widget in each round has no deliveries yet, so a value shown earlier
                // cannot satisfy the wait.
                auto *control = new TagWidget(1, opened.get());
                writeAt(BeforeDetach);
                controller.detatchAllObserver(screen.get());
                // Without this step the session goes on across the change and startSession() is
                // called on a running one.
                if (endingSession)
                    controller.endSession();
                writeAt(AfterDetach);
                controller.attachAllObserverAndCommand(opened.get());
                writeAt(AfterAttach);
                controller.startSession();
                writeAt(AfterSessionStart);
                EXPECT_TRUE(waitUntil([&] { return control->lastData(key) == value; }, 2000))
                    << "write at moment " << moment << (endingSession ? " with" : " without")
                    << " the session's end, " << (changing ? "changing" : "keeping") << " the value: shows "
                    << control->lastData(key).toHex().constData() << ", the device holds "
                    << driverValue(driver, "D1").toHex().constData();
                // The assignment destroys the old screen with its widget; it was detached above,
                // so no delivery can still go to it.
                screen = std::move(opened);
            }
        }
    }
    // The last screen is still attached and is declared after the controller, so it would go
    // first.
    controller.detatchAllObserver(screen.get());
}
