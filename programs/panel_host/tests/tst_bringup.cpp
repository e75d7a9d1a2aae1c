/*
 * Brings up the sample project inside the test process and checks what runs, what is left out and
 * what remains after the end. The tests of service order and damaged service files run a whole
 * host through KeptHost and compare its service records, lines such as "start tags", with expected
 * names. The tests that look at screens, reads and writes put a KRuntimeFlowControl on a plain
 * container widget instead. Teardown is judged by the widgets left in that container and by the
 * threads listed under /proc/self/task, so these checks need Linux.
 */
#include "heldport.h"
#include "hostactionreceiver.h"
#include "hostoptions.h"
#include "hostrun.h"
#include "kepthost.h"
#include "kactionioaccessparameterhelper.h"
#include "kruntimeflowcontrol.h"
#include "messageboxrecorder.h"
#include "modbustestslave.h"
#include "panelhost.h"
#include "samplecomtwo.h"
#include "screencontroller.h"
#include "screenpropertyservice.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTextStream>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

enum SampleTag { Float = 3 };  // hr10_float, the slave's HR10 and HR11

// Replaces the whole file. Empty `bytes` also succeed, since 0 bytes written equals a size of 0,
// and leave an empty file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The threads of this process once the pool's idle ones went.
int threadCount()
{
    // Idle pool threads linger for a while after their work; waiting for the pool also removes
    // them, so they do not count as threads left behind.
    QThreadPool::globalInstance()->waitForDone();
    // The folder has one subfolder per thread, the main thread's included, so the result is at
    // least 1.
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// The names of the threads, for the failure messages.
QString threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A thread can end between the listing and this open; its file then does not open and the
        // name is left out.
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names.join(QStringLiteral(", "));
}

// Stands for a control: it emits its presses.
class PressEmitter : public QObject
{
    Q_OBJECT

signals:
    // Has the signature of HostActionReceiver::kActionSlot, so that a test can connect the two
    // directly.
    void pressed(KACTION_PACKDATA action);
};

// The names of the records of one kind ("start", "stop", ...), in order.
QStringList named(const QStringList &records, const QString &kind)
{
    QStringList names;
    // The space ends the kind, and all after it is the name: "start data logger" gives "data
    // logger", spaces kept.
    const QString prefix = kind + QLatin1Char(' ');
    for (const QString &record : records) {
        if (record.startsWith(prefix))
            names << record.mid(prefix.size());
    }
    return names;
}

// Takes the list by value, so the expected start order itself stays as it is.
QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// The services the sample uses in each mode, in their order.
const QStringList PanelServices = {
    "properties and message center", "unfinished writes", "connections", "registry", "reserve data", "tags", "recipes",
    "watched tags", "system variables", "platform devices", "debug log", "security", "links", "action processors",
    "system tags", "jobs", "REST and MQTT", "requested works", "alarms", "data logger", "data-logger threads", "schedules",
    "FTP", "triggers", "animations", "macro runners", "observers", "global polling"};
// The panel's 28 services in the same relative order, with "PC transports" and "PC REST service
// and compile status" put in between and ten more after "global polling", 40 in all. A service
// added to both modes must go into both lists at its place in the start order.
const QStringList PcServices = {
    "properties and message center", "unfinished writes", "connections", "registry", "reserve data", "tags", "recipes",
    "watched tags", "system variables", "PC transports", "platform devices", "debug log", "security", "links",
    "action processors", "system tags", "jobs", "REST and MQTT", "requested works", "alarms", "data logger",
    "data-logger threads", "schedules", "FTP", "triggers", "animations", "PC REST service and compile status", "macro runners", "observers", "global polling",
    "Modbus TCP server", "Modbus RTU slave", "PC factory rows", "display", "screen cache", "status bar",
    "PC macro services", "hardware keys and load", "typed reader", "screen followers"};

} // namespace

