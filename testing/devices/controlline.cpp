/*
 * Sends one JSON order down the control socket and blocks until a whole answer line has come, with
 * one deadline spanning the write and the read; a failure comes back as a refusal object that
 * carries the reason.
 */
#include "controlline.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTcpSocket>

namespace {

QJsonObject refusal(const QString &why)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}};
}

} // namespace

QJsonObject ControlLine::exchange(QTcpSocket &line, const QJsonObject &order, int timeoutMs)
{
    if (line.state() != QAbstractSocket::ConnectedState)
        return refusal(QStringLiteral("the control line is not open"));
    QElapsedTimer waited;
    waited.start();
    // Never below 1: Qt takes a wait of -1 for one without end, and past the deadline the rest
    // would be negative.
    const auto left = [&] { return int(qMax<qint64>(1, timeoutMs - waited.elapsed())); };
    const auto giveUp = [&](const QString &what) {
        // Read before abort(), since closing clears the socket's error text.
        const QString why = line.errorString();
        line.abort();
        // After how long: a line the device closed fails at once, not at
        // the time-out.
        return refusal(
            QStringLiteral("%1 after %2 of %3 ms: %4").arg(what).arg(waited.elapsed()).arg(timeoutMs).arg(why));
    };
    line.write(QJsonDocument(order).toJson(QJsonDocument::Compact) + '\n');
    if (!line.waitForBytesWritten(left()))
        return giveUp(QStringLiteral("order not sent"));
    while (!line.canReadLine()) {
        if (waited.elapsed() >= timeoutMs || !line.waitForReadyRead(left()))
            return giveUp(QStringLiteral("no answer"));
    }
    QJsonParseError error;
    const QJsonDocument answer = QJsonDocument::fromJson(line.readLine(), &error);
    // The line stays open here, as the bad answer was read to its end.
    if (!answer.isObject())
        return refusal(QStringLiteral("unreadable answer: ") + error.errorString());
    return answer.object();
}
