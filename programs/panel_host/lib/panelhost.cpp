#include "panelhost.h"

#include "actionmacroservicesmanager.h"
#include "abstracti18nengine.h"
#include "activatedtags.h"
#include "apppaths.h"
#include "alarmdefinitionfile.h"
#include "alarmitem.h"
#include "alarmservice.h"
#include "communicator.h"
#include "descriptorlimit.h"
#include "communicatorcontroller.h"
#include "controlkinds.h"
#include "communicatorinterface.h"
#include "internalmemory.h"
#include "compiledproject.h"
#include "compiledmacrofiles.h"
#include "debuglog.h"
#include "debugservice.h"
#include "forceupdatertc.h"
#include "filesysservice.h"
#include "ftpservice.h"
#include "ioaccessorkactionprocessor.h"
#include "kaction.h"
#include "kbuzzer.h"
#include "kcompilefile.h"
#include "kfilesysactionprocessor.h"
#include "codeeditorcontrolkactionprocessor.h"
#include "kalarmhistorytablecontrolkactionprocessor.h"
#include "kalarmtablecontrolkactionprocessor.h"
#include "ktablecontrolkactionprocessor.h"
#include "ktracepadactionprocessor.h"
#include "storagesync.h"
#include "widgetbehaviorkactionprocessor.h"
#include "kdevice.h"
#include "kethsetting.h"
#include "khomekey.h"
#include "klcd.h"
#include "krtc.h"
#include "khost.h"
#include "ksetting.h"
#include "machinechanges.h"
#include "kmodbusrtuthread.h"
#include "mbrtuslaveservice.h"
#include "mbrtuslavesetting.h"
#include "mbrtuslavesettingfile.h"
#include "modbusslaveshares.h"
#include "modbustcpmaster.h"
#include "paneldisplay.h"
#include "pctrendkinds.h"
#include "performmeasure_lx.h"
#include "platform.h"
#include "dataloggergroup.h"
#include "dataloggerprojectfile.h"
#include "dataloggerservice.h"
#include "deviceinformationtablesourcemodel.h"
#include "dataloggertrigger.h"
#include "reservedataservice.h"
#include "dataloggertriggerfile.h"
#include "projectlanguage.h"
#include "systemtaginterface.h"
#include "systemtagmanager.h"
#include "recipeeditjournal.h"
#include "recipelisting.h"
#include "recipemacrowrapper.h"
#include "reciperuntimeprocessor.h"
#include "scheduleprojectfile.h"
#include "scheduleservice.h"
#include "recipeservice.h"
#include "panelmessageboxes.h"
#include "pcscreenchange.h"
#include "pctransports.h"
#include "recipetagaccess.h"
#include "recipetagobservers.h"
#include "sublinkinformationwindow.h"
#include "systemjobservice.h"
#include "systemkactionprocessor.h"
#include "securityservice.h"
#include "tablelivesources.h"
#include "systemtagids.h"
#include "pdfviewerservice.h"
#include "serialservice.h"
#include "serialservicesink.h"
#include "servicefactory.h"
#include "systemvariable.h"
#include "tagsystem.h"
#include "threadstart.h"
#include "animationitem.h"
#include "animationprojectfile.h"
#include "animationservice.h"
#include "triggeritem.h"
#include "triggerprojectfile.h"
#include "triggerscopetable.h"
#include "triggerservice.h"
#include "tagvaluetext.h"
#include "tagwatcher.h"
#include "writeoutcome.h"
#include "typedcodecollector.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTime>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {


const char *const HostProperties[] = {"currentProject", "wxr_env", "offline_simulation"};
// What the services open beside the links (files, databases, threads'
// wake-ups: some ten for a project of a data log and alarms), a thread
// start's margin, and room for drivers that open more than a TCP link (a
// listener, a database connection).
constexpr int ServiceDescriptors = 24;
// How long the Modbus RTU slave may take to open its port.
constexpr int RtuPortWaitMs = 10000;

} // namespace