// Runs once per mode. The start order must match the list exactly, and the stop order must be its
// mirror image, so that a service ends before those that started ahead of it.
TEST(BringUp, TheSampleStartsEveryServiceInOrderAndStopsThemInReverse)
{
    struct Mode
    {
        const char *name;
        bool pc;
        QStringList started;
    };
    for (const Mode &mode : {Mode{"panel", false, PanelServices}, Mode{"pc", true, PcServices}}) {
        SampleProject project(SampleProject::NoDevice);
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error()) << " ";
        // The sample's Modbus RTU slave serves only on a port that opens.
        SampleComTwo comTwo;
        // The port has to be there before the host starts. `comTwo` is declared ahead of `kept`,
        // so it also outlives the host.
        ASSERT_TRUE(comTwo.linkBelowOwnRoot()) << qPrintable(comTwo.lastError());
        HostOptions options;
        options.projectDir = project.path();
        options.pc = mode.pc;
        options.gui = mode.pc;
        options.modbusServer.enabled = mode.pc;
        options.modbusServer.address = QStringLiteral("127.0.0.1");
        // Reserves a port number for the Modbus TCP server for as long as the host runs, instead
        // of a fixed number that may be taken.
        const HeldPort held;
        options.modbusServer.port = held.port();
        KeptHost kept(options);
        ASSERT_TRUE(kept.host().start()) << mode.name << qPrintable(kept.err());
        // The records are read only after the shutdown, because the "stop" lines come from it.
        kept.host().shutDown();
        const QStringList records = kept.host().serviceRecords();
        EXPECT_EQ(named(records, "start"), mode.started) << mode.name << qPrintable(records.join('\n'));
        EXPECT_EQ(named(records, "stop"), reversed(mode.started)) << mode.name;
        EXPECT_TRUE(named(records, "off").isEmpty()) << mode.name << qPrintable(kept.err());
        // Leaves no room for a record of another kind: the panel's 28 services make 56 start and
        // stop records, and only "skip" records may come on top.
        EXPECT_EQ(records.size(), 2 * mode.started.size() + named(records, "skip").size()) << mode.name;
    }
}

// Each damaged service file in turn: the panel runs without that service
// and says which file kept it off.
TEST(BringUp, ADamagedServiceFileLeavesItsServiceOffAndThePanelRuns)
{
    // A file below compile/ and the service that must stay off without it. Two files belong to the
    // data logger, so either one alone keeps it off.
    struct Damage
    {
        const char *file;
        const char *service;
    };
    const Damage damages[] = {{"restapisetting", "REST and MQTT"}, {"datalogger", "data logger"},
                              {"dataloggertrigger", "data logger"}, {"schedule", "schedules"},
                              {"triggers", "triggers"},             {"alarmdefinitions", "alarms"},
                              {"animations", "animations"}};
    // An empty file and one filled with bytes that are no compiled data: seven files with two
    // contents each make 14 host runs.
    const QByteArray contents[] = {QByteArray(), QByteArray(64, '\xff')};
    for (const Damage &damage : damages) {
        for (const QByteArray &content : contents) {
            SampleProject project(SampleProject::NoDevice);
            ASSERT_TRUE(project.isValid()) << qPrintable(project.error()) << " ";
            const QString path = project.app().filePath(QStringLiteral("compile/") + damage.file);
            // writeFile() would create a missing file, so a mistyped name has to be caught here,
            // before anything is written.
            ASSERT_TRUE(QFile::exists(path)) << damage.file;
            ASSERT_TRUE(writeFile(path, content));
            HostOptions options;
            options.projectDir = project.path();
            KeptHost kept(options);
            ASSERT_TRUE(kept.host().start()) << damage.file << qPrintable(kept.err());
            const QStringList records = kept.host().serviceRecords();
            kept.host().shutDown();
            // The list must hold this one service alone: the damage may not take any other service
            // down with it.
            EXPECT_EQ(named(records, "off"), QStringList(damage.service)) << damage.file;
            // "global polling" is the last service of the panel's list, so its start shows that
            // the sequence went on to the end.
            EXPECT_TRUE(named(records, "start").contains("global polling")) << damage.file;
            const QString err = kept.err();
            EXPECT_TRUE(err.contains(QStringLiteral("%1 stays off: ").arg(damage.service))) << qPrintable(err);
            EXPECT_TRUE(err.contains(damage.file)) << qPrintable(err);
            EXPECT_EQ(kept.host().exitCode(), PanelHost::Done) << qPrintable(err);
        }
    }
}

