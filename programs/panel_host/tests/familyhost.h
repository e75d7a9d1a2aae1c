#ifndef FAMILYHOST_H
#define FAMILYHOST_H

#include "deviceonport.h"
#include "hostrun.h"
#include "tempappdir.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// A driver family's row of the host's end-to-end table: its project, its
// scripted devices on serial ports below the host's root folder or on
// loopback TCP, what the host must show of their memory, where its writes
// must land and how a device misbehaves. A new family (or a new plug-in of
// one) adds a row to familytable.cpp.

// A scripted device (`script` of testing/devices with `arguments`) on the
// serial port `tty` ("ttyO0") below the host's root folder; with no tty, on
// TCP (or with `udp` UDP) at 127.0.0.1, the address of the project's link
// `link`. With `udpHost` (another loopback address), on UDP there, at the
// port number the link binds on 127.0.0.1.
struct FamilyDevice
{
    QString script;
    QStringList arguments;
    QString tty;
    int link = 1;
    bool udp = false;
    QString udpHost = {};
};

// `values` from element `number` of `area` in the memory of device `device`
// (its index in the row's devices).
struct DeviceMemory
{
    int device;
    QString area;
    int number;
    QList<int> values;
};

// A value the host prints for a tag.
struct TagValue
{
    QString tag;
    QString value;
};

// `value` written to `tag` through the host, and the device's memory after it.
struct FamilyWrite
{
    QString tag;
    QString value;
    DeviceMemory memory;
};

// The next `count` requests to a device misbehave as `mode` says, with
// `parameters`.
struct DeviceFault
{
    QString mode;
    int count;
    QJsonObject parameters = {};
};

// A device misbehaving for a while: `memory` holds a tag's value; in each
// spell the device gets `faults` and a run of the host watching the tag
// shows the tag's value once, and no wrong one; more than `requestsAfter`
// requests (the misbehaving ones, then the right ones) came in all. Each
// run lasts until the value came (the last also until those requests did):
// the faults' time-outs and reconnect pauses take seconds, more on a busy
// machine.
struct Misbehaviour
{
    struct Spell
    {
        QList<DeviceFault> faults;
    };

    DeviceMemory memory;
    TagValue shown;
    QList<Spell> spells;
    int requestsAfter = 0;
};

struct FamilyRow
{
    // How the writes go to the host: a run of its own for each, watching
    // only the written tag, or all in one run watching every tag.
    enum class Writes { OneRunEach, AllInOneRun };

    std::string name;
    // The project: built from the fixture file `sample`, or from
    // `description` when there is none. The plug-ins its links name are
    // copied beside it; with `dictionaries` the delivered address
    // dictionaries too, which plan some families' blocks.
    QString sample;
    QJsonObject description;
    bool dictionaries = false;
    // The plug-ins the links' drivers load beside them.
    QStringList companions;
    QList<FamilyDevice> devices;
    // The devices' memory before the first run.
    QList<DeviceMemory> memory;
    // Every tag watched shows exactly its one value (the run lasts until
    // each showed one).
    QList<TagValue> shown;
    Writes writes = Writes::OneRunEach;
    // With AllInOneRun: the tags not written that still show their value in
    // its run (which lasts until the writes and these were shown).
    QList<TagValue> shownWhileWriting;
    QList<FamilyWrite> written;
    // The neighbours of the written elements after every write.
    QList<DeviceMemory> kept;
    // None when the row shows no misbehaving device.
    Misbehaviour misbehaviour;
};

inline void PrintTo(const FamilyRow &row, std::ostream *out)
{
    *out << row.name;
}

// The rows of familytable.cpp, those among them that show a misbehaving
// device, and the one named `name`.
QList<FamilyRow> familyRows();
QList<FamilyRow> misbehavingFamilyRows();
FamilyRow familyRow(const std::string &name);

// A row's devices started on their ports below a root folder of their own,
// its project built, and runs of the host on it.
class FamilyBench
{
public:
    explicit FamilyBench(const FamilyRow &row);

    // Starts the devices and builds the project, with `moreTags` beside the
    // row's (those without a link on the project's first); wrap in
    // ASSERT_NO_FATAL_FAILURE.
    void start(const QJsonArray &moreTags = {});
    // The run of the host on the project with `arguments`, its COM ports
    // below the bench's root folder.
    HostRun run(const QStringList &arguments, int timeoutMs = 20000) const;
    // As run(), until `done` holds for what the host printed (runUntil()).
    HostRun runUntil(const QStringList &arguments, const std::function<bool(const HostRun &)> &done) const;

    ScriptedDevice &device(int index) { return m_devices.at(size_t(index))->device; }
    QString projectPath() const { return m_app.path(); }

private:
    const FamilyRow m_row;
    QTemporaryDir m_root;
    std::vector<std::unique_ptr<DeviceOnPort>> m_devices;
    TempAppDir m_app;
};

// The shared steps of a row, each wrapped in ASSERT_NO_FATAL_FAILURE.
namespace FamilySteps {
// Sets the row's memory in its devices.
void presetMemory(FamilyBench &bench, const QList<DeviceMemory> &memory);
// Watches every tag of `shown` until each showed a value: its one value.
void expectShown(FamilyBench &bench, const QList<TagValue> &shown);
// Makes the row's writes as the row says, each landing in the device.
void expectWritten(FamilyBench &bench, const FamilyRow &row);
// The devices hold `memory`.
void expectMemory(FamilyBench &bench, const QList<DeviceMemory> &memory);
// Lets the device misbehave as `misbehaviour` says, the host showing no
// wrong value.
void expectNoWrongValue(FamilyBench &bench, const Misbehaviour &misbehaviour);
} // namespace FamilySteps

#endif // FAMILYHOST_H