PanelHost::PanelHost(const HostOptions &options, QTextStream &out, QTextStream &err, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_out(out)
    , m_err(err)
    , m_linkStatus([this](const QString &text) {
        message(text);
        writeWhenReady();
    })
    , m_printed(out)
{
    connect(&m_messageCenter, &HostMessageCenter::printed, this, &PanelHost::message);
    if (options.usbMountPoint.isEmpty())
        m_usbExport = std::make_unique<WatchedUsbExportFolder>();
    else
        m_usbExport = std::make_unique<MountedUsbExportFolder>(options.usbMountPoint);
    m_writeDeadline.setSingleShot(true);
    connect(&m_writeDeadline, &QTimer::timeout, this, &PanelHost::writeTags);
    ActivatedTags::registerFactory();
}

PanelHost::~PanelHost()
{
    shutDown();
}

bool PanelHost::start()
{
    if (m_shutDown)
        return false;
    addServices();
    QString error;
    if (!m_services.start(&error)) {
        // A required service that failed said why as it failed.
        if (!error.isEmpty())
            fail(Failed, error);
        return false;
    }
    scheduleWrites();
    // The project runs once the data logger's groups take records (none
    // within their least spacing of their set-up), so that a run's first
    // whole second is recorded.
    const qint64 unsettled =
        m_dataLoggerTrigger ? DataLoggerTrigger::LeastRecordSpacingMs - m_dataLoggerSetUp.elapsed() : 0;
    QTimer::singleShot(int(qMax<qint64>(0, unsettled)), Qt::PreciseTimer, this, &PanelHost::run);
    return true;
}

// The order of start-up; shut-down is the reverse. The entries of the
// panel host alone (the watched tags, the requested works) stand where
// they need the services before them.
void PanelHost::addServices()
{
    using Need = ServiceTable::Need;
    const bool pc = m_options.pc;
    const bool gui = m_options.gui;
    const auto always = [](bool (PanelHost::*start)(), PanelHost *host) {
        return [host, start](QString *) { return (host->*start)(); };
    };
    const auto done = [](std::function<void()> start) {
        return [start](QString *) {
            start();
            return true;
        };
    };
    const auto when = [](bool condition) { return [condition] { return condition; }; };
    ServiceTable &table = m_services;
    table.setOffReport([this](const QString &name, const QString &error) { reportOff(name, error); });

    table.add(QStringLiteral("properties and message center"), done([this] { setUpProperties(); }),
              [this] { takeDownProperties(); });
    table.add(QStringLiteral("unfinished writes"), done([this] { sweepUnfinishedWrites(AppPaths::applicationDir()); }));
    table.add(QStringLiteral("connections"), always(&PanelHost::openProject, this), [this] { m_project.close(); });
    table.add(QStringLiteral("registry"), done([] { ServiceFactory::instance(); }), [this] { dropRegistry(); });
    table.add(QStringLiteral("reserve data"), always(&PanelHost::takeReserveData, this));
    table.add(QStringLiteral("tags"), done([this] { m_tags = TagSystem::instance(projectKey()); }),
              [this] { m_tags = nullptr; });
    // The recipe tags are known to the tag database once recipes started.
    table.add(QStringLiteral("recipes"), done([this] { startRecipes(); }), [this] { stopRecipes(); });
    table.add(QStringLiteral("watched tags"), [this](QString *) { return resolveTags(*m_tags); });
    table.add(QStringLiteral("system variables"), done([this] {
                  ServiceFactory::instance()->systemvariable()->setSettings(m_systemSettings);
              }));
    table.add(QStringLiteral("PC transports"), done([this] { startPcPlatform(); }), {}, Need::Required, when(pc));
    table.add(QStringLiteral("platform devices"), done([this] { startPlatform(); }), [this] { checkAskedSettings(); });
    table.add(QStringLiteral("debug log"), done([this] { startDebugLog(); }));
    table.add(QStringLiteral("security"), done([this] { startSecurity(); }));
    table.add(QStringLiteral("links"), always(&PanelHost::startLinks, this), [this] { stopLinks(); });
    table.add(QStringLiteral("action processors"), done([this] {
                  connectActionProcessors();
                  // The device information table lists the stations of these links.
                  ServiceFactory::instance()->deviceInformationModel()->setCommunicatorsMap(
                      m_controller->getCommunicatorMap());
              }),
              [] {
        // The model outlives the links it lists.
        ServiceFactory::instance()->deviceInformationModel()->setCommunicatorsMap({});
    });
    table.add(QStringLiteral("system tags"), done([this] { startSystemTags(projectKey()); }), [] {
        // Its items observe the links and hold the watchers of system tags.
        ForceUpdateRtc::drop();
        SystemTagManager::drop();
    });
    table.add(QStringLiteral("jobs"), done([this] {
                  m_jobs = ServiceFactory::instance()->systemJobService();
                  m_jobs->initData(ServiceFactory::instance()->systemvariable()->settings());
              }),
              [this] { m_jobs = nullptr; });
    table.add(QStringLiteral("REST and MQTT"), [this](QString *error) { return startRestApi(error); },
              [this] { m_restApi.stop(); }, Need::Optional);
    table.add(QStringLiteral("requested works"), always(&PanelHost::requestWorks, this));
    table.add(QStringLiteral("alarms"), [this](QString *error) { return startAlarms(error); }, {}, Need::Optional);
    table.add(QStringLiteral("data logger"), [this](QString *error) { return startDataLogger(error); },
              [this] { stopDataLogger(); }, Need::Optional, &DataLoggerProjectFile::exists);
    // Its threads before the links take theirs: on a machine short of
    // threads the records outweigh a link, which is left out and told.
    table.add(QStringLiteral("data-logger threads"),
              [this](QString *error) { return startDataLoggerThreads(error); }, {}, Need::Required,
              [this] { return m_dataLoggerTrigger != nullptr; });
    table.add(QStringLiteral("schedules"), [this](QString *error) { return startSchedules(error); },
              [this] { m_scheduleClock.stop(); }, Need::Optional, &ScheduleProjectFile::exists);
    table.add(QStringLiteral("FTP"), [this](QString *error) { return startFtp(error); }, {}, Need::Optional,
              [] { return QFile::exists(FtpSetting::projectFilePath()); });
    table.add(QStringLiteral("triggers"), [this](QString *error) { return startTriggers(error); }, {},
              Need::Optional, &TriggerProjectFile::exists);
    table.add(QStringLiteral("animations"), [this](QString *error) { return startAnimations(error); }, {},
              Need::Optional, &AnimationProjectFile::exists);
    table.add(QStringLiteral("PC REST service and compile status"), done([this] { startPcServices(); }),
              [this] { m_pcServices.stopRestAutomation(); }, Need::Required, when(pc));
    // Before the observers: a watched value that is there at once lets the
    // actions run, and they may start macros.
    table.add(QStringLiteral("macro runners"), done([this] { startMacroRunners(); }), {}, Need::Required,
              [] { return QFile::exists(CompiledMacroFiles::mappingFilePath()); });
    table.add(QStringLiteral("observers"), done([this] { attachObservers(); }));
    // What runs is known once the poll threads were asked to start.
    table.add(QStringLiteral("global polling"), [this](QString *) {
        m_controller->startGlobalSession();
        m_controller->startSession();
        return reportLinks();
    });
    table.add(QStringLiteral("Modbus TCP server"), done([this] { startModbusServer(); }),
              [this] { stopModbusServer(); }, Need::Required, when(m_options.modbusServer.enabled));
    table.add(QStringLiteral("Modbus RTU slave"), [this](QString *error) { return startModbusRtuSlave(error); },
              [this] { stopModbusRtuSlave(); }, Need::Optional, when(pc));
    // Given back with the screens, once no link delivers to them.
    table.add(QStringLiteral("PC factory rows"), done([] { PcTrendKinds::registerPcRows(); }), {}, Need::Required,
              when(pc && gui));
    table.add(QStringLiteral("display"), always(&PanelHost::startDisplay, this), [this] {
        if (m_display)
            m_display->shutDown();
    }, Need::Required, when(gui));
    table.add(QStringLiteral("screen cache"), done([this] {
                  ScreenController *screens = m_display->screenController();
                  screens->setChangeCover(new PcScreenChange(m_display->window(), screens->panelSize()));
              }),
              {}, Need::Required, when(pc && gui));
    table.add(QStringLiteral("status bar"), done([this] {
                  connect(&m_pcWindow, &HostPcWindow::message, this, &PanelHost::message);
                  m_pcWindow.start(m_options, m_display->window(), m_display->screenController()->panelSize(),
                                   m_controller);
              }),
              [this] { m_pcWindow.shutDown(); }, Need::Required, when(pc && gui));
    // The close macros run while the links and the screens are there.
    table.add(QStringLiteral("PC macro services"), done([this] { startPcMacros(); }), [this] { m_pcMacros.stop(); },
              Need::Required, when(pc));
    table.add(QStringLiteral("hardware keys and load"), done([this] { startKeysAndLoad(); }),
              [] { HardwareKeyHost::setInstance(nullptr); }, Need::Required, when(gui));
    table.add(QStringLiteral("typed reader"), done([this] { startTypedReader(); }), [this] { m_typedCodes.reset(); },
              Need::Required, when(gui));
    table.add(QStringLiteral("screen followers"), done([this] {
                  tieSystemTagsToDisplay();
                  tieTriggersToScreens();
              }),
              {}, Need::Required, when(gui));
}

void PanelHost::run()
{
    if (m_shutDown)
        return;
    // The data logger's whole seconds count from now.
    QString cause;
    if (m_dataLoggerTrigger && !m_dataLoggerTrigger->startTiming(&cause)) {
        fail(Failed, DataLoggerService::recordsCannotBeKept(QStringLiteral("timer"), cause));
        emit cannotRun();
        return;
    }
    emit running();
}

void PanelHost::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    KHost::setExit(true);
    if (m_display)
        message(QStringLiteral("load: cpu %1 %, free RAM %2 MiB")
                    .arg(PerformMeasureLx::getInstance()->getCpu())
                    .arg(PerformMeasureLx::getInstance()->getRam() >> 10));
    m_writeDeadline.stop();
    m_printed.flush();
    m_out.flush();
    reportUnsentWrites();
    m_services.stop();
    // What the services did as they stopped (a screen's close macro
    // writing a watched tag) is printed too.
    m_printed.flush();
    m_out.flush();
    KHost::setExit(false);
}

QString PanelHost::projectKey() const
{
    return QString::number(quint64(quintptr(&m_projectObject)));
}

void PanelHost::setUpProperties()
{
    quietRuntimeMessages();
    guardTheMachine();
    m_messageBoxes = std::make_unique<PanelMessageBoxes>(m_err, [this] { emit waitsForOperator(); });
    QCoreApplication *app = QCoreApplication::instance();
    // A shell around the host (the simulator) set some of them for every
    // project it runs: they are given back as they were.
    m_propertiesBefore.clear();
    for (const char *property : HostProperties)
        m_propertiesBefore.append(app->property(property));
    app->setProperty("currentProject", QVariant::fromValue(quint64(quintptr(&m_projectObject))));
    app->setProperty("wxr_env", true);
    // Present only while simulating: the reserve data step keeps the
    // incoming data of a simulated project whatever the value.
    if (m_options.simulate)
        app->setProperty("offline_simulation", true);
    KHost::setMessageCenter(&m_messageCenter);
}

void PanelHost::takeDownProperties()
{
    m_messageBoxes.reset();
    int index = 0;
    for (const char *property : HostProperties)
        QCoreApplication::instance()->setProperty(property, m_propertiesBefore.value(index++));
    KHost::setMessageCenter(nullptr);
    if (m_guardsTheMachine) {
        MachineChanges::setListener({});
        MachineChanges::setAllowed(m_machineChangesBefore);
        m_guardsTheMachine = false;
    }
}

bool PanelHost::openProject()
{
    QString error;
    const QString key = projectKey();
    if (!m_project.open(key, &error) || !m_project.readSystemSettings(m_systemSettings, &error)
        || !m_linkTables.load(&error))
        return fail(Failed, QStringLiteral("cannot open the project in %1: %2")
                                .arg(QDir::toNativeSeparators(m_options.projectDir), error));
    if (!m_linkTables.blocksLeftOut().isEmpty())
        reportOff(QStringLiteral("block reading"),
                  QStringLiteral("%1; each tag is read alone").arg(m_linkTables.blocksLeftOut()));
    // The language last chosen on the panel, when the project keeps one.
    QSqlDatabase projectDb = QSqlDatabase::database(key);
    ProjectLanguage::load(projectDb);
    if (!m_project.hasSystemSettings())
        message(QStringLiteral("the project has no system settings (%1 is missing): the links run without their "
                               "IP data (link_ip_data)")
                    .arg(QDir::toNativeSeparators(CompiledProject::systemSettingsPath())));
    return true;
}

// The data a new project brings (recipes, the "$" memory) is kept or
// taken before anything reads it.
bool PanelHost::takeReserveData()
{
    ReserveDataService *reserve = ReserveDataService::instance();
    QSqlDatabase projectDb = QSqlDatabase::database(projectKey());
    reserve->initInRuntime(projectDb);
    if (!reserve->processRuntime())
        return fail(Failed, QStringLiteral("the project change was stopped: the kept recipes do not fit the new "
                                           "project"));
    return true;
}

bool PanelHost::startLinks()
{
    ServiceFactory *registry = ServiceFactory::instance();
    // The sub-link information comes up as a window only where there is a screen.
    if (m_options.gui)
        SublinkInformationWindow::install();
    m_controller = registry->communicatorController();
    m_controller->setSystemVariable(registry->systemvariable());
    // Link control hands the barcode links to the serial input service.
    m_serialInput = std::make_unique<SerialServiceSink>();
    m_controller->initCommunicationDriver();
    checkDescriptors();
    return true;
}

