#ifndef HOSTRUN_H
#define HOSTRUN_H

#include "heldport.h"
#include "scopedrootfolder.h"
#include "tempappdir.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The sample project in an application folder of its own, with the driver
// plug-ins it names, and runs of the built hmi_panel_host on it.
class SampleProject
{
public:
    // The `modbusPort` of a test that wants no device on the Modbus link:
    // the link goes to a port the project holds while it lives, which
    // refuses every connection and no other program can take.
    static constexpr quint16 NoDevice = 0;

    // The Modbus link goes to 127.0.0.1:`modbusPort`; `settings` adds to
    // the project's system settings, `plcLink` replaces fields of the Modbus
    // link's row, `extraTags` join the project's tags, `screens` replace
    // the sample's screens of their numbers or join them, and `systemTags`
    // connects system tags to tags by name.
    explicit SampleProject(quint16 modbusPort, const QJsonObject &settings = {}, const QJsonObject &plcLink = {},
                           const QJsonArray &extraTags = {}, const QJsonArray &screens = {},
                           const QJsonObject &systemTags = {});

    // The sample built again into the same folder, with the keys of `extra`
    // added: a second project arriving on the panel. False, with error(),
    // when it cannot be written.
    bool arriveAgain(const QJsonObject &extra);

    // The sample built again for a panel of `resolution` ("480X272"): the
    // full screens take its size, the windows keep theirs.
    bool arriveOnPanel(const QString &resolution);

    // The sample built again into the same folder with the description
    // file `file` added (its arrays appended, its objects' keys joined),
    // "${NAME}"s replaced from `defines`. False, with error(), when it
    // cannot be read or written.
    bool add(const QString &file, const QMap<QString, QString> &defines = {});

    // The sample's description under `key` ("macros"), as it was built last.
    QJsonValue value(const QString &key) const { return m_description.value(key); }

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString path() const { return m_app.path(); }
    const TempAppDir &app() const { return m_app; }

private:
    std::unique_ptr<HeldPort> m_refusingPort;  // only for NoDevice
    TempAppDir m_app;
    QJsonObject m_description;
    QString m_error;
};

// The sample's start screen in place of its own, holding `controls`: a
// `screens` argument of SampleProject.
QJsonArray startScreenWith(const QJsonArray &controls);
// A tag of the sample's Modbus link ("HR50"), of data type `type` (4 is an
// unsigned 16-bit word): an `extraTags` entry of SampleProject.
QJsonObject deviceTag(int id, const QString &name, const QString &address, int type = 4);

// One finished run of the host.
struct HostRun
{
    int exitCode = -1;
    bool finished = false;
    QStringList out;
    QString err;

    // The values printed for a tag, in order.
    QStringList values(const QString &tag) const;
    // The last of them; "(none printed)" when the run printed none.
    QString lastValue(const QString &tag) const;
    // Every stdout line has the form "hh:mm:ss.zzz name value".
    bool allLinesWellFormed() const;
};

// An action as "--action" takes it: `action` of `processor` in the form
// `version`, with `parameters`.
QString actionText(const QString &processor, const QString &action, const QString &version,
                   const QMap<QString, QVariant> &parameters = {});
// `action` of the system action processor, form 0.
QString systemActionText(const QString &action, const QMap<QString, QVariant> &parameters = {});

// Copies the built plug-ins of `drivers` ("kovrin" for libkovrin.so) into
// the drivers folder of `app`, keeping those already there; the reason in
// `error` when one cannot be copied.
bool copyBuiltPlugins(const TempAppDir &app, const QStringList &drivers, QString *error);

// Runs the host with `arguments` and waits at most `timeoutMs` for it.
HostRun runHost(const QStringList &arguments, int timeoutMs = 20000);

// The host as a running process, for the signal tests.
QString hostProgram();

// Reads the run's output once the process has ended.
HostRun collect(QProcess &process);

// Reads a running host's stderr into `err` until it holds `text`; false
// when the host ends or the time runs out first.
bool waitForErrorText(QProcess &host, QByteArray &err, const QByteArray &text, int timeoutMs = 10000);

// Runs the host until its stderr names `tag` (its refusal told) and then
// until `count()` grew by three (what it sends after it); then ends it. True
// when the three came; `err` holds its stderr either way.
bool runPastRefusalOf(QProcess &host, const QByteArray &tag, const std::function<int()> &count, QByteArray &err);

// Sends SIGTERM to the running host and waits at most `timeoutMs` for it to
// end: the milliseconds it took, or -1 when the signal could not be sent or
// the host did not end in time (it is killed then).
qint64 terminateTimed(QProcess &host, int timeoutMs = 10000);

// Processor time in milliseconds of the thread of `pid` named `thread` (as
// the system shortens names, to 15 characters), or of the whole process
// for an empty name; -1 when there is no such one thread.
qint64 processorMs(qint64 pid, const QString &thread = QString());

