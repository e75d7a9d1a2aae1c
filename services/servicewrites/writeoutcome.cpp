/*
 * Turns the state of a link into the sentence that explains a failed write. A write the link did
 * not take goes to notSentReason(), which asks the link at that moment. For a write that was sent,
 * stationErrors() first copies the error texts, and failureReason() later picks the one of the
 * command's station from that copy.
 */
#include "writeoutcome.h"

#include "communicator.h"
#include "communicatorstatus.h"

namespace WriteOutcome {

QString notSentReason(CommunicatorInterface *link, int linkId, const CommunicatorCommand &command)
{
    // The cast also gives null for a null link, which then gets the general sentence.
    auto *device = dynamic_cast<Communicator *>(link);
    if (!device)
        return QStringLiteral("link %1 did not take it").arg(linkId);
    // Suspension concerns the whole link, so it is told before the state of any one station.
    if (device->isSuspended())
        return QStringLiteral("link %1 is suspended").arg(linkId);
    bool enabled = false;
    const int station = device->writeStation(command, enabled);
    const int status = device->status(station);
    // Either sign is enough: the station is not enabled for the write, or its status is
    // Disconnect.
    if (!enabled || status == CommunicatorStatus::Disconnect)
        return QStringLiteral("station %1 of link %2 is switched off").arg(station).arg(linkId);
    switch (status) {
    case CommunicatorStatus::Unknown:
        return QStringLiteral("station %1 of link %2 did not answer yet").arg(station).arg(linkId);
    case CommunicatorStatus::Error: {
        // A device that took the connection and is silent on it is no
        // device that would not connect.
        if (device->isStationGone(station))
            return QStringLiteral("link %1 did not connect to station %2 (%3)")
                .arg(linkId)
                .arg(station)
                .arg(device->getErrorDescription(station));
        // The command it left unanswered: it may answer others.
        const QString failed = device->errorCommand(station);
        // The last two texts go into one arg() call, so a percent sign in the command is not taken
        // for a place marker. The blank comes with the command: without one the sentence reads
        // "did not answer (...)".
        return QStringLiteral("station %1 of link %2 did not answer %3(%4)")
            .arg(station)
            .arg(linkId)
            .arg(failed.isEmpty() ? QString() : failed + QLatin1Char(' '), device->getErrorDescription(station));
    }
    default:
        // A station that answers: the link refuses only when its queue is full.
        return QStringLiteral("the write queue of link %1 is full").arg(linkId);
    }
}

QHash<int, QString> stationErrors(Communicator *link)
{
    QHash<int, QString> errors;
    for (int station : link->stationIds()) {
        if (link->status(station) == CommunicatorStatus::Error)
            errors.insert(station, link->getErrorDescription(station));
    }
    return errors;
}

QString failureReason(CommunicatorInterface *link, const CommunicatorCommand &command,
                      const Communicator::WriteFailure &failure, const QHash<int, QString> &stationErrors)
{
    if (failure.refused)
        return QStringLiteral("refused: %1").arg(failure.reason);
    // Without a Communicator there is no station to look up, so the failure's own reason is all
    // there is.
    auto *device = dynamic_cast<Communicator *>(link);
    if (!device)
        return failure.reason;
    bool enabled = false;
    // `stationErrors` is the parameter here, not the function above: the lookup uses the errors
    // copied earlier. A station without an entry falls back to the failure's reason.
    return stationErrors.value(device->writeStation(command, enabled), failure.reason);
}

} // namespace WriteOutcome