// Each device link opens descriptors when it starts, and one that finds
// none left fails over and over. The links beyond what the descriptors
// allow, in ascending order, do not start: the others run whole. What
// the links opened at their set-up (a serial line, a datagram socket, a
// channel's readiness set) is counted with what is open.
void PanelHost::checkDescriptors()
{
    QList<Communicator *> devices;
    for (int id : m_controller->getAllLinkIDs()) {
        if (auto *device = dynamic_cast<Communicator *>(m_controller->getCommunicatorInterface(id)))
            devices.append(device);
    }
    const qint64 allowed = DescriptorLimit::soft();
    const qint64 open = DescriptorLimit::openCount();
    qint64 needed = open + ServiceDescriptors;
    qint64 fit = 0;
    for (const Communicator *device : qAsConst(devices)) {
        needed += device->descriptorsToStart();
        if (needed <= allowed)
            ++fit;
    }
    if (allowed < 0 || open < 0 || needed <= allowed)
        return;
    const QString text = QStringLiteral("the project needs about %1 file descriptors, this process may open %2: "
                                        "%3 of %4 links start (raise the limit of open files)")
                             .arg(needed)
                             .arg(allowed)
                             .arg(fit)
                             .arg(devices.size());
    qWarning().noquote() << text;
    m_messageCenter.postMessage(messageOwner(QStringLiteral("descriptors")), QStringLiteral("Links"), text);
    const QString cause = QStringLiteral("no file descriptor is left for it (this process may open %1)").arg(allowed);
    for (int index = int(fit); index < devices.size(); ++index)
        devices.at(index)->holdPollThread(cause);
}

void PanelHost::stopLinks()
{
    // The readers' poll reads through drivers that link control owns; link
    // control itself goes with the registry.
    SerialService::dropInstance();
    m_serialInput.reset();
    m_controller = nullptr;
}

// Link control stops and closes every link, then the tag databases drop;
// what the links delivered to goes after them.
void PanelHost::dropRegistry()
{
    ServiceFactory::drop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Results the links sent before they stopped.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    reportUnfinishedWrites();
    // The screens' controls go once no link delivers to them.
    if (m_display && m_options.pc)
        PcTrendKinds::restorePanelRows();
    m_display.reset();
    // No link delivers any more.
    qDeleteAll(m_watchers);
    m_watchers.clear();
    m_attachedWatchers.clear();
}

// A service that cannot start stays off; the operator reads why in the
// message center, and the log keeps it.
void PanelHost::reportOff(const QString &name, const QString &error)
{
    const QString text = QStringLiteral("%1 stays off: %2").arg(name, error);
    qWarning().noquote() << text;
    m_messageCenter.postMessage(messageOwner(QStringLiteral("off ") + name), QStringLiteral("service"), text);
}

const QObject *PanelHost::messageOwner(const QString &kind)
{
    std::unique_ptr<QObject> &owner = m_messageOwners[kind];
    if (!owner)
        owner = std::make_unique<QObject>();
    return owner.get();
}

// Only a panel's own firmware restarts the machine or sets its clocks and
// network; anywhere else each such change is told as simulated.
void PanelHost::guardTheMachine()
{
    m_guardsTheMachine = true;
    m_machineChangesBefore = MachineChanges::allowed();
    const bool firmware = Platform::getInstance()->runsAsPanelFirmware();
    MachineChanges::setAllowed(firmware);
    if (firmware)
        message(QStringLiteral("running as the panel's firmware: restarts, power, clocks and network change this "
                               "machine"));
    // From any thread; reported in the host's.
    MachineChanges::setListener([this](const QString &change) {
        QMetaObject::invokeMethod(this, [this, change] { reportSimulated(change); });
    });
}

// One entry in the message center for each kind of change (reboot, date,
// hwclock, ...), the latest of its kind.
void PanelHost::reportSimulated(const QString &change)
{
    ++m_simulatedChanges;
    m_messageCenter.postMessage(messageOwner(change.section(QLatin1Char(' '), 0, 0)), QStringLiteral("simulated"),
                                change);
}

bool PanelHost::resolveTags(const TagSystem &tags)
{
    for (const QString &name : qAsConst(m_options.watchedTags)) {
        const int id = tags.getIdByTagName(name);
        bool ok = false;
        const CommunicatorCommand command = id < 0 ? CommunicatorCommand() : tags.getCommunicatorCommandByIndex(id, ok);
        if (!ok)
            return fail(BadCommandLine, QStringLiteral("cannot watch \"%1\": the project has no such tag").arg(name));
        m_watchers.append(new TagWatcher(tags, id, name, command,
                                         [this, encodedName = m_printed.encodedName(name)](const QString &,
                                                                                          const QString &value) {
                                             m_printed.add(encodedName, value);
                                             writeWhenReady();
                                         }));
    }
    for (const auto &request : qAsConst(m_options.writes)) {
        TagWrite write;
        write.name = request.first;
        write.text = request.second;
        write.tagId = tags.getIdByTagName(write.name);
        bool ok = false;
        if (write.tagId >= 0)
            write.command = tags.getCommunicatorCommandByIndex(write.tagId, ok);
        if (!ok)
            return fail(BadCommandLine,
                        QStringLiteral("cannot write \"%1\": the project has no such tag").arg(write.name));
        QString error;
        if (!TagValueText::toBytes(tags, write.tagId, write.text, write.bytes, &error))
            return fail(BadCommandLine, QStringLiteral("cannot write \"%1\": %2").arg(write.name, error));
        m_writes.append(write);
    }
    return true;
}

// The panel's own devices: the settings memory answers the --setting
// requests (a change is saved a second later, or when the registry drops
// it), the backlight and the buzzer start as stored, the fixed Ethernet
// address is applied when it is switched on, the panel clock is read (the
// RTC, or the system time where there is none), and the storage watcher
// reports sticks and cards as they come and go.
// The PC runtime takes the panel the project is made for from its panel
// settings, and tells what it found.
void PanelHost::startPcPlatform()
{
    Platform *platform = Platform::getInstance();
    platform->loadingProject();
    // Links and macros reach the PC's COM ports.
    PcTransports::install();
    printValue(QStringLiteral("pc.model"), platform->m_model);
    printValue(QStringLiteral("pc.size"), QStringLiteral("%1x%2").arg(platform->m_width).arg(platform->m_height));
    printValue(QStringLiteral("pc.orientation"), QString::number(platform->m_orientation));
    printValue(QStringLiteral("pc.hmi_type"), QString::number(platform->m_hmiType));
    printValue(QStringLiteral("pc.drivers"), QDir::toNativeSeparators(platform->driverFolder()));
    // The Modbus slave connections share their caches with the process.
    printValue(QStringLiteral("pc.modbus_shares"),
               ModbusSlaveShares::publishMissing(QCoreApplication::instance()).join(QLatin1Char(' ')));
    printValue(QStringLiteral("pc.compiled"), HostPcServices::compileStatusOf(CompiledProject::databasePath()));
}

QHash<int, CommunicatorInterface *> PanelHost::runningLinks() const
{
    QHash<int, CommunicatorInterface *> links;
    const QMap<int, CommunicatorInterface *> running = m_controller->getCommunicatorMap();
    for (auto link = running.cbegin(); link != running.cend(); ++link)
        links.insert(link.key(), link.value());
    return links;
}

// The automatic REST works watch their trigger tags from the start; the
// database self-test runs once the services are up.
void PanelHost::startPcServices()
{
    connect(&m_pcServices, &HostPcServices::message, this, &PanelHost::message);
    m_pcServices.startRestAutomation(m_restApi.setting(), runningLinks());
    if (m_options.dbSelfTest != HostOptions::DbSelfTest::None)
        printValue(QStringLiteral("pc.db_selftest"),
                   m_pcServices.runDatabaseSelfTest(m_options.dbSelfTest == HostOptions::DbSelfTest::Live
                                                        ? HostPcServices::SelfTest::Live
                                                        : HostPcServices::SelfTest::OnACopy));
}

void PanelHost::startPcMacros()
{
    connect(&m_pcMacros, &HostPcMacros::message, this, &PanelHost::message, Qt::UniqueConnection);
    connect(&m_pcMacros, &HostPcMacros::started, this, &PanelHost::printValue, Qt::UniqueConnection);
    const QMap<int, CommunicatorInterface *> links = m_controller->getCommunicatorMap();
    m_pcMacros.startProjectMacros(links);
    if (m_display)
        m_pcMacros.followScreens(m_display->screenController(), links);
}

void PanelHost::startModbusServer()
{
    const ModbusServerOptions &options = m_options.modbusServer;
    m_modbusServer = ModBusTCPMaster::getInstance();
    m_modbusServer->setComs(m_controller->getCommunicatorMap());
    m_modbusServer->setListenAddress(options.address);
    m_modbusServer->setIdleTimeout(quint64(options.idleMs));
    // A thread the system refuses is told in the message center.
    if (!m_modbusServer->startModbus(options.port, options.readCache, ulong(options.timeoutMs),
                                     options.preventTimeout))
        return;
    QElapsedTimer waited;
    waited.start();
    while (m_modbusServer->listeningPort() == 0 && waited.elapsed() < 2000)
        QThread::msleep(10);
    const QString address = options.address.isEmpty() ? QStringLiteral("*") : options.address;
    if (m_modbusServer->listeningPort() == 0)
        message(QStringLiteral("the Modbus server cannot listen on %1:%2 yet; it tries again every second")
                    .arg(address)
                    .arg(options.port));
    else
        printValue(QStringLiteral("pc.modbus_server"),
                   QStringLiteral("%1:%2 (%3 masters)")
                       .arg(address)
                       .arg(m_modbusServer->listeningPort())
                       .arg(m_modbusServer->connectionLimit()));
}

