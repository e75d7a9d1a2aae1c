/*
 * Drives the scripted adapter through a ScriptedDevice on a Unix-domain socket and turns its JSON
 * answers into Qt values. The socket's path lies in a temporary folder that lives as long as the
 * object, so it stays the same across stop() and start(). The query methods send one control order
 * and unpack one field or the whole answer; waitUntilCurrent() polls state(), while holdStatus()
 * and holdUnready() pass a partial fault to hold(), which completes and sends it.
 */
#include "mpiadapterstandin.h"

#include "waituntil.h"

#include <QDir>

MpiAdapterStandIn::MpiAdapterStandIn(const QStringList &arguments)
    : device(QStringLiteral("mpi/mpiadapter.py"), arguments)
{
}

bool MpiAdapterStandIn::start()
{
    return m_folder.isValid() && device.startUnix(socketPath());
}

void MpiAdapterStandIn::stop()
{
    device.stop();
}

QString MpiAdapterStandIn::socketPath() const
{
    return QDir(m_folder.path()).filePath(QStringLiteral("mpad"));
}

QString MpiAdapterStandIn::lastError() const
{
    // Without a valid folder start() never reaches the device, so the folder's own error is the
    // one to report.
    return m_folder.isValid() ? device.lastError() : m_folder.errorString();
}

QJsonObject MpiAdapterStandIn::state()
{
    return device.control({{QStringLiteral("op"), QStringLiteral("state")}});
}

QJsonArray MpiAdapterStandIn::sessions()
{
    return device.control({{QStringLiteral("op"), QStringLiteral("sessions")}}).value(QStringLiteral("sessions")).toArray();
}

QJsonArray MpiAdapterStandIn::writes()
{
    return device.control({{QStringLiteral("op"), QStringLiteral("writes")}}).value(QStringLiteral("writes")).toArray();
}

QByteArray MpiAdapterStandIn::memory(int offset, int length)
{
    QJsonObject order{{QStringLiteral("op"), QStringLiteral("memory")}, {QStringLiteral("offset"), offset}};
    // Length 0 is still sent; a negative one is left out of the order.
    if (length >= 0)
        order.insert(QStringLiteral("length"), length);
    return QByteArray::fromHex(device.control(order).value(QStringLiteral("hex")).toString().toLatin1());
}

bool MpiAdapterStandIn::waitUntilCurrent(int waitMs)
{
    return waitUntil(
        [this] {
            const QJsonArray blocks = state().value(QStringLiteral("blocks")).toArray();
            for (const QJsonValue &block : blocks) {
                // A block without a status counts as -1, hence as not current.
                if (block.toObject().value(QStringLiteral("status")).toInt(-1) != 0)
                    return false;
            }
            // Without this an adapter that has no session yet would pass as current.
            return !blocks.isEmpty();
        },
        waitMs);
}

bool MpiAdapterStandIn::holdStatus(int code, int key, int start, int ms)
{
    return hold({{QStringLiteral("mode"), QStringLiteral("status")}, {QStringLiteral("code"), code}}, key, start, ms);
}

bool MpiAdapterStandIn::holdUnready(int key, int start, int ms)
{
    return hold({{QStringLiteral("mode"), QStringLiteral("unready")}}, key, start, ms);
}

bool MpiAdapterStandIn::hold(QJsonObject fault, int key, int start, int ms)
{
    fault.insert(QStringLiteral("op"), QStringLiteral("fault"));
    // A negative key, start or duration is omitted from the order instead of being sent as a
    // number.
    if (key >= 0)
        fault.insert(QStringLiteral("key"), key);
    if (start >= 0)
        fault.insert(QStringLiteral("start"), start);
    if (ms >= 0)
        fault.insert(QStringLiteral("ms"), ms);
    return device.control(fault).value(QStringLiteral("ok")).toBool();
}
