/*
 * Runs a Python device script as a child process and steers it over a TCP control connection on
 * the local machine. Starting means launching the script, waiting for its READY line, taking the
 * port numbers from it and connecting to the control port. After that the public calls become
 * small JSON orders that go through control(), which also records the reason when one fails. A
 * failed order therefore shows up as false, an empty list or -1, with the details in m_lastError.
 */
#include "scripteddevice.h"

#include "controlline.h"
#include "waituntil.h"

#include <QDir>
#include <QJsonArray>

#include <algorithm>

namespace {

// Python comes up in well under a second, but not on a machine loaded by builds.
const int startTimeoutMs = 20000;

// Has the same form as a refusal from the device, so control() can treat a device that is not
// running like any other failure.
QJsonObject refusal(const QString &why)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}};
}

// A value that is missing or not an array gives an empty list, so after a failed order the log
// looks the same as an empty one.
QStringList texts(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

} // namespace

ScriptedDevice::ScriptedDevice(const QString &script, const QStringList &arguments)
    : m_script(script)
    , m_arguments(arguments)
{
}

ScriptedDevice::~ScriptedDevice()
{
    stop();
}

QString ScriptedDevice::scriptPath(const QString &script)
{
    // HMI_DEVICES_DIR must be defined by the build as a string literal. QDir::filePath() returns
    // an absolute script path unchanged.
    return QDir(QStringLiteral(HMI_DEVICES_DIR)).filePath(script);
}

bool ScriptedDevice::startTcp()
{
    // Port 0 lets the system pick a free port, so devices running side by side do not collide. The
    // real number comes back in the READY line.
    return start({QStringLiteral("--tcp"), QStringLiteral("0")});
}

bool ScriptedDevice::startUdp()
{
    return start({QStringLiteral("--udp"), QStringLiteral("0")});
}

bool ScriptedDevice::startUdp(quint16 port, const QString &host)
{
    return start({QStringLiteral("--udp"), QString::number(port), QStringLiteral("--host"), host});
}

bool ScriptedDevice::startUdp(const QString &host)
{
    return startUdp(0, host);
}

bool ScriptedDevice::startSerial(const QString &serialPath)
{
    return start({QStringLiteral("--serial"), serialPath});
}

bool ScriptedDevice::startUnix(const QString &socketPath)
{
    return start({QStringLiteral("--unix"), socketPath});
}

bool ScriptedDevice::startWithoutTransport()
{
    return start({});
}

bool ScriptedDevice::start(const QStringList &transport)
{
    // Makes a second start a restart: the old process, its control connection and its ports are
    // gone before the new ones are set.
    stop();
    // -u turns off Python's output buffering. Without it the READY line could sit in the buffer of
    // the pipe until the start times out.
    QStringList arguments{QStringLiteral("-u"), scriptPath(m_script)};
    arguments << transport << m_arguments;
    m_process = std::make_unique<PeerProcess>(QStringLiteral("/usr/bin/python3"), arguments);
    // From "READY tcp=40001 control=40002" the groups are tcp, 40001 and 40002. The transport part
    // is optional, since a serial, Unix or missing transport has no port to report.
    m_process->setReadyLine(QRegularExpression(QStringLiteral("^READY(?: (tcp|udp)=(\\d+))? control=(\\d+)")));
    m_process->setStartTimeout(startTimeoutMs);
    if (!m_process->start()) {
        m_lastError = m_process->lastError();
        return false;
    }
    const QRegularExpressionMatch ready = m_process->readyMatch();
    // Without a transport part the capture is empty and converts to 0, so the TCP port then stays
    // 0.
    const quint16 port = ready.captured(2).toUShort();
    (ready.captured(1) == QLatin1String("udp") ? m_udpPort : m_tcpPort) = port;
    m_control.connectToHost(QStringLiteral("127.0.0.1"), ready.captured(3).toUShort());
    if (!m_control.waitForConnected(ControlLine::AnswerTimeoutMs)) {
        m_lastError = QStringLiteral("control port: ") + m_control.errorString();
        // Leaves no process running that cannot be controlled. stop() does not touch m_lastError,
        // so the reason just stored survives.
        stop();
        return false;
    }
    return true;
}

// May be called at any time, also twice or before a start, as the destructor and start() both rely
// on it.
void ScriptedDevice::stop()
{
    m_control.abort();
    if (m_process)
        m_process->stop();
    m_process.reset();
    m_tcpPort = 0;
    m_udpPort = 0;
}

bool ScriptedDevice::isRunning() const
{
    return m_process && m_process->isRunning();
}