void PanelHost::stopModbusServer()
{
    if (!m_modbusServer)
        return;
    m_modbusServer->stopModbus();
    delete m_modbusServer;
    m_modbusServer = nullptr;
}

// The slave is told as serving only once its port opened; a port that
// cannot open leaves it off, told in the message center.
bool PanelHost::startModbusRtuSlave(QString *error)
{
    if (!MbRTUSlaveSettingFile::exists())
        return true;
    MbRTUSlaveSetting setting;
    if (!MbRTUSlaveSettingFile::read(setting, error))
        return false;
    if (!setting.isEnabled())
        return true;
    MbRTUSlaveService *service = MbRTUSlaveService::getInstance();
    if (!service->config(setting)) {
        *error = QStringLiteral("station %1 is outside 1..247").arg(setting.getStationNo());
        return false;
    }
    QString refused;
    if (!service->start(m_controller->getCommunicatorMap(), &refused)) {
        *error = QStringLiteral("cannot start its thread: %1").arg(refused);
        return false;
    }
    m_modbusRtuSlaveStarted = true;
    KModbusRtuThread *worker = service->worker();
    switch (worker->waitForPort(RtuPortWaitMs)) {
    case KModbusRtuThread::PortState::Failed:
        *error = worker->portError();
        return false;
    case KModbusRtuThread::PortState::Opening:
        message(QStringLiteral("the Modbus RTU slave has not opened %1 within %2 ms")
                    .arg(setting.getDevStr())
                    .arg(RtuPortWaitMs));
        return true;
    case KModbusRtuThread::PortState::Open:
        break;
    }
    printValue(QStringLiteral("pc.modbus_rtu_slave"),
               QStringLiteral("%1 %2 baud, station %3")
                   .arg(setting.getDevStr())
                   .arg(setting.getBaudrate())
                   .arg(setting.getStationNo()));
    return true;
}

void PanelHost::checkAskedSettings()
{
    KSetting *settings = KSetting::getInstance();
    if (!m_askedSettings || !settings->isUnsaved() || settings->manualSave())
        return;
    fail(Failed, QStringLiteral("the settings asked for were held but never stored: %1").arg(settings->saveFault().lastText()));
}

void PanelHost::stopModbusRtuSlave()
{
    if (!m_modbusRtuSlaveStarted)
        return;
    MbRTUSlaveService::getInstance()->release();
    m_modbusRtuSlaveStarted = false;
}

void PanelHost::startPlatform()
{
    KSetting *settings = KSetting::getInstance();
    bool changed = false;
    for (const auto &request : qAsConst(m_options.settings)) {
        if (request.second >= 0)
            changed = settings->setSettingValue(request.first, request.second) || changed;
        printValue(QStringLiteral("setting%1").arg(request.first),
                   QString::number(settings->getSettingValue(request.first)));
    }
    // Values asked for on the command line are stored at once; a settings
    // memory that refuses them is told now, and again at stop when they
    // could not be stored by then.
    m_askedSettings = changed;
    if (changed && !settings->manualSave())
        message(QStringLiteral("the settings asked for are held but not stored: %1").arg(settings->saveFault().lastText()));
    // An x86 panel sets its backlight through the platform.
    if (!Platform::getInstance()->drivesBuzzerAndBacklight())
        KLcd::getInstance();
    ServiceFactory::instance()->buzzerInterface();
    KEthSetting::getInstance()->applyEthSetting();
    tm clock{};
    KRtc::getRtc(&clock);
    qDebug().noquote() << "panel clock"
                       << QDateTime(QDate(clock.tm_year + 1900, clock.tm_mon + 1, clock.tm_mday),
                                    QTime(clock.tm_hour, clock.tm_min, clock.tm_sec))
                              .toString(Qt::ISODate);
    KDevice *storage = KDevice::getInstance();
    connect(storage, &KDevice::deviceMounted, this,
            [this](int type, int, bool mounted) { reportStorage(type, mounted); });
    for (DeviceType type : {UsbDevice, SdDevice}) {
        if (!storage->getMount(type).isEmpty())
            reportStorage(type, true);
    }
}

// A power cut during a whole-file write leaves its new file, hidden, beside
// the one it was to replace: the flash is swept at start, a stick or card
// as it comes.
void PanelHost::sweepUnfinishedWrites(const QString &root)
{
    const int removed = sweepPartialWholeFiles(root, 4);
    if (removed > 0)
        message(QStringLiteral("removed %1 unfinished file(s) a cut left in %2").arg(removed).arg(QDir::toNativeSeparators(root)));
}

void PanelHost::reportStorage(int type, bool mounted)
{
    const QString kind = type == UsbDevice ? QStringLiteral("USB stick")
                         : type == SdDevice ? QStringLiteral("SD card")
                                            : QStringLiteral("storage device");
    if (mounted) {
        const QString mount = KDevice::getInstance()->getMount(DeviceType(type));
        message(QStringLiteral("%1 at %2").arg(kind, QDir::toNativeSeparators(mount)));
        sweepUnfinishedWrites(mount);
    }
    else
        message(QStringLiteral("%1 removed").arg(kind));
}

// The hardware keys feed the window: keypad keys go to the open keyboard or
// the focused control, the home key's action to the router; while the
// screen saver shows, any key only ends it. Their device is
// opened only when the environment names it: the default one of a panel is
// the keyboard or mouse of a PC, which the keys would take for themselves.
void PanelHost::startKeysAndLoad()
{
    if (!qEnvironmentVariableIsEmpty("VT_HOMEKEY")) {
        HardwareKeyHost::setInstance(&m_keyHost);
        PanelKeyHost::wakeOnHomeKey(KHomeKey::getInstance(), SystemTagManager::instance());
        connect(KHomeKey::getInstance(), &KHomeKey::keySignal, &m_actionRouter, &KActionRouter::processKAction);
    }
    PerformMeasureLx::getInstance();
}

void PanelHost::startTypedReader()
{
    // Made here when no barcode link made it; its poll thread starts only
    // with such a link.
    SerialService *service = SerialService::getInstance();
    if (!service->hasUsbHidLink())
        return;
    service->setController(m_controller);
    m_typedCodes = std::make_unique<TypedCodeCollector>();
    connect(m_typedCodes.get(), &TypedCodeCollector::codeTyped, service, &SerialService::setDirectInput);
    message(QStringLiteral("codes typed at the window with no text field focused go to the serial input service"));
}

void PanelHost::startDebugLog()
{
    ServiceFactory *registry = ServiceFactory::instance();
    DebugService *debug = registry->debugService();
    debug->setUsbExportFolder(m_usbExport.get());
    KHost::connectMessageSource(debug);
    const bool debugMode = registry->systemvariable()->isDebugMode();
    // A log file takes every message, its first line included.
    if (debugMode)
        QLoggingCategory::setFilterRules(QString());
    debug->initRuntime(debugMode);
    if (debug->isLogging())
        message(QStringLiteral("debug log in %1").arg(QDir::toNativeSeparators(DebugLog::folder())));
    else
        quietRuntimeMessages();
}

// Made here, on the GUI thread, before any link may serve a recipe tag.
void PanelHost::startRecipes()
{
    RecipeService *recipes = ServiceFactory::instance()->recipeService();
    if (!RecipeService::isInit()) {
        if (m_options.listRecipes)
            message(QStringLiteral("the project has no recipes to print"));
        return;
    }
    message(QStringLiteral("recipes: %1 group(s)").arg(recipes->getRecipeGroupIDList().size()));
    if (m_options.listRecipes) {
        m_printed.flush();
        RecipeListing::print(*recipes, *m_tags, m_out);
        if (!m_options.endsAfterListing() && m_options.durationMs < 0)
            message(QStringLiteral("recipes printed; the project keeps running until a signal ends it"));
    }
    // Edits of a recipe dialog that a power cut left neither confirmed nor cancelled.
    if (!RecipeEditJournal::rollBackUnconfirmed(recipes))
        message(QStringLiteral("recipes: some unconfirmed edits could not be taken back"));
    m_recipeRuntime = std::make_unique<RecipeRuntimeProcessor>();
    m_recipeRuntime->setRecipeService(recipes);
    m_recipeRuntime->setSupportedKActionList();
    m_recipeRuntime->connectkActions(&m_actionRouter, SLOT(processKAction(KACTION_PACKDATA)));
    m_actionRouter.addProcessor(m_recipeRuntime.get());
    RecipeTagAccess::setInstance(m_recipeRuntime.get());
    RecipeTagObservers::setInstance(m_recipeRuntime.get());
    RecipeMacroWrapper::instance()->setProcessor(m_recipeRuntime.get());
    DriverRecipeAccess::setInstance(&m_recipeDriverAccess);
    RecipeRuntimeProcessor *runtime = m_recipeRuntime.get();
    TableLiveSources::setRecipeTableModels([runtime](int group) { return runtime->recipeTableModel(group); });
}

