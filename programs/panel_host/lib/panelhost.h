#ifndef PANELHOST_H
#define PANELHOST_H

#include "communicator.h"
#include "communicatorcommand.h"
#include "compiledlinktables.h"
#include "compiledproject.h"
#include "hostoptions.h"
#include "hostmessagecenter.h"
#include "hostpcmacros.h"
#include "hostpcservices.h"
#include "hostpcwindow.h"
#include "hostrestapi.h"
#include "linkstatuswatch.h"
#include "printedvalues.h"
#include "kactionrouter.h"
#include "panelkeyhost.h"
#include "recipedriveraccess.h"
#include "scheduleclock.h"
#include "servicetable.h"
#include "systemvariable.h"
#include "usbexportfolder.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QObject>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>

class RecipeRuntimeProcessor;
class SerialServiceSink;
class TypedCodeCollector;
class Communicator;
class ModBusTCPMaster;
class CommunicatorController;
class CommunicatorInterface;
class DataLoggerTrigger;
class PanelDisplay;
class PanelMessageBoxes;
class QTextStream;
class SystemJobService;
class TagSystem;
class TagWatcher;

// Brings a compiled project up the way the panel host does, runs its links
// and takes it down again, for the host program and for the simulator's
// flow control alike. Start-up walks one table of services (see
// addServices): the application properties and the message center, the
// SQL connections, the registry, the reserve data, the tag database, the
// recipes, the system variables, the panel's devices, the debug log, the
// security service, the links with their compiled tables, the action
// processors, the system tags, the system jobs, the REST and MQTT service,
// the alarms, the data logger, the schedules, FTP, the triggers, the
// animations, the macro runners, the observers and the links' global
// polling; as the PC runtime (--pc) also its transports, REST automation
// and compile status, Modbus TCP server (when asked for), Modbus RTU slave,
// macro services and, with screens, its factory rows, screen cache and
// status bar. With --gui the screens show (see PanelDisplay), in a window
// of their own or in the container the options give, with the hardware
// keys and the load figures. A service the project does not use is
// skipped; one whose compiled file is damaged stays off with a message in
// the message center and the log; a required one that fails ends the
// start-up. Shut-down walks the table backwards; the registry's drop
// stops and closes the links.
//
// What the host program adds on top: whether the machine may be changed
// (only as a panel's firmware: restarts, power, clocks and network;
// anywhere else they are simulated and shown so in the message center), the
// watched tags, the writes, each reported once its link has carried it out,
// then the actions, routed by processor name as a screen's presses are, and
// the requested REST and MQTT works.
//
// Value changes of watched tags are printed on `out` as "time name value";
// everything else, the message center's messages included, goes to `err`. GUI thread only.
class PanelHost : public QObject
{
    Q_OBJECT

public:
    enum ExitCode { Done = 0, Failed = 1, BadCommandLine = 2 };

    PanelHost(const HostOptions &options, QTextStream &out, QTextStream &err, QObject *parent = nullptr);
    ~PanelHost() override;

    // False, with a message, when the project cannot run.
    bool start();
    // Safe to call more than once, and after a failed start.
    void shutDown();
    int exitCode() const { return m_exitCode; }
    // Tells in the message center, under `title`, why the run stops
    // before its time, and ends it as failed.
    void tellStopCause(const QString &title, const QString &text);
    // With --gui: saves the window as PNG; false, with a message, when it cannot.
    bool saveScreenshot(const QString &file);
    // With --gui: the window side; null otherwise.
    PanelDisplay *display() const { return m_display.get(); }
    // The running link of that id; null when there is none.
    CommunicatorInterface *link(int linkId) const;
    // Routes the actions of screens, services and --action to the processors.
    KActionRouter &actionRouter() { return m_actionRouter; }
    // What the service table did: "start NAME", "skip NAME", "off NAME",
    // "fail NAME", "stop NAME", in order.
    QStringList serviceRecords() const { return m_services.records(); }

signals:
    // The project runs, shortly after a successful start: a run's time
    // counts from here.
    void running();
    // A message box waits for the operator before the project runs (a
    // damaged start screen): a run's time counts from here too, so that
    // the box does not hold a timed run.
    void waitsForOperator();
    // The project cannot run on after its start (what it needs to keep its
    // records is missing): the cause was told, the exit code is set.
    void cannotRun();

private:
    struct TagWrite
    {
        QString name;
        QString text;
        int tagId = -1;
        CommunicatorCommand command;
        QByteArray bytes;
    };

