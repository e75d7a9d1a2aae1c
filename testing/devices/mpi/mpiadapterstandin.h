#ifndef MPIADAPTERSTANDIN_H
#define MPIADAPTERSTANDIN_H

#include "scripteddevice.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The MPI adapter stand-in (mpi/mpiadapter.py, its manual in the script)
// run by a test: the adapter with the S7-300 behind it, listening on a
// Unix-domain socket in a folder of its own. A driver under test opens
// socketPath() where the panel opens the adapter's device; the test
// presets and reads the PLC's memory ("DB5", "M", "I", "Q", "T", "C"),
// orders faults and reads the adapter's logs through `device` and the
// adapter's own orders below.
class MpiAdapterStandIn
{
public:
    // `arguments` are the stand-in's options (--adopt-ms, --poll-ms, --db-size).
    explicit MpiAdapterStandIn(const QStringList &arguments = {});

    // Starts the stand-in; after stop() again on the same path, with a
    // fresh adapter and PLC.
    bool start();
    void stop();
    bool isRunning() const { return device.isRunning(); }
    QString socketPath() const;
    QString lastError() const;

    // The section key of a data block's blocks (the other sections are
    // keyed by their area code: 0x1C, 0x1D, 0x81, 0x82, 0x83).
    static int dbKey(int db) { return 0x1000 + db; }

    // The "state" order: identifier, size, pending, withheld, blocks.
    QJsonObject state();
    // Every session message and every write message taken, in order.
    QJsonArray sessions();
    QJsonArray writes();
    // Bytes of the adapter memory (all of it with length -1).
    QByteArray memory(int offset = 0, int length = -1);
    // Whether the adapter runs a session whose blocks are all current,
    // within `waitMs`.
    bool waitUntilCurrent(int waitMs = 5000);

    // Held faults on the blocks of section `key` (every section with -1),
    // only the one at `start` unless -1, for `ms` (until clearFaults()
    // with -1).
    bool holdStatus(int code, int key = -1, int start = -1, int ms = -1);
    bool holdUnready(int key = -1, int start = -1, int ms = -1);

    ScriptedDevice device;

private:
    bool hold(QJsonObject fault, int key, int start, int ms);

    QTemporaryDir m_folder;
};

#endif // MPIADAPTERSTANDIN_H