void PanelHost::stopRecipes()
{
    if (!m_recipeRuntime)
        return;
    DriverRecipeAccess::setInstance(nullptr);
    RecipeMacroWrapper::drop();
    TableLiveSources::setRecipeTableModels(nullptr);
    RecipeTagAccess::setInstance(nullptr);
    RecipeTagObservers::setInstance(nullptr);
    m_actionRouter.removeProcessor(m_recipeRuntime->kActionProcessorName());
    // Waits for a transfer in progress: the links are still there.
    m_recipeRuntime.reset();
}

void PanelHost::startSecurity()
{
    const QStringList users = ServiceFactory::instance()->securityService()->getAllUserNames();
    if (!users.isEmpty())
        message(QStringLiteral("users: %1").arg(users.join(", ")));
}

// Only links whose poll thread runs are named running. No link at all
// running, when the project has device links, is a start that failed.
bool PanelHost::reportLinks()
{
    QStringList names;
    QStringList refused;
    int deviceLinks = 0;
    const QList<int> present = m_controller->getAllLinkIDs();
    for (int id : present) {
        CommunicatorInterface *link = m_controller->getCommunicatorInterface(id);
        const auto *device = dynamic_cast<Communicator *>(link);
        deviceLinks += device ? 1 : 0;
        const QString failure = device ? device->pollThreadFailure() : QString();
        if (failure.isEmpty())
            names << QStringLiteral("%1 %2").arg(id).arg(link->getLinkName());
        else
            refused << QStringLiteral("link %1 did not start: cannot start its poll thread: %2").arg(id).arg(failure);
    }
    message(QStringLiteral("links running: %1").arg(names.isEmpty() ? QStringLiteral("none") : names.join(", ")));
    for (const QString &text : qAsConst(refused))
        message(text);
    for (int id : m_tags->getAllEnabledLinkID()) {
        if (present.contains(id))
            continue;
        if (m_serialInput->linkIds().contains(id)) {
            message(QStringLiteral("link %1 reads a barcode reader (serial input service)").arg(id));
            continue;
        }
        const QString driverError = m_controller->driverError(id);
        if (driverError.isEmpty())
            message(QStringLiteral("link %1 did not start (--verbose tells why)").arg(id));
        else
            message(QStringLiteral("link %1 did not start: %2").arg(id).arg(driverError));
    }
    if (refused.isEmpty())
        return true;
    // The run goes on with what runs, and does not end as a success.
    if (m_exitCode == Done)
        m_exitCode = Failed;
    if (refused.size() < deviceLinks)
        return true;
    return fail(Failed, QStringLiteral("no link can run: none could start its poll thread"));
}

// The host's own observers (the watched tags, the debug backup tag and the
// system jobs) act as a screen that is always open, so that the links read
// them.
void PanelHost::attachObservers()
{
    QList<TagWatcher *> pushed;
    for (TagWatcher *watcher : qAsConst(m_watchers)) {
        if (TagSystem::isRecipeID(watcher->tagId()) || TagSystem::isSystemTag(watcher->name())) {
            pushed.append(watcher);
            continue;
        }
        const int linkId = m_tags->getCommunicatorID(watcher->tagId());
        if (!m_controller->getCommunicatorInterface(linkId) && watchFromAlarms(watcher))
            continue;
        if (!m_controller->getCommunicatorInterface(linkId)) {
            message(QStringLiteral("not watching %1: its link %2 is not running").arg(watcher->name()).arg(linkId));
            continue;
        }
        m_attachedWatchers.append(watcher);
        CommunicatorInterface *link = m_controller->getCommunicatorInterface(linkId);
        if (auto *device = dynamic_cast<Communicator *>(link))
            m_linkStatus.watch(device, linkId, watcher);
        else if (dynamic_cast<InternalMemory *>(link))
            m_linkStatus.watchMemoryTag(watcher);
    }
    watchWrittenTags();
    // Recipe and system tag values are pushed, not polled, and may come at
    // once: only after the list of polled watchers is whole, so that the
    // writes still wait for those.
    for (TagWatcher *watcher : qAsConst(pushed)) {
        if (!TagSystem::isRecipeID(watcher->tagId()))
            SystemTagManager::instance()->attachObserver(watcher);
        else if (RecipeTagObservers *recipes = RecipeTagObservers::instance())
            recipes->attachObserver(watcher);
    }
    prepareSession();
}

// A device link reads only what someone observes and connects only to read
// it: a written tag whose station nothing watched is read is read like a
// watched one, without printing, so that its link connects. The write
// waits for its station to answer.
void PanelHost::watchWrittenTags()
{
    for (const TagWrite &write : qAsConst(m_writes)) {
        if (TagSystem::isRecipeID(write.tagId) || TagSystem::isSystemTag(write.name))
            continue;
        const int linkId = m_tags->getCommunicatorID(write.tagId);
        auto *device = dynamic_cast<Communicator *>(m_controller->getCommunicatorInterface(linkId));
        if (!device)
            continue;
        if (!m_linksOfWrites.contains(linkId)) {
            m_linksOfWrites.insert(linkId);
            connect(device, &Communicator::statusChanged, this, &PanelHost::writeWhenReady);
            // A watched tag's refusal ends its wait for a value; posted, so
            // that the status watch has taken it first.
            const auto writeWhenToldFirst = [this] {
                QMetaObject::invokeMethod(this, &PanelHost::writeWhenReady, Qt::QueuedConnection);
            };
            connect(device, &Communicator::addressRefused, this, writeWhenToldFirst);
            connect(device, &Communicator::commandFailed, this, writeWhenToldFirst);
            // The device may refuse the written address while it is read:
            // its write then fails for that reason, told once.
            listenForWriteResults(device, linkId);
        }
        bool enabled = false;
        const int station = device->writeStation(write.command, enabled);
        const bool stationRead =
            std::any_of(m_attachedWatchers.cbegin(), m_attachedWatchers.cend(), [&](TagWatcher *watcher) {
                return m_tags->getCommunicatorID(watcher->tagId()) == linkId
                       && device->writeStation(*watcher->command(), enabled) == station;
            });
        if (stationRead)
            continue;
        auto *watcher = new TagWatcher(*m_tags, write.tagId, write.name, write.command,
                                       [this](const QString &, const QString &) { writeWhenReady(); });
        m_watchers.append(watcher);
        m_attachedWatchers.append(watcher);
        m_writeReaders.insert(watcher);
        m_linkStatus.watch(device, linkId, watcher);
    }
}

void PanelHost::prepareSession()
{
    // Ending a session drops the links' block maps with the screen's
    // commands: each session gets them anew, before anything attaches.
    m_linkTables.handTo(m_controller);
    DebugService *debug = ServiceFactory::instance()->debugService();
    if (debug->isLogging()) {
        if (CommunicatorInterface *link = m_controller->getCommunicatorInterface(debug->linkId()))
            link->attachObserverAndCommand(debug);
    }
    for (int linkId : m_jobs->allLinks()) {
        CommunicatorInterface *link = m_controller->getCommunicatorInterface(linkId);
        if (!link)
            continue;
        for (ConnectObserverInterface *job : m_jobs->observersAtLink(linkId))
            link->attachObserverAndCommand(job);
    }
    // The tags that choose each group's current recipe and row offset.
    const QMap<int, CommunicatorInterface *> links = m_controller->getCommunicatorMap();
    for (auto link = links.cbegin(); m_recipeRuntime && link != links.cend(); ++link) {
        for (ConnectObserverInterface *observer : m_recipeRuntime->observersAtLink(link.key()))
            link.value()->attachObserverAndCommand(observer);
    }
    for (TagWatcher *watcher : qAsConst(m_attachedWatchers))
        m_controller->getCommunicatorInterface(m_tags->getCommunicatorID(watcher->tagId()))->attachObserverAndCommand(watcher);
    AlarmService *alarms = ServiceFactory::instance()->alarmService();
    DataLoggerTrigger *trigger = ServiceFactory::instance()->dataloggerTrigger();
    for (int linkId : m_controller->getAllLinkIDs()) {
        CommunicatorInterface *link = m_controller->getCommunicatorInterface(linkId);
        for (ConnectObserverInterface *alarm : alarms->observersAtLink(linkId))
            link->attachObserverAndCommand(alarm);
        // The tags and logged values of the data-logger groups.
        for (ConnectObserverInterface *observer : trigger->observersAtLink(linkId))
            link->attachObserverAndCommand(observer);
    }
    // The watched tags of the condition triggers.
    TriggerService *triggers = ServiceFactory::instance()->triggerService();
    for (int linkId : m_controller->getAllLinkIDs()) {
        CommunicatorInterface *link = m_controller->getCommunicatorInterface(linkId);
        for (ConnectObserverInterface *observer : triggers->observersAtLink(linkId))
            link->attachObserverAndCommand(observer);
    }
    // The enable and dynamic time tags of the schedules.
    ScheduleService *schedules = ServiceFactory::instance()->scheduleService();
    for (int linkId : m_controller->getAllLinkIDs()) {
        CommunicatorInterface *link = m_controller->getCommunicatorInterface(linkId);
        for (ConnectObserverInterface *observer : schedules->observersAtLink(linkId))
            link->attachObserverAndCommand(observer);
    }
    // The page tag of the PDF viewer, for a project that has one.
    if (QFile::exists(KCompileFile::compilePath().absoluteFilePath(PdfViewerService::settingsFileName()))) {
        PdfViewerService *pdf = ServiceFactory::instance()->pdfViewerService();
        CommunicatorInterface *link = m_controller->getCommunicatorInterface(pdf->linkId());
        if (link && pdf->numberOfCommunicateCommand() > 0)
            link->attachObserverAndCommand(pdf);
    }
    // The control system tags follow their connected tags.
    for (QObject *item : SystemTagManager::instance()->getControlTags()) {
        auto *control = static_cast<SystemControlTagItem *>(item);
        if (control->numberOfCommunicateCommand() < 1)
            continue;
        if (CommunicatorInterface *link = m_controller->getCommunicatorInterface(m_tags->getCommunicatorID(control->tagID())))
            link->attachObserverAndCommand(control);
    }
}