QJsonObject ScriptedDevice::control(const QJsonObject &order)
{
    const QJsonObject result = m_process ? ControlLine::exchange(m_control, order)
                                         : refusal(QStringLiteral("the device is not running"));
    // An answer without an ok member counts as failed too. A successful order leaves m_lastError
    // alone, so the text means something only right after a failure.
    if (!result.value(QStringLiteral("ok")).toBool()) {
        m_lastError = QStringLiteral("%1: %2").arg(order.value(QStringLiteral("op")).toString(),
                                                   result.value(QStringLiteral("error")).toString());
        // A line that failed (rather than an order the device refused) says
        // why: the device may have died on what it was sent.
        if (m_process && m_control.state() != QAbstractSocket::ConnectedState)
            m_lastError += QStringLiteral("; ") + m_process->condition();
    }
    return result;
}

// An empty list means that the order failed or that no values came back. The casts go through a
// 64-bit integer because converting a double that does not fit the target type directly is
// undefined: 4294967295 ends up as -1, and -5000 stays -5000.
QList<int> ScriptedDevice::get(const QString &area, int start, int count)
{
    const QJsonObject answer = control({{QStringLiteral("op"), QStringLiteral("get")},
                                        {QStringLiteral("area"), area},
                                        {QStringLiteral("start"), start},
                                        {QStringLiteral("count"), count}});
    QList<int> values;
    // JSON numbers are doubles; a 32-bit element comes back as its bit pattern.
    for (const QJsonValue &value : answer.value(QStringLiteral("values")).toArray())
        values.append(int(quint32(qint64(value.toDouble()))));
    return values;
}

bool ScriptedDevice::set(const QString &area, int start, const QList<int> &values)
{
    QJsonArray array;
    for (int value : values)
        array.append(value);
    return control({{QStringLiteral("op"), QStringLiteral("set")},
                    {QStringLiteral("area"), area},
                    {QStringLiteral("start"), start},
                    {QStringLiteral("values"), array}})
        .value(QStringLiteral("ok"))
        .toBool();
}

bool ScriptedDevice::fault(const QString &mode, int count, const QJsonObject &parameters)
{
    // The fixed members are inserted after the parameters and replace any of the same name, so op,
    // mode and count cannot be passed as parameters.
    QJsonObject order = parameters;
    order.insert(QStringLiteral("op"), QStringLiteral("fault"));
    order.insert(QStringLiteral("mode"), mode);
    order.insert(QStringLiteral("count"), count);
    return control(order).value(QStringLiteral("ok")).toBool();
}

bool ScriptedDevice::clearFaults()
{
    return control({{QStringLiteral("op"), QStringLiteral("clear_faults")}}).value(QStringLiteral("ok")).toBool();
}

QStringList ScriptedDevice::requests()
{
    return texts(control({{QStringLiteral("op"), QStringLiteral("log")}}).value(QStringLiteral("requests")));
}

// Fetches the whole log again and again until enough requests start with the prefix. An empty
// prefix matches every request. When the time runs out the last log is returned just the same,
// including requests that do not match, so the caller must check what it got.
QStringList ScriptedDevice::requestsOnceHeard(int count, const QString &prefix, int waitMs)
{
    QStringList heard;
    waitUntil(
        [&] {
            heard = requests();
            return std::count_if(heard.cbegin(), heard.cend(),
                                 [&](const QString &request) { return request.startsWith(prefix); })
                >= count;
        },
        waitMs);
    return heard;
}

// Uses the same log order as requests() but takes the other list from the answer.
QStringList ScriptedDevice::replies()
{
    return texts(control({{QStringLiteral("op"), QStringLiteral("log")}}).value(QStringLiteral("replies")));
}

bool ScriptedDevice::clearLog()
{
    return control({{QStringLiteral("op"), QStringLiteral("clear_log")}}).value(QStringLiteral("ok")).toBool();
}

int ScriptedDevice::acceptedConnections()
{
    // -1 marks a failed order, so it cannot be mistaken for a device that has had no connections.
    return control({{QStringLiteral("op"), QStringLiteral("connections")}}).value(QStringLiteral("accepted")).toInt(-1);
}

bool ScriptedDevice::dropConnections()
{
    return control({{QStringLiteral("op"), QStringLiteral("drop")}}).value(QStringLiteral("ok")).toBool();
}

bool ScriptedDevice::goAway(int ms)
{
    return control({{QStringLiteral("op"), QStringLiteral("away")}, {QStringLiteral("ms"), ms}})
        .value(QStringLiteral("ok"))
        .toBool();
}
