#ifndef HOSTOPTIONS_H
#define HOSTOPTIONS_H

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// What a bring-up of the panel host is asked to do. The host program fills
// it from its command line; the simulator's flow control leaves it at these
// defaults but for the PC runtime, the screens and their container.

// The PC runtime's Modbus TCP server, as --modbus-server asks for it.
struct ModbusServerOptions
{
    bool enabled = false;
    // An IPv4 address; empty for every local address.
    QString address;
    quint16 port = 502;
    // Reads answered from the links' caches (read-cache mode).
    bool readCache = false;
    // How long a request waits for the poll threads.
    int timeoutMs = 3000;
    // Single writes go through the link at once.
    bool preventTimeout = false;
    // How long a master may neither send nor take anything before its
    // connection is closed.
    int idleMs = 30000;
};

// The PC runtime's status bar, as --status-bar asks for it: the edge it
// runs along (0 bottom, 1 top, 2 left, 3 right) and the bar properties
// given after it, in order (an item named alone is switched on).
struct StatusBarOptions
{
    int position = 0;
    QList<QPair<QString, int> > properties;
};

// What the panel host is asked to do.
struct HostOptions
{
    // The application folder of the compiled project.
    QString projectDir;
    // Tag names whose value changes are printed, in the order given.
    QStringList watchedTags;
    // Tag name and value text of each write, in the order given.
    QList<QPair<QString, QString> > writes;
    // How long the writes wait for the first values of the watched and
    // written tags: a link that starts slowly (a bridge finding its device)
    // needs longer. Given (--write-wait), it is the user's bound; else the
    // wait grows to the first round a written station needs.
    qint64 firstValuesWaitMs = 2000;
    bool firstValuesWaitGiven = false;
    // Stored actions (the Base64 text a control keeps), run as presses
    // after the writes, in the order given.
    QStringList actions;
    // Names of the project's REST and MQTT works, run after the actions
    // (as the action "CallRestApi" runs one), in the order given.
    QStringList requests;
    // Runs the requests again at this period; -1 runs them once.
    qint64 requestEveryMs = -1;
    bool simulate = false;
    // Runs as the PC runtime (the simulator): the platform takes the
    // project's panel settings, and what the PC runtime adds is on.
    bool pc = false;
    ModbusServerOptions modbusServer;
    // With --pc --gui: the status bar over the panel; by default along the
    // bottom with the date and the time.
    StatusBarOptions statusBar;
    // With --pc --gui: the usage meter under the window.
    bool perform = false;
    // The database self-test once the links run (with --pc).
    enum class DbSelfTest { None, OnACopy, Live };
    DbSelfTest dbSelfTest = DbSelfTest::None;
    // Run time in milliseconds; -1 runs until a signal ends the host.
    qint64 durationMs = -1;
    // Where the panel's wall clock stands from the machine's, in ms: as if
    // its clock had been set (only on a machine the runtime may not change).
    qint64 wallClockOffsetMs = 0;
    // Mount point of the USB disk that debug log backups go to.
    QString usbMountPoint;
    bool verbose = false;
    // Shows the screens in a window.
    bool gui = false;
    // With gui: the widget the screens show in (the simulator's screen
    // container); null for a window of the host's own.
    QPointer<QWidget> container;
    // Where the window is saved as PNG when the run ends; empty for none.
    QString screenshotFile;
    // Requests to the settings memory, in the order given: an index and the
    // value to store there, or -1 to print what it holds.
    QList<QPair<int, int> > settings;
    // Prints the recipe groups with every recipe's values at start.
    bool listRecipes = false;

    // Whether the run is the listing alone: asked for the recipes with no
    // duration and nothing that goes on after the start (watches, writes,
    // actions, requests, screens, the PC runtime, servers, self-tests).
    bool endsAfterListing() const
    {
        return listRecipes && durationMs < 0 && watchedTags.isEmpty() && writes.isEmpty() && actions.isEmpty()
               && requests.isEmpty() && !gui && !pc && !modbusServer.enabled && dbSelfTest == DbSelfTest::None;
    }
};

#endif // HOSTOPTIONS_H