// The alarm service holds the project's alarms with their counts and
// acknowledgements from the last run, and records their events.
bool PanelHost::startAlarms(QString *error)
{
    AlarmService *alarms = ServiceFactory::instance()->alarmService();
    if (!AlarmDefinitionFile::load(*alarms, error))
        return false;
    alarms->applyProjectSettings(*ServiceFactory::instance()->systemvariable());
    alarms->initRuntime();
    alarms->setSupportedKActionList();
    m_actionRouter.addProcessor(alarms);
    alarms->connectkActions(&m_actionRouter, SLOT(processKAction(KACTION_PACKDATA)));
    if (alarms->numberOfAlarmItems() == 0)
        return true;
    message(QStringLiteral("alarms: %1, %2 history records")
                .arg(alarms->numberOfAlarmItems())
                .arg(alarms->historyLog()->items().size()));
    for (AlarmItem *alarm : alarms->items()) {
        // An alarm that comes on lights the panel again.
        connect(alarm, &AlarmItem::alarmTrigger, SystemTagManager::instance(), &SystemTagManager::turnOffScreenSaver);
        connect(alarm, &AlarmItem::alarmTrigger, this, [this](AlarmItem *item) {
            message(QStringLiteral("alarm %1 on (count %2)").arg(item->name()).arg(item->triggerCount()));
        });
        connect(alarm, &AlarmItem::alarmUnTrigger, this,
                [this](AlarmItem *item) { message(QStringLiteral("alarm %1 off").arg(item->name())); });
    }
    return true;
}

bool PanelHost::watchFromAlarms(const TagWatcher *watcher)
{
    if (watcher->tagId() != CURRENT_ALARM_COUNT)
        return false;
    AlarmService *alarms = ServiceFactory::instance()->alarmService();
    const QString name = watcher->name();
    connect(alarms, &AlarmService::activeAlarmCountChange, this,
            [this, name](int count) { printValue(name, QString::number(count)); });
    printValue(name, QString::number(alarms->numberOfTriggeredAlarm()));
    return true;
}

void PanelHost::connectActionProcessors()
{
    IOAccessorKActionProcessor *plcio = ServiceFactory::instance()->plcioService();
    plcio->setCommunicatorInterfaces(m_controller->getCommunicatorMap());
    m_actionRouter.addProcessor(plcio);
    SystemKActionProcessor *system = ServiceFactory::instance()->systemService();
    system->setCommunicatorInterfaces(m_controller->getCommunicatorMap());
    system->setSupportedKActionList();
    m_actionRouter.addProcessor(system);
    SecurityService *security = ServiceFactory::instance()->securityService();
    security->setCommunicatorInterfaces(m_controller->getCommunicatorMap());
    m_actionRouter.addProcessor(security);
    m_actionRouter.addProcessor(CodeEditorControlKActionProcessor::instance());
    // The buttons that work on the tables, trends and trace pads of a screen.
    KTableControlKActionProcessor *tables = KTableControlKActionProcessor::instance();
    tables->setCommunicatorInterfaces(m_controller->getCommunicatorMap());
    m_actionRouter.addProcessor(tables);
    m_actionRouter.addProcessor(KAlarmTableControlKActionProcessor::instance());
    m_actionRouter.addProcessor(KAlarmHistoryTableControlKActionProcessor::instance());
    m_actionRouter.addProcessor(WidgetBehaviorKActionProcessor::instance());
    m_actionRouter.addProcessor(KTracePadActionProcessor::instance());
    // The sub-link information window and the file mapping of the internal memory.
    m_actionRouter.addProcessor(m_controller);
    m_actionRouter.addProcessor(ServiceFactory::instance()->fileSysService());
    // The file manager, also reached through the system actions; its
    // dialog goes to the screens as theirs does.
    KFileSysActionProcessor *fileManager = KFileSysActionProcessor::instance();
    fileManager->setCommunicatorInterfaces(m_controller->getCommunicatorMap());
    connect(fileManager, &KFileSysActionProcessor::addGlobalWidget, system,
            &SystemKActionProcessor::addGlobalWidgetSlot, Qt::UniqueConnection);
    m_actionRouter.addProcessor(fileManager);
    if (m_recipeRuntime)
        m_recipeRuntime->setCommunicatorInterfaces(m_controller->getCommunicatorMap());
}

// The data logger of a project that has one: its groups, their FRAM areas
// and counters, and the areas a power loss left full; then the trigger,
// which makes them record, and the table models, which show their logs.
bool PanelHost::startDataLogger(QString *error)
{
    ServiceFactory *registry = ServiceFactory::instance();
    DataLoggerService *logger = registry->dataloggerRuntimeService();
    DataLoggerTrigger *trigger = registry->dataloggerTrigger();
    // Both files whole before the groups take their FRAM areas and records.
    if (!DataLoggerProjectFile::read(*logger, error)
        || (DataLoggerTriggerFile::exists() && !DataLoggerTriggerFile::read(*trigger, error)))
        return false;
    logger->initRuntimeData(m_controller->getCommunicatorMap());
    m_actionRouter.addProcessor(logger);
    registry->dataloggerTableModelFactory();
    trigger->prepareRuntime(logger, m_controller->getCommunicatorMap());
    m_dataLoggerTrigger = trigger;
    m_dataLoggerSetUp.start();
    message(QStringLiteral("data-logger trigger: %1 interval(s), a tick every %2 ms")
                .arg(trigger->intervalGroups().size())
                .arg(trigger->tickPeriod()));
    message(QStringLiteral("data logger: %1 group(s), %2 record(s) each in FRAM")
                .arg(logger->groupCount())
                .arg(logger->maxLogCountInFRAM()));
    for (int g = 0; g < logger->groupCount(); ++g)
        message(QStringLiteral("data log \"%1\": %2 record(s), ring file %3")
                    .arg(logger->groupName(g))
                    .arg(logger->numLogRecords(g))
                    .arg(QDir::toNativeSeparators(logger->getGroup(g)->fileName())));
    return true;
}

// A project whose records cannot be kept does not run unseen.
bool PanelHost::startDataLoggerThreads(QString *error)
{
    QString cause;
    if (!ServiceFactory::instance()->dataloggerRuntimeService()->startWorker(&cause)) {
        *error = DataLoggerService::recordsCannotBeKept(QStringLiteral("worker"), cause);
        return false;
    }
    if (m_dataLoggerTrigger->startTimerThread(&cause))
        return true;
    *error = DataLoggerService::recordsCannotBeKept(QStringLiteral("timer"), cause);
    return false;
}

// The schedules of a project that has them: their tag observers, their
// actions through the router (their tag writes through their own writer,
// which holds a window's state for its station), and the clock update once
// a second.
bool PanelHost::startSchedules(QString *error)
{
    QList<ScheduleItem> items;
    if (!ScheduleProjectFile::read(items, error))
        return false;
    ScheduleService *schedules = ServiceFactory::instance()->scheduleService();
    schedules->setScheduleItems(items);
    schedules->setLinks(runningLinks());
    schedules->setItemsCommunicatorCommand();
    schedules->connectkActions(&m_actionRouter, SLOT(processKAction(KACTION_PACKDATA)));
    connect(&m_scheduleClock, &ScheduleClock::secondStarted, schedules, &ScheduleService::updateTime);
    m_scheduleClock.start();
    QStringList names;
    for (const ScheduleItem &item : items)
        names << item.name();
    message(QStringLiteral("schedules: %1").arg(names.join(QStringLiteral(", "))));
    return true;
}