    // The table of services in start-up order.
    void addServices();
    QString projectKey() const;
    void setUpProperties();
    void takeDownProperties();
    bool openProject();
    bool takeReserveData();
    bool startLinks();
    void stopLinks();
    void dropRegistry();
    void reportOff(const QString &name, const QString &error);
    // One owner in the message center per kind of message: each shows the
    // latest of its kind.
    const QObject *messageOwner(const QString &kind);
    bool resolveTags(const TagSystem &tags);
    void startPcPlatform();
    void startPcServices();
    // Link id to link, of the links link control runs.
    QHash<int, CommunicatorInterface *> runningLinks() const;
    // The project's macros, and the screens' where screens show.
    void startPcMacros();
    // The PC runtime's Modbus TCP server on the running links (--modbus-server).
    void startModbusServer();
    void stopModbusServer();
    // The PC runtime's Modbus RTU slave, when the project turns it on.
    bool startModbusRtuSlave(QString *error);
    void stopModbusRtuSlave();
    void startPlatform();
    void reportStorage(int type, bool mounted);
    void startKeysAndLoad();
    // Hands the codes of a reader that types like a keyboard, when the
    // project configures one, to the serial input service.
    void startTypedReader();
    void startDebugLog();
    void startRecipes();
    // The security service of the project; names its users, if it has any.
    void startSecurity();
    void quietRuntimeMessages();
    bool reportLinks();
    void checkDescriptors();
    void attachObservers();
    // Hands the links their block tables and attaches the host's own
    // observers: at start and after each screen session ended.
    void prepareSession();
    void watchWrittenTags();
    void scheduleWrites();
    qint64 writeWaitMs() const;
    // Whether every written tag's station answers and every watched tag has
    // its first value, but, with writes to a device, those of the devices'
    // other stations, which may stay silent.
    bool readyToWrite() const;
    // The link and station of a tag; station -1 off a device link.
    QPair<int, int> stationOf(int tagId, const CommunicatorCommand &command) const;
    void writeWhenReady();
    void writeTags();
    void listenForWriteResults(Communicator *link, int linkId);
    void reportWriteResult(int linkId, const QString &key, bool written, const Communicator::WriteFailure &failure,
                           const QHash<int, QString> &stationErrors);
    void reportUnsentWrites();
    void reportUnfinishedWrites();
    void connectActionProcessors();
    // The system tags: their settings and their actions through the router.
    void startSystemTags(const QString &projectKey);
    // Screen changes, input and the screen saver's black screen.
    void tieSystemTagsToDisplay();
    bool startRestApi(QString *error);
    // The works asked for on the command line.
    bool requestWorks();
    bool startAlarms(QString *error);
    // Whether the watched tag is one the alarm service publishes and no link
    // serves: then its changes are printed from the service.
    bool watchFromAlarms(const TagWatcher *watcher);
    bool startDataLogger(QString *error);
    bool startDataLoggerThreads(QString *error);
    void stopDataLogger();
    // The project's schedules, updated once a second from the wall clock.
    bool startSchedules(QString *error);
    // The FTP service of a project that has FTP settings.
    bool startFtp(QString *error);
    bool startTriggers(QString *error);
    void tieTriggersToScreens();
    bool startAnimations(QString *error);
    void stopRecipes();
    // Whether anything waits for the links to run: writes, actions or the
    // REST and MQTT service.
    bool hasWorkAfterStart() const;
    void startMacroRunners();
    void run();
    bool startDisplay();
    void runActions();
    // "simulated" for an action done whose changes of the machine were
    // simulated.
    static QString outcomeText(KActionProcessor::Outcome outcome, bool simulated);
    void guardTheMachine();
    void reportSimulated(const QString &change);
    void printValue(const QString &name, const QString &value);
    void message(const QString &text);
    bool fail(ExitCode code, const QString &text);
    // At stop: the run fails when settings changed on the command line
    // could not be stored.
    void checkAskedSettings();
    void sweepUnfinishedWrites(const QString &root);

    HostOptions m_options;
    QTextStream &m_out;
    QTextStream &m_err;
    // Stands for the open project: its address is the project key.
    QObject m_projectObject;
    HostMessageCenter m_messageCenter;
    CompiledProject m_project;
    CompiledLinkTables m_linkTables;
    std::unique_ptr<UsbExportFolder> m_usbExport;
    TagSystem *m_tags = nullptr;
    CommunicatorController *m_controller = nullptr;
    ModBusTCPMaster *m_modbusServer = nullptr;
    bool m_modbusRtuSlaveStarted = false;
    SystemJobService *m_jobs = nullptr;
    // Of a project with a data logger: its clock runs while the project does.
    DataLoggerTrigger *m_dataLoggerTrigger = nullptr;
    QElapsedTimer m_dataLoggerSetUp;
    KActionRouter m_actionRouter;
    // The recipe actions, recipe tags and their observers.
    std::unique_ptr<RecipeRuntimeProcessor> m_recipeRuntime;
    // The recipes as driver plug-ins read them. It outlives its
    // registration: a link still sending a group finishes its reads.
    RecipeDriverAccess m_recipeDriverAccess;
    HostRestApi m_restApi;
    HostPcServices m_pcServices;
    // With --pc --gui: the status bar and the usage meter.
    HostPcWindow m_pcWindow;
    HostPcMacros m_pcMacros;
    std::unique_ptr<SerialServiceSink> m_serialInput;
    std::unique_ptr<TypedCodeCollector> m_typedCodes;
    ScheduleClock m_scheduleClock;
    PanelKeyHost m_keyHost;
    std::unique_ptr<PanelMessageBoxes> m_messageBoxes;
    std::unique_ptr<PanelDisplay> m_display;
    QList<TagWatcher *> m_watchers;
    QList<TagWatcher *> m_attachedWatchers;
    // Tells the watched links' station errors and refused addresses.
    LinkStatusWatch m_linkStatus;
    QList<TagWrite> m_writes;
    // Writes queued on a device link, in the order they were queued.
    struct PendingWrite
    {
        int linkId;
        TagWrite write;
    };
    QList<PendingWrite> m_pendingWrites;
    QSet<int> m_linksReportingWrites;
    // The device links of the writes, and the watchers that read the written
    // tags no one watches.
    QSet<int> m_linksOfWrites;
    QSet<const TagWatcher *> m_writeReaders;
    QTimer m_writeDeadline;
    PrintedValues m_printed;
    bool m_guardsTheMachine = false;
    // Whether the machine could be changed before the host started.
    bool m_machineChangesBefore = false;
    int m_simulatedChanges = 0;
    std::map<QString, std::unique_ptr<QObject>> m_messageOwners;
    // The host's application properties as they were before it set them.
    QList<QVariant> m_propertiesBefore;
    SystemVariableSettings m_systemSettings;
    ServiceTable m_services;
    bool m_written = false;
    bool m_shutDown = false;
    int m_exitCode = Done;
    bool m_askedSettings = false;
};

#endif // PANELHOST_H
