/*
 * Reads go straight to the link, while writes go through a line client created for each link on
 * its first write and kept in m_borrowed until the road is destroyed. When a write fails,
 * whyNotWritten asks the link for the cause and words it for the operator.
 */
#include "recipelinkroad.h"

#include "communicator.h"
#include "communicatorcommand.h"
#include "communicatorinterface.h"
#include "linesyncclient.h"

#include <QCoreApplication>

namespace {

// Longer than a device time-out with its retries: the poll thread may be
// in one of its own reads when the request comes.
constexpr int AnswerTimeoutMs = 5000;

} // namespace

RecipeLinkRoad::RecipeLinkRoad(const QMap<int, CommunicatorInterface *> &links)
    : m_links(links)
{
}

RecipeLinkRoad::~RecipeLinkRoad()
{
    for (auto &[linkId, borrowed] : m_borrowed) {
        // The client goes before its socket end is handed back, so that it never holds an end the
        // link may already have lent again.
        borrowed.client.reset();
        if (borrowed.socketEnd >= 0)
            m_links.value(linkId)->freeSocket(borrowed.socketEnd);
    }
}

LineSyncClient *RecipeLinkRoad::clientOf(int linkId)
{
    // A link that lends no end is remembered too, with a null client, so it is asked only once.
    // The link must exist, which write checks before calling.
    auto it = m_borrowed.find(linkId);
    if (it == m_borrowed.end()) {
        Borrowed borrowed;
        borrowed.socketEnd = m_links.value(linkId)->allocSocket();
        if (borrowed.socketEnd >= 0)
            borrowed.client = std::make_unique<LineSyncClient>(borrowed.socketEnd, AnswerTimeoutMs);
        it = m_borrowed.emplace(linkId, std::move(borrowed)).first;
    }
    return it->second.client.get();
}

// A direct read answers within the call: it does not wait for the poll
// thread's next turn.
QByteArray RecipeLinkRoad::read(const CommunicatorCommand &command, int linkId)
{
    CommunicatorInterface *link = m_links.value(linkId);
    return link ? link->read(command, true) : QByteArray();
}

bool RecipeLinkRoad::write(const CommunicatorCommand &command, int linkId, const QByteArray &bytes)
{
    CommunicatorInterface *link = m_links.value(linkId);
    if (!link || bytes.isEmpty())
        return false;
    if (LineSyncClient *client = clientOf(linkId))
        return client->write(command, bytes);
    return link->write(command, bytes);
}

QString RecipeLinkRoad::whyNotWritten(const CommunicatorCommand &command, int linkId)
{
    CommunicatorInterface *link = m_links.value(linkId);
    if (!link)
        return QCoreApplication::translate("RecipeLinkRoad", "link %1 is not running").arg(linkId);
    // Links of another class give null here; they then have neither a refusal text nor an error
    // description, and the general wordings below serve.
    auto *device = dynamic_cast<Communicator *>(link);
    const QString refusal = device ? device->refusalOf(command) : QString();
    if (!refusal.isEmpty())
        return QCoreApplication::translate("RecipeLinkRoad", "the device refused it (%1)").arg(refusal);
    // A station that is sound did answer, so the failure is put down to a refusal without a stated
    // reason.
    if (link->writeStationSound(command))
        return QCoreApplication::translate("RecipeLinkRoad", "the device refused it");
    bool enabled = false;
    const QString error = device ? device->getErrorDescription(device->writeStation(command, enabled)) : QString();
    const QString silent =
        QCoreApplication::translate("RecipeLinkRoad", "its station on link %1 does not answer").arg(linkId);
    return error.isEmpty() ? silent : QStringLiteral("%1 (%2)").arg(silent, error);
}