// The settings applied (the accounts, the folder tree, the daily upload and
// the server) and the actions routed. Transfers and messages go on in the
// background; the message center shows what becomes of them.
bool PanelHost::startFtp(QString *error)
{
    QFile file(FtpSetting::projectFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        return false;
    }
    FtpService *ftp = ServiceFactory::instance()->ftpService();
    ftp->loadProjectSetting(file.readAll());
    ftp->applySetting();
    ftp->setSupportedKActionList();
    m_actionRouter.addProcessor(ftp);
    message(QStringLiteral("FTP: %1 account(s), upload hosts %2, %3")
                .arg(ftp->accounts().size())
                .arg(ftp->setting().hosts().join(QStringLiteral(", ")))
                .arg(FtpService::hasServer() ? QStringLiteral("the panel's server publishes /ftp")
                                             : QStringLiteral("no FTP server on this machine")));
    return true;
}

// The condition triggers of a project that has them, with the screens they
// listen on; their actions go through the router, their tag writes through
// the service's own writer.
bool PanelHost::startTriggers(QString *error)
{
    ServiceFactory *registry = ServiceFactory::instance();
    TriggerService *triggers = registry->triggerService();
    if (!TriggerProjectFile::read(*triggers, *registry->triggerScopeTable(), error))
        return false;
    triggers->setLinks(runningLinks());
    triggers->connectkActions(&m_actionRouter, SLOT(processKAction(KACTION_PACKDATA)));
    QStringList names;
    for (int index = 0; index < triggers->rowCount(); ++index)
        names << triggers->itemAt(index)->dump();
    message(QStringLiteral("triggers: %1").arg(names.join(QStringLiteral(", "))));
    return true;
}

// The animation items of a project that has them, bound to their tags; the
// display attaches each screen's items as it shows the screen.
bool PanelHost::startAnimations(QString *error)
{
    AnimationService *animations = ServiceFactory::instance()->animationService();
    if (!AnimationProjectFile::read(*animations, error))
        return false;
    animations->setItemsCommunicatorCommand();
    QStringList names;
    const AnimationService::ItemMap items = animations->animationItemsMap();
    for (const QList<AnimationItem *> &screenItems : items) {
        for (const AnimationItem *item : screenItems)
            names << item->uniqueName();
    }
    message(QStringLiteral("animations: %1").arg(names.join(QStringLiteral(", "))));
    return true;
}

// The run ends with the records its last second made due.
void PanelHost::stopDataLogger()
{
    if (m_dataLoggerTrigger)
        m_dataLoggerTrigger->finishTiming();
    m_dataLoggerTrigger = nullptr;
}

// Every screen shown wakes the triggers bound to it.
void PanelHost::tieTriggersToScreens()
{
    ServiceFactory::instance()->triggerScopeTable()->followScreens(m_display->screenController(), this);
}

void PanelHost::startSystemTags(const QString &projectKey)
{
    SystemTagManager *systemTags = SystemTagManager::instance(projectKey);
    systemTags->importProjectSettings();
    systemTags->init();
    systemTags->connectkActions(&m_actionRouter, SLOT(processKAction(KACTION_PACKDATA)));
    // A PLC that writes the clock tags sets the panel's clock whole.
    ForceUpdateRtc::instance();
    // The language tags follow the project's language.
    AbstractI18NEngine *languages = AbstractI18NEngine::getInstance();
    const auto showLanguage = [systemTags, languages] {
        systemTags->setCurrentLanguageID(languages->findLocaleIndex(languages->findCurrentLocaleName()));
    };
    connect(languages, &AbstractI18NEngine::localeChanged, systemTags, showLanguage);
    showLanguage();
}

void PanelHost::tieSystemTagsToDisplay()
{
    SystemTagManager *systemTags = SystemTagManager::instance();
    ScreenController *screens = m_display->screenController();
    const auto showScreen = [systemTags, screens](int screen) {
        systemTags->setCurrentScreenID(screen);
        systemTags->setCurrentScreenName(screens->screenName(screen));
    };
    connect(screens, &ScreenController::currentScreenChanged, systemTags, showScreen);
    showScreen(screens->currentScreenID());
    connect(KHost::userInputNotifier(), &KUserInputNotifier::userInput, systemTags, &SystemTagManager::mousePressed);
    QWidget *window = m_display->window();
    connect(systemTags, &SystemTagManager::addScreenSaverScreen, window, [window](QWidget *screen, QPoint position) {
        screen->setParent(window);
        screen->setGeometry(QRect(position, window->size()));
    });
}

bool PanelHost::startRestApi(QString *error)
{
    connect(&m_restApi, &HostRestApi::message, this, &PanelHost::message, Qt::UniqueConnection);
    QHash<int, CommunicatorInterface *> links;
    const QMap<int, CommunicatorInterface *> running = m_controller->getCommunicatorMap();
    for (auto it = running.constBegin(); it != running.constEnd(); ++it)
        links.insert(it.key(), it.value());
    return m_restApi.start(links, error);
}

bool PanelHost::requestWorks()
{
    const QString error = m_restApi.setRequests(m_options.requests, m_options.requestEveryMs);
    if (!error.isEmpty())
        return fail(BadCommandLine, error);
    // The links read only what someone observes: the published tags are
    // observed like watched ones, without printing, and the first request
    // waits for their first values like the writes do.
    for (int tagId : m_restApi.requestedTagIds()) {
        bool ok = false;
        const CommunicatorCommand command = m_tags->getCommunicatorCommandByIndex(tagId, ok);
        if (!ok)
            continue;
        m_watchers.append(new TagWatcher(*m_tags, tagId, m_tags->getTagNameById(tagId), command,
                                         [this](const QString &, const QString &) {
                                             writeWhenReady();
                                         }));
    }
    return true;
}

bool PanelHost::hasWorkAfterStart() const
{
    return !m_writes.isEmpty() || !m_options.actions.isEmpty() || m_restApi.isRunning();
}

void PanelHost::startMacroRunners()
{
    // A project without macros has no mapping file and gets no runner.
    if (!QFile::exists(CompiledMacroFiles::mappingFilePath()))
        return;
    ActionMacroServicesManager *macros = ActionMacroServicesManager::instance();
    macros->setComs(m_controller->getCommunicatorMap());
    macros->startAllServices();
}

bool PanelHost::startDisplay()
{
    ControlKinds::registerAll();
    m_display = std::make_unique<PanelDisplay>(m_controller, m_actionRouter, m_options.container);
    connect(m_display.get(), &PanelDisplay::message, this, &PanelHost::message);
    connect(m_display.get(), &PanelDisplay::sessionEnded, this, &PanelHost::prepareSession);
    // The recipe selectors of each screen shown choose their group's recipe.
    if (RecipeRuntimeProcessor *recipes = m_recipeRuntime.get()) {
        connect(m_display->screenController(), &ScreenController::screenOpened, recipes,
                [recipes](const ScreenController::Screen &screen) { recipes->setRecipeSelector(screen.widget); });
        connect(recipes, &RecipeRuntimeProcessor::addGlobalsWidget, ServiceFactory::instance()->systemService(),
                &SystemKActionProcessor::addGlobalWidgetSlot);
    }
    // Before the start screen: the operator reads why it is damaged over it.
    m_messageBoxes->showOn(m_display->window());
    QString error;
    if (!m_display->start(&error))
        return fail(Failed, QStringLiteral("cannot show the screens: %1").arg(error));
    if (m_recipeRuntime)
        m_recipeRuntime->setPanelSize(m_display->screenController()->panelSize());
    m_messageCenter.showIn(m_display->messageCenter());
    message(QStringLiteral("showing screen %1 (%2 x %3)")
                .arg(m_display->screenController()->screenName(m_display->screenController()->currentScreenID()))
                .arg(m_display->screenController()->panelWidth())
                .arg(m_display->screenController()->panelHeight()));
    return true;
}

CommunicatorInterface *PanelHost::link(int linkId) const
{
    return m_controller ? m_controller->getCommunicatorInterface(linkId) : nullptr;
}

bool PanelHost::saveScreenshot(const QString &file)
{
    QString error;
    if (!m_display || !m_display->saveScreenshot(file, &error))
        return fail(Failed, error.isEmpty()
                                ? QStringLiteral("cannot save the screenshot %1: no window shows").arg(file)
                                : error);
    message(QStringLiteral("saved the window to %1").arg(QDir::toNativeSeparators(file)));
    return true;
}

void PanelHost::scheduleWrites()
{
    if (!hasWorkAfterStart())
        return;
    // The links run once the event loop does; the writes wait for the
    // first values of the watched and written tags, so that a change shows
    // and a device link has connected.
    m_writeDeadline.start(readyToWrite() ? 0 : int(writeWaitMs()));
}

// --write-wait as given, or else 2 s or longer where a written tag's
// station needs longer for the first round the link asks of it: each try of a first read its device
// leaves unanswered and the line's quiet wait after it, the wait to
// confirm the next answer after them (up to five time-outs on a serial
// line or datagram socket) and two seconds for the link to start. The writes
// go as soon as the first values came.
qint64 PanelHost::writeWaitMs() const
{
    constexpr int confirmationTimeouts = 5;
    constexpr qint64 linkStartMs = 2000;
    qint64 wait = m_options.firstValuesWaitMs;
    if (m_options.firstValuesWaitGiven)
        return wait;
    for (const TagWrite &write : qAsConst(m_writes)) {
        const int linkId = m_tags->getCommunicatorID(write.tagId);
        if (auto *device = dynamic_cast<Communicator *>(m_controller->getCommunicatorInterface(linkId))) {
            bool enabled = false;
            const int station = device->writeStation(write.command, enabled);
            const int tries = qMax(device->getRetryTimes(station), 0) + 1;
            wait = qMax<qint64>(wait,
                                qint64(device->getTimeOut(station)) * (2 * tries + confirmationTimeouts)
                                    + linkStartMs);
        }
    }
    return wait;
}

