/*
 * Runs linerelay.py as a child process and steers it over a local TCP connection. startSerial()
 * and startUdp() differ just in the arguments they hand to start(), which waits for the READY
 * line, links the ptys if there are some, and connects the control socket. After that shape(),
 * clear() and replies() each send one JSON order through control() and read one field of its
 * answer.
 */
#include "linerelay.h"

#include "controlline.h"
#include "scripteddevice.h"

#include <QJsonArray>
#include <QRegularExpression>

LineRelay::~LineRelay()
{
    stop();
}

bool LineRelay::startSerial()
{
    return start({QStringLiteral("--serial")});
}

bool LineRelay::startUdp(quint16 devicePort, const QString &deviceHost, const QString &host, quint16 port)
{
    return start({QStringLiteral("--udp"), QString::number(devicePort), QStringLiteral("--device-host"), deviceHost,
                  QStringLiteral("--host"), host, QStringLiteral("--port"), QString::number(port)});
}

bool LineRelay::start(const QStringList &transport)
{
    stop();
    const QStringList arguments =
        QStringList{QStringLiteral("-u"), ScriptedDevice::scriptPath(QStringLiteral("linerelay.py"))} + transport;
    m_process = std::make_unique<PeerProcess>(QStringLiteral("/usr/bin/python3"), arguments);
    // The two transports fill different groups of one pattern: a serial line sets 1 and 2, UDP
    // sets 3, and the control port is group 4 in both cases.
    m_process->setReadyLine(QRegularExpression(
        QStringLiteral("^READY (?:driver=(\\S+) device=(\\S+)|udp=(\\d+)) control=(\\d+)")));
    m_process->setStartTimeout(20000);
    if (!m_process->start()) {
        m_lastError = m_process->lastError();
        return false;
    }
    const QRegularExpressionMatch ready = m_process->readyMatch();
    if (!ready.captured(1).isEmpty()) {
        m_driverSide = m_links.link(ready.captured(1), QStringLiteral("driver"));
        m_deviceSide = m_links.link(ready.captured(2), QStringLiteral("device"));
        if (m_driverSide.isEmpty() || m_deviceSide.isEmpty()) {
            m_lastError = QStringLiteral("cannot link the line's ptys");
            stop();
            return false;
        }
    }
    // On a serial line group 3 is empty and toUShort() gives 0, so udpPort() reads 0 there.
    m_udpPort = ready.captured(3).toUShort();
    m_control.connectToHost(QStringLiteral("127.0.0.1"), ready.captured(4).toUShort());
    if (!m_control.waitForConnected(ControlLine::AnswerTimeoutMs)) {
        m_lastError = QStringLiteral("control port: ") + m_control.errorString();
        stop();
        return false;
    }
    return true;
}

void LineRelay::stop()
{
    // abort() drops the connection at once and leaves the socket unconnected, so that a later
    // start() can connect it again.
    m_control.abort();
    m_links.removeAll();
    if (m_process)
        m_process->stop();
    m_process.reset();
}

bool LineRelay::shape(const Shape &shape)
{
    // The noise travels as hex because a JSON string cannot carry arbitrary bytes: FF 00 is sent
    // as "ff00".
    return control({{QStringLiteral("op"), QStringLiteral("shape")},
                    {QStringLiteral("count"), shape.count},
                    {QStringLiteral("delay_ms"), shape.delayMs},
                    {QStringLiteral("pieces"), QJsonArray{shape.smallestPiece, shape.largestPiece}},
                    {QStringLiteral("pause_ms"), shape.pauseMs},
                    {QStringLiteral("noise"), QString::fromLatin1(shape.noise.toHex())}})
        .value(QStringLiteral("ok"))
        .toBool();
}

bool LineRelay::clear()
{
    return control({{QStringLiteral("op"), QStringLiteral("clear")}}).value(QStringLiteral("ok")).toBool();
}

int LineRelay::replies()
{
    // An answer without the count, such as a refusal, gives -1, which keeps it apart from a true
    // count of 0.
    return control({{QStringLiteral("op"), QStringLiteral("stats")}}).value(QStringLiteral("replies")).toInt(-1);
}

QJsonObject LineRelay::control(const QJsonObject &order)
{
    const QJsonObject answer = ControlLine::exchange(m_control, order);
    // A successful order leaves the text of an earlier failure in place, so lastError() means
    // something just after a call that failed.
    if (!answer.value(QStringLiteral("ok")).toBool())
        m_lastError = answer.value(QStringLiteral("error")).toString();
    return answer;
}
