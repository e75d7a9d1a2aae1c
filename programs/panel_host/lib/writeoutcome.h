#ifndef WRITEOUTCOME_H
#define WRITEOUTCOME_H

#include "communicator.h"
#include "communicatorcommand.h"

#include <QHash>
#include <QString>

class CommunicatorInterface;

// The reasons the host gives for a --write that did not end as written,
// read from the state of the tag's link when it happened.
namespace WriteOutcome {

// Why `link` (of id `linkId`) did not take a write of `command`: the write
// was never sent.
QString notSentReason(CommunicatorInterface *link, int linkId, const CommunicatorCommand &command);

// The error text of each station of `link` in error: taken from the poll
// thread as a write fails, before the next read can clear it.
QHash<int, QString> stationErrors(Communicator *link);

// Why a write the link sent failed: the write's own refusal or error
// answer, when the device or the driver gave one; otherwise the error of
// the write's station in `stationErrors`, or the write's own failure when
// the station answers. Empty when none tells.
QString failureReason(CommunicatorInterface *link, const CommunicatorCommand &command,
                      const Communicator::WriteFailure &failure, const QHash<int, QString> &stationErrors);

} // namespace WriteOutcome

#endif // WRITEOUTCOME_H