QPair<int, int> PanelHost::stationOf(int tagId, const CommunicatorCommand &command) const
{
    const int linkId = m_tags->getCommunicatorID(tagId);
    auto *device = dynamic_cast<Communicator *>(m_controller->getCommunicatorInterface(linkId));
    bool enabled = false;
    return {linkId, device ? device->writeStation(command, enabled) : -1};
}

bool PanelHost::readyToWrite() const
{
    // The written stations first: once they answer, the writes wait for no
    // watched tag of another station, which may stay silent.
    QSet<QPair<int, int>> writtenStations;
    for (const TagWrite &write : qAsConst(m_writes)) {
        const QPair<int, int> station = stationOf(write.tagId, write.command);
        if (!m_linksOfWrites.contains(station.first))
            continue;
        auto *device = dynamic_cast<Communicator *>(m_controller->getCommunicatorInterface(station.first));
        if (device && device->status(station.second) != CommunicatorStatus::Normal)
            return false;
        writtenStations.insert(station);
    }
    // A refused tag gets no value to wait for; a written tag that is not
    // watched waits for its station only.
    for (const TagWatcher *watcher : qAsConst(m_attachedWatchers)) {
        if (watcher->hasValue() || m_linkStatus.isRefused(watcher) || m_writeReaders.contains(watcher))
            continue;
        const QPair<int, int> station = stationOf(watcher->tagId(), watcher->watchedCommand());
        if (station.second >= 0 && !writtenStations.isEmpty() && !writtenStations.contains(station))
            continue;
        return false;
    }
    return true;
}

void PanelHost::writeWhenReady()
{
    // Only once scheduled: watched tags can have their values while the
    // host is still starting, and a screen change then would find no screens.
    if (m_written || !m_writeDeadline.isActive() || !readyToWrite())
        return;
    writeTags();
}

void PanelHost::writeTags()
{
    if (m_written || !m_controller)
        return;
    m_written = true;
    m_writeDeadline.stop();
    for (const TagWrite &write : qAsConst(m_writes)) {
        const int linkId = m_tags->getCommunicatorID(write.tagId);
        CommunicatorInterface *link = m_controller->getCommunicatorInterface(linkId);
        if (!link) {
            fail(Failed, QStringLiteral("cannot write %1: its link %2 is not running").arg(write.name).arg(linkId));
            continue;
        }
        // Heard before the write is queued: the poll thread may finish it
        // before this loop goes on.
        auto *device = dynamic_cast<Communicator *>(link);
        if (device)
            listenForWriteResults(device, linkId);
        const QString memoryRefusal =
            dynamic_cast<InternalMemory *>(link) ? InternalMemory::refusalOf(write.command) : QString();
        if (!memoryRefusal.isEmpty())
            fail(Failed, QStringLiteral("link %1 failed to write %2 = %3: refused: %4")
                             .arg(linkId)
                             .arg(write.name, write.text, memoryRefusal));
        else if (!link->write(write.command, write.bytes))
            fail(Failed, QStringLiteral("%1 = %2 not sent: %3")
                             .arg(write.name, write.text, WriteOutcome::notSentReason(link, linkId, write.command)));
        else if (device)
            m_pendingWrites.append({linkId, write});
        else
            message(QStringLiteral("wrote %1 = %2").arg(write.name, write.text));
    }
    runActions();
}

void PanelHost::runActions()
{
    for (const QString &text : qAsConst(m_options.actions)) {
        const KAction action(text);
        const QList<QStringList> items = action.containServiceItems();
        const int simulatedBefore = m_simulatedChanges;
        const QVector<KActionProcessor::Outcome> outcomes = m_actionRouter.run(action.getSetting());
        const bool simulated = m_simulatedChanges > simulatedBefore;
        for (int index = 0; index < items.size() && index < outcomes.size(); ++index)
            message(QStringLiteral("action %1 %2: %3")
                        .arg(items.at(index).at(0), items.at(index).at(1),
                             outcomeText(outcomes.at(index), simulated)));
    }
    m_restApi.run();
}

QString PanelHost::outcomeText(KActionProcessor::Outcome outcome, bool simulated)
{
    switch (outcome) {
    case KActionProcessor::Outcome::NotAvailable:
        return QStringLiteral("not available in this runtime");
    case KActionProcessor::Outcome::Refused:
        return QStringLiteral("refused");
    case KActionProcessor::Outcome::Failed:
        return QStringLiteral("failed");
    case KActionProcessor::Outcome::Done:
        break;
    }
    return simulated ? QStringLiteral("simulated") : QStringLiteral("done");
}

// A device link only queues the write; its poll thread tells how it went.
void PanelHost::listenForWriteResults(Communicator *link, int linkId)
{
    if (m_linksReportingWrites.contains(linkId))
        return;
    m_linksReportingWrites.insert(linkId);
    // In the poll thread, as the write ends: the next read may clear the
    // station error the write left, or refuse the address for its own reason.
    connect(
        link, &Communicator::writeFinished, this,
        [this, link, linkId](const QString &key, bool written) {
            const QHash<int, QString> errors = written ? QHash<int, QString>() : WriteOutcome::stationErrors(link);
            const Communicator::WriteFailure failure = written ? Communicator::WriteFailure{} : link->lastWriteFailure();
            QMetaObject::invokeMethod(this, [=] { reportWriteResult(linkId, key, written, failure, errors); });
        },
        Qt::DirectConnection);
}

void PanelHost::reportWriteResult(int linkId, const QString &key, bool written,
                                  const Communicator::WriteFailure &failure, const QHash<int, QString> &stationErrors)
{
    for (int index = 0; index < m_pendingWrites.size(); ++index) {
        const PendingWrite &pending = m_pendingWrites.at(index);
        if (pending.linkId != linkId || !pending.write.command.hasKey(key))
            continue;
        if (written) {
            message(QStringLiteral("wrote %1 = %2").arg(pending.write.name, pending.write.text));
        } else {
            const QString reason =
                WriteOutcome::failureReason(link(linkId), pending.write.command, failure, stationErrors);
            fail(Failed, QStringLiteral("link %1 failed to write %2 = %3%4")
                             .arg(linkId)
                             .arg(pending.write.name, pending.write.text,
                                  reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
        }
        m_pendingWrites.removeAt(index);
        return;
    }
}

// The run ended while the writes still waited for the first values.
void PanelHost::reportUnsentWrites()
{
    if (m_written || !m_controller)
        return;
    for (const TagWrite &write : qAsConst(m_writes)) {
        // Why it waited, when its station had not answered.
        const int linkId = m_tags->getCommunicatorID(write.tagId);
        auto *device = dynamic_cast<Communicator *>(link(linkId));
        bool enabled = false;
        const bool answered =
            device && device->status(device->writeStation(write.command, enabled)) == CommunicatorStatus::Normal;
        // A link that never polled is no station that did not answer.
        const QString notPolling = device ? device->pollThreadFailure() : QString();
        const QString why =
            !notPolling.isEmpty()
                ? QStringLiteral(": link %1 is not running (%2)").arg(linkId).arg(notPolling)
                : device && !answered ? QStringLiteral(": ") + WriteOutcome::notSentReason(device, linkId, write.command)
                                      : QString();
        fail(Failed, QStringLiteral("the run ended before it wrote %1 = %2%3").arg(write.name, write.text, why));
    }
    for (const QString &text : qAsConst(m_options.actions))
        fail(Failed, QStringLiteral("the run ended before it ran the action %1")
                         .arg(KAction(text).getDetailDisplayString()));
}

void PanelHost::reportUnfinishedWrites()
{
    for (const PendingWrite &pending : qAsConst(m_pendingWrites))
        fail(Failed, QStringLiteral("link %1 stopped before it wrote %2 = %3")
                         .arg(pending.linkId)
                         .arg(pending.write.name, pending.write.text));
    m_pendingWrites.clear();
}

void PanelHost::quietRuntimeMessages()
{
    // The runtime's chatter stays out of the way unless asked for.
    if (!m_options.verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void PanelHost::printValue(const QString &name, const QString &value)
{
    m_printed.add(name, value);
}

void PanelHost::message(const QString &text)
{
    m_err << "hmi_panel_host: " << text << '\n';
    m_err.flush();
}

void PanelHost::tellStopCause(const QString &title, const QString &text)
{
    m_messageCenter.postMessage(messageOwner(title), title, text);
    if (m_exitCode == Done)
        m_exitCode = Failed;
}

bool PanelHost::fail(ExitCode code, const QString &text)
{
    message(text);
    if (m_exitCode == Done)
        m_exitCode = code;
    return false;
}