// The start screen shows empty under the error; the others still open.
TEST(BringUp, ADamagedStartScreenShowsEmptyAndTheOtherScreensStayReachable)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error()) << " ";
    // A compiled screen's file is named by the screen's number; 1 is the start screen here.
    ASSERT_TRUE(writeFile(project.app().filePath("compile/screens/1"), QByteArray(40, '\xff')));
    QWidget container;
    // The recorder is shared by the process, so boxes from earlier tests must go before init() for
    // the count of one to hold.
    MessageBoxRecorder::clear();
    KRuntimeFlowControl flow;
    // init() still succeeds: a damaged start screen is reported in a message box and is no reason
    // to refuse the project.
    ASSERT_TRUE(flow.init(project.path(), &container));
    const QList<MessageBoxHook::Request> boxes = MessageBoxRecorder::requests();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.first().title, "Error");
    EXPECT_EQ(boxes.first().text, "Compiled screen 1 is damaged");
    ScreenController *screens = flow.screenController();
    ASSERT_NE(screens, nullptr);
    EXPECT_EQ(screens->currentScreenID(), 1);
    QWidget *page = container.findChild<QWidget *>("QDesignerWidget1");
    ASSERT_NE(page, nullptr);
    // The page itself exists, named after its screen number, but has no controls on it.
    EXPECT_TRUE(page->findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(screens->changeScreen(screens->screenName(2)), 2);
    EXPECT_NE(container.findChild<QWidget *>("QDesignerWidget2"), nullptr);
}

// Follows one flow control from init() to its deletion: screen properties, a tag read and written
// through the action receiver, a screen change, a popup, then the teardown.
TEST(BringUp, TheFlowControlShowsTheProjectInItsContainer)
{
    // 12.5 as a 32-bit float is 0x41480000. The low word comes first, so HR10 holds 0 and HR11
    // holds 0x4148, which is 16712.
    ModbusTestSlave slave({"HR:9=0,16712"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error()) << " ";
    QWidget container;
    container.resize(1024, 768);
    container.show();
    // Taken before the flow control exists, as the mark the count must come back to once it is
    // deleted.
    const int threadsBefore = threadCount();
    // Held by pointer so that the test can delete it while the container lives on and can still be
    // searched.
    auto flow = std::make_unique<KRuntimeFlowControl>();
    EXPECT_FALSE(flow->isLoaded());
    ASSERT_TRUE(flow->init(project.path(), &container)) << qPrintable(flow->serviceRecords().join('\n'));
    EXPECT_TRUE(flow->isLoaded());
    ScreenController *screens = flow->screenController();
    ASSERT_NE(screens, nullptr);
    EXPECT_EQ(flow->screenControllerQObject(), screens);
    QWidget *start = container.findChild<QWidget *>("QDesignerWidget1");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isVisible());

    int width = 0, height = 0;
    screens->getPanelSize(width, height);
    EXPECT_EQ(QSize(width, height), screens->panelSize());
    EXPECT_EQ(screens->property("panelWidth").toInt(), width);
    EXPECT_EQ(screens->property("panelHeight").toInt(), height);
    // Starts from -1, so that a width getBorderWidth() does not set fails the comparison with 0.
    int border[4] = {-1, -1, -1, -1};
    screens->getBorderWidth(border[0], border[1], border[2], border[3]);
    EXPECT_EQ(QVector<int>(border, border + 4), QVector<int>(4, 0));
    EXPECT_EQ(screens->property("currentScreenID").toInt(), 1);
    EXPECT_FALSE(screens->property("currentScreenIsSubWindow").toBool());
    EXPECT_TRUE(screens->property("defaultColorTheme").isValid());

    // A read is answered within the emit, and so is a press's write queued.
    HostActionReceiver *receiver = flow->kactionReceiver();
    ASSERT_NE(receiver, nullptr);
    PressEmitter probe;
    // A direct connection runs the slot inside the emit, so the answer is in place when the emit
    // returns.
    QObject::connect(&probe, &PressEmitter::pressed, receiver, &HostActionReceiver::kActionSlot,
                     Qt::DirectConnection);
    QByteArray read;
    const auto readThroughReceiver = [&] {
        read.clear();
        // The action carries the address of `read`, and the receiver fills it in; clearing it
        // first keeps an earlier answer from passing as a new one.
        emit probe.pressed(KActionIOAccessParameterHelper::packReadDataKActionMap(Float, &read));
        return read;
    };
    QByteArray held;
    TagSystem::instance()->var2ByteArray(Float, QVariant(12.5f), held);
    // Repeats the read until the link has fetched the slave's start value; right after init() the
    // tag may not hold it yet.
    ASSERT_TRUE(waitUntil([&] { return readThroughReceiver() == held; })) << read.toHex().constData();
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(Float, QVariant(4.25f), bytes);
    emit probe.pressed(KActionIOAccessParameterHelper::packWriteDataKActionMap(Float, bytes));
    // Protocol address 9 is HR10. 4.25 is 0x40880000, so the low word 0 is expected first and
    // 0x4088 second. The write is queued, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return slave.readRegisters(9, 2) == QVector<quint16>({0, 0x4088}); }));
    EXPECT_EQ(readThroughReceiver(), bytes);
    EXPECT_NE(flow->getCommunicatorInterface(TagSystem::instance()->getCommunicatorID(Float)), nullptr);

    // A screen change, told before it happens, and a popup over it.
    QList<int> changes;
    QObject::connect(screens, &ScreenController::changeScreenSignal, [&](int id) { changes << id; });
    EXPECT_EQ(screens->changeScreen(screens->screenName(2)), 2);
    EXPECT_EQ(changes, QList<int>({2}));
    EXPECT_NE(container.findChild<QWidget *>("QDesignerWidget2"), nullptr);
    EXPECT_EQ(screens->property("currentScreenID").toInt(), 2);
    auto *popup = new QWidget;
    // The popup is created without a parent; afterwards it must be a descendant of the container,
    // and so go with it at the teardown.
    QWidget *carrier = screens->addZQDiaolg(popup, QPoint(10, 10), false);
    ASSERT_NE(carrier, nullptr);
    EXPECT_TRUE(container.isAncestorOf(popup));
    EXPECT_TRUE(popup->isVisible());

    // Deleting it stops every link: no poll thread is left.
    flow.reset();
    // Threads may take a moment to vanish from /proc, hence the wait. Fewer than before is fine,
    // as an unrelated thread may have ended meanwhile.
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= threadsBefore; })) << qPrintable(threadNames());
    // Widgets given to deleteLater() go only when their deferred delete events are delivered, and
    // no event loop does that here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(container.findChild<QWidget *>("QDesignerWidget2"), nullptr);
    EXPECT_TRUE(container.findChildren<QWidget *>().isEmpty());
}

