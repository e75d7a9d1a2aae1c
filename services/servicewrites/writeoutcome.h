#ifndef WRITEOUTCOME_H
#define WRITEOUTCOME_H

#include "communicatorcommand.h"

#include <QHash>
#include <QString>

class Communicator;
class CommunicatorInterface;

// The reasons told for a write that did not end as written (a --write of
// the host, a service's write), read from the state of the tag's link when
// it happened.
namespace WriteOutcome {

// Why `link` (of id `linkId`) did not take a write of `command`: the write
// was never sent.
QString notSentReason(CommunicatorInterface *link, int linkId, const CommunicatorCommand &command);

// The error text of each station of `link` in error: taken from the poll
// thread as a write fails, before the next read can clear it.
QHash<int, QString> stationErrors(Communicator *link);

// Why a write the link sent failed: `refusal` is the device's or the
// driver's reason for refusing the address, when one came; otherwise the
// error of the write's station in `stationErrors`. Empty when neither tells.
QString failureReason(CommunicatorInterface *link, const CommunicatorCommand &command, const QString &refusal,
                      const QHash<int, QString> &stationErrors);

} // namespace WriteOutcome

#endif // WRITEOUTCOME_H