// The description of a project with one Ethernet link (1) of `driver` and
// `model`, its node (`station`, `timeoutMs`, `retry` retries) and `tags` on
// it; its address goes in the settings' "link_ip_data".
QJsonObject ethernetLinkDescription(const QString &driver, const QString &model, int station,
                                    const QJsonArray &tags, int retry = 1, int timeoutMs = 300);
// The "link_ip_data" entry of link `link` at `host`:`port`.
QString linkAddress(int link, const QString &host, quint16 port);
// The same at 127.0.0.1:`port`.
QString loopbackLinkAddress(int link, quint16 port);

// A project of its own of ethernetLinkDescription(`driver`, `model`,
// `station`, `tags`, `retry`, `timeoutMs`) with the link to `host`:`port`, and the built
// plug-in in the project's drivers folder.
class EthernetLinkProject
{
public:
    EthernetLinkProject(const QString &driver, const QString &model, quint16 port, int station,
                        const QJsonArray &tags, int retry = 1, int timeoutMs = 300,
                        const QString &host = QStringLiteral("127.0.0.1"));

    QString error() const { return m_error; }
    QString path() const { return m_app.path(); }

private:
    TempAppDir m_app;
    QString m_error;
};

// A project of its own built from `descriptionFile` ("${NAME}"s replaced
// from `defines`), with the built plug-in `driver` in the project's drivers
// folder.
class FixtureFileProject
{
public:
    FixtureFileProject(const QString &descriptionFile, const QString &driver,
                       const QMap<QString, QString> &defines = {});

    QString error() const { return m_error; }
    QString path() const { return m_app.path(); }

private:
    TempAppDir m_app;
    QString m_error;
};

// One serial link of a SerialLinkProject: its plug-in, model, baud rate,
// the station of its node and the node's time-out.
struct SerialLinkSpec
{
    QString driver;
    QString model;
    int baud = 9600;
    int station = 0;
    int timeoutMs = 300;
};

// The description of a project with the serial links `links`, link k + 1 on
// COM k + 1 at 8N1 (a pty takes no parity and no 7-bit characters), each
// with its node (one retry), and `tags` on them.
QJsonObject serialLinksDescription(const QList<SerialLinkSpec> &links, const QJsonArray &tags);

// A project of its own of serialLinksDescription(`links`, `tags`), with the
// built plug-ins in the project's drivers folder, and the plug-ins their
// drivers load (`companions`). The one-link form: `driver` and `model` on
// COM1 at 9600.
class SerialLinkProject
{
public:
    SerialLinkProject(const QString &driver, const QString &model, const QJsonArray &tags);
    SerialLinkProject(const QList<SerialLinkSpec> &links, const QJsonArray &tags,
                      const QStringList &companions = {});

    QString error() const { return m_error; }
    QString path() const { return m_app.path(); }

private:
    TempAppDir m_app;
    QString m_error;
};

// A host that runs while a test changes its peer, its lines read as they come.
class RunningHost
{
public:
    explicit RunningHost(const QStringList &arguments);
    ~RunningHost();

    // Waits until the host printed `value` for `tag`.
    bool waitForValue(const QString &tag, const QString &value, int timeoutMs = 8000);
    // Waits until the values printed for `tag` so far satisfy `done`.
    bool waitForValues(const QString &tag, const std::function<bool(const QStringList &)> &done,
                       int timeoutMs = 8000);
    // Waits until `done` holds for what was printed so far.
    bool waitFor(const std::function<bool(const HostRun &)> &done, int timeoutMs = 8000);
    // The values printed for `tag` up to the last wait.
    QStringList values(const QString &tag) const;
    // Waits for the host's end and takes all it printed.
    HostRun finish();
    // Ends the host as SIGTERM does and takes all it printed: for a run
    // whose end the test decides, however long a loaded machine made it.
    HostRun stop();
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

// How long a process was stopped (as scripts/test-stalled stops the hosts)
// since this was made, its state sampled every 2 ms: a rate measured while
// a host is stopped part of the time counts the time it ran.
class StoppedTime
{
public:
    explicit StoppedTime(qint64 pid);
    ~StoppedTime();
    qint64 stoppedMs() const { return m_stoppedMs; }

private:
    void watch(qint64 pid);

    std::atomic<bool> m_done{false};
    std::atomic<qint64> m_stoppedMs{0};
    std::thread m_watch;
};

// Runs the host with `arguments` until `done` holds for what it printed so
// far, at most `timeoutMs`, and ends it as SIGTERM does: for events that
// come after a slow sequence (faults, reconnects, a transfer) that a busy
// machine stretches beyond any fixed run. `done` may also ask the peer.
// The run's checks tell what did not come in time.
HostRun runUntil(const QStringList &arguments, const std::function<bool(const HostRun &)> &done,
                 int timeoutMs = 60000);

// The host's root folder (HMI_ROOT_DIR) of the host processes started
// while the object lives: a COM port's device is below it. The test's own
// root comes back afterwards, so that a later run never sees the machine's.
using HostRootFolder = ScopedRootFolder;

#endif // HOSTRUN_H