// As the simulator's Test and Open File do.
TEST(BringUp, TwoFlowControlsOneAfterTheOtherBothRun)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error()) << " ";
    QWidget container;
    int threadsAfterFirst = 0;
    for (int round = 0; round < 2; ++round) {
        {
            // The inner block ends the flow control before the container is checked and before the
            // next round starts on the same container.
            KRuntimeFlowControl flow;
            ASSERT_TRUE(flow.init(project.path(), &container)) << round;
            EXPECT_NE(container.findChild<QWidget *>("QDesignerWidget1"), nullptr) << round;
            EXPECT_EQ(flow.screenController()->changeScreen(flow.screenController()->screenName(2)), 2) << round;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(container.findChildren<QWidget *>().isEmpty()) << round;
        if (round == 0)
            threadsAfterFirst = threadCount();
    }
    // The mark is the count after the first round, so threads that outlast the first flow control
    // are allowed; the second may not add to them.
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= threadsAfterFirst; })) << qPrintable(threadNames());
}

TEST(BringUp, TheUpdateConfirmationIsOffUntilTurnedOn)
{
    // The service is one instance for the process. Dropping it first hides what earlier tests set,
    // and the last drop keeps this test's setting from later ones.
    ScreenPropertyService::drop();
    EXPECT_FALSE(ScreenPropertyService::getInstance()->updateConfirmation());
    ScreenPropertyService::getInstance()->setUpdateConfirmation(true);
    EXPECT_TRUE(ScreenPropertyService::getInstance()->updateConfirmation());
    ScreenPropertyService::drop();
    EXPECT_FALSE(ScreenPropertyService::getInstance()->updateConfirmation());
    ScreenPropertyService::drop();
}

#include "tst_bringup.moc"
