#include "servicetagwrites.h"

#include "communicator.h"
#include "communicatorstatus.h"
#include "kmessagecenter.h"
#include "monotonicclock.h"
#include "tagsystem.h"
#include "tagvaluecodec.h"
#include "tagvaluetext.h"
#include "writeoutcome.h"

#include <QMutex>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int HoldCheckMs = 500;
// Outside text may be of any length; the message shows its start.
constexpr int ShownTextLength = 40;

QString shown(const QString &text)
{
    if (text.size() <= ShownTextLength)
        return QLatin1Char('"') + text + QLatin1Char('"');
    return QLatin1Char('"') + text.left(ShownTextLength) + QStringLiteral("\"...");
}

QString targetOf(int linkId, const CommunicatorCommand &command)
{
    return QString::number(linkId) + QLatin1Char('/') + command.stringKey();
}

// The link's tag at the address of `command`; -1 when it has none.
int tagAt(const TagSystem &tags, int linkId, const CommunicatorCommand &command)
{
    const QString key = command.stringKey();
    const QList<int> ids = tags.getTagIDList(linkId);
    for (int id : ids) {
        bool found = false;
        const CommunicatorCommand tagCommand = tags.getCommunicatorCommandByIndex(id, found);
        if (found && tagCommand.hasKey(key))
            return id;
    }
    return -1;
}

} // namespace

// A slot running in a poll thread is not waited for by the disconnection
// of its receiver: it posts to the receiver only under this lock, while
// the receiver lives.
struct ServiceTagWrites::Reach
{
    QMutex lock;
    ServiceTagWrites *writes;
};

ServiceTagWrites::ServiceTagWrites(const QString &writer, QObject *parent)
    : QObject(parent)
    , m_reach(std::make_shared<Reach>())
    , m_writer(writer)
{
    m_reach->writes = this;
}

ServiceTagWrites::~ServiceTagWrites()
{
    {
        QMutexLocker locker(&m_reach->lock);
        m_reach->writes = nullptr;
    }
    setLinks({});
}

void ServiceTagWrites::setLinks(const QHash<int, CommunicatorInterface *> &links)
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_listened.clear();
    m_sent.clear();
    m_held.clear();
    m_checkDue = false;
    m_links = links;
}

bool ServiceTagWrites::writeValue(int tagId, const QVariant &value)
{
    return writeText(tagId, TagValueCodec::toText(value));
}

ServiceTagWrites::Write ServiceTagWrites::writeOfTag(int tagId, const QString &text, bool &onLink) const
{
    const TagSystem *tags = TagSystem::instance();
    Write write;
    write.tagId = tagId;
    write.text = text;
    bool found = false;
    if (tags) {
        write.linkId = tags->getCommunicatorID(tagId);
        write.command = tags->getCommunicatorCommandByIndex(tagId, found);
    }
    onLink = found && write.linkId >= 0;
    write.target = onLink ? targetOf(write.linkId, write.command) : QStringLiteral("tag %1").arg(tagId);
    return write;
}

bool ServiceTagWrites::writeText(int tagId, const QString &text)
{
    const TagSystem *tags = TagSystem::instance();
    bool onLink = false;
    Write write = writeOfTag(tagId, text, onLink);
    QString error;
    if (!tags || !TagValueText::toBytes(*tags, tagId, text, write.bytes, &error)) {
        fail(write, error);
        return false;
    }
    if (!onLink || !m_links.value(write.linkId)) {
        fail(write, QStringLiteral("the tag is on no running link"));
        return false;
    }
    return start(write);
}

bool ServiceTagWrites::writeBytes(int tagId, int linkId, const CommunicatorCommand &command, const QByteArray &bytes,
                                  bool readBack)
{
    const TagSystem *tags = TagSystem::instance();
    Write write;
    write.tagId = tagId;
    write.linkId = linkId;
    write.command = command;
    write.bytes = bytes;
    write.readBack = readBack;
    write.target = targetOf(linkId, command);
    if (tagId >= 0 && tags)
        write.text = TagValueText::fromBytes(*tags, tagId, bytes);
    if (!m_links.value(linkId)) {
        fail(write, QStringLiteral("the tag is on no running link"));
        return false;
    }
    return start(write);
}

void ServiceTagWrites::refuseText(int tagId, const QString &text, const QString &reason)
{
    bool onLink = false;
    fail(writeOfTag(tagId, text, onLink), reason);
}

bool ServiceTagWrites::start(Write write)
{
    write.holdMs = m_holdMs;
    write.number = ++m_latest[write.target];
    write.order = ++m_writesMade;
    // A value waiting for its station is old now.
    m_held.remove(write.target);
    sendAnswered(write.linkId);
    return send(write);
}

bool ServiceTagWrites::send(Write write)
{
    CommunicatorInterface *link = m_links.value(write.linkId);
    auto *device = dynamic_cast<Communicator *>(link);
    if (!device) {
        // The panel's own memories write at once.
        if (write.readBack ? link->write(write.command, write.bytes) : link->writeOnly(write.command, write.bytes)) {
            landed(write);
            return true;
        }
        fail(write, WriteOutcome::notSentReason(link, write.linkId, write.command));
        return false;
    }
    // Heard before the write is queued: its station's return, or the
    // poll thread finishing it at once.
    listen(device, write.linkId);
    bool enabled = false;
    device->writeStation(write.command, enabled);
    if (!enabled) {
        fail(write, WriteOutcome::notSentReason(link, write.linkId, write.command));
        return false;
    }
    if (!device->writeStationSound(write.command)) {
        hold(write);
        return true;
    }
    m_sent.append(write);
    if (write.readBack ? device->write(write.command, write.bytes) : device->writeOnly(write.command, write.bytes))
        return true;
    // Its result comes to this thread, so none can have come for it yet.
    m_sent.removeLast();
    if (!device->writeStationSound(write.command)) {
        hold(write);
        return true;
    }
    fail(write, WriteOutcome::notSentReason(link, write.linkId, write.command));
    return false;
}

void ServiceTagWrites::hold(Write write)
{
    // A newer value of the tag went its own way.
    if (write.number != m_latest.value(write.target))
        return;
    // A write sent again keeps the time it first had.
    if (write.heldUntil == 0)
        write.heldUntil = MonotonicClock::now() + write.holdMs;
    m_held.insert(write.target, write);
    checkLater();
}

void ServiceTagWrites::checkLater()
{
    if (m_checkDue)
        return;
    m_checkDue = true;
    QTimer::singleShot(HoldCheckMs, this, [this] {
        m_checkDue = false;
        dropExpired();
    });
}

void ServiceTagWrites::listen(Communicator *link, int linkId)
{
    if (m_listened.contains(linkId))
        return;
    m_listened.insert(linkId);
    // In the poll thread, as the write ends: the next read may clear the
    // station error the write left, or refuse the address for its own reason.
    m_connections << connect(
        link, &Communicator::writeFinished, this,
        [reach = m_reach, link, linkId](const QString &key, bool written) {
            const QHash<int, QString> errors = written ? QHash<int, QString>() : WriteOutcome::stationErrors(link);
            const Communicator::WriteFailure failure = written ? Communicator::WriteFailure{} : link->lastWriteFailure();
            QMutexLocker locker(&reach->lock);
            if (ServiceTagWrites *writes = reach->writes)
                QMetaObject::invokeMethod(writes,
                                          [=] { writes->writeFinished(linkId, key, written, failure, errors); });
        },
        Qt::DirectConnection);
    m_connections << connect(link, &Communicator::statusChanged, this,
                             [this](int changedLink, int, bool sound) {
                                 if (sound)
                                     stationAnswers(changedLink);
                             });
}

void ServiceTagWrites::writeFinished(int linkId, const QString &key, bool written,
                                     const Communicator::WriteFailure &failure,
                                     const QHash<int, QString> &stationErrors)
{
    for (int index = 0; index < m_sent.size(); ++index) {
        if (m_sent.at(index).linkId != linkId || !m_sent.at(index).command.hasKey(key))
            continue;
        Write write = m_sent.takeAt(index);
        if (written)
            return landed(write);
        CommunicatorInterface *link = m_links.value(linkId);
        auto *device = dynamic_cast<Communicator *>(link);
        const QString reason = WriteOutcome::failureReason(link, write.command, failure, stationErrors);
        bool enabled = false;
        const bool withinHold = write.heldUntil == 0 || MonotonicClock::now() < write.heldUntil;
        if (!failure.refused && device && withinHold) {
            // Its station fell silent: it waits for the station as a new write does.
            if (stationErrors.contains(device->writeStation(write.command, enabled)))
                return hold(write);
            if (holdUnanswered(write, device))
                return;
        }
        fail(write, reason.isEmpty() ? QStringLiteral("link %1 failed to write it").arg(linkId) : reason);
        return;
    }
}

// The link judges one unanswered request beside the station's answers as
// that request's own failure; the station's next reads, each of its tries
// up to its time-out, tell whether the device went silent.
bool ServiceTagWrites::holdUnanswered(Write &write, Communicator *device)
{
    if (write.unanswered)
        return false;
    bool enabled = false;
    const int station = device->writeStation(write.command, enabled);
    const int tries = qMax(device->getRetryTimes(station), 0) + 1;
    write.unanswered = true;
    write.settleUntil = MonotonicClock::now() + qint64(device->getTimeOut(station)) * tries + HoldCheckMs;
    hold(write);
    return true;
}

void ServiceTagWrites::stationAnswers(int linkId)
{
    CommunicatorInterface *link = m_links.value(linkId);
    if (!link)
        return;
    const QList<Write> held = heldInOrder();
    for (const Write &write : held) {
        if (write.linkId == linkId && link->writeStationSound(write.command)) {
            m_held.remove(write.target);
            send(write);
        }
    }
}

void ServiceTagWrites::sendAnswered(int linkId)
{
    CommunicatorInterface *link = m_links.value(linkId);
    if (!link)
        return;
    const qint64 now = MonotonicClock::now();
    const QList<Write> held = heldInOrder();
    for (const Write &write : held) {
        if (write.linkId == linkId && now >= write.settleUntil && link->writeStationSound(write.command)) {
            m_held.remove(write.target);
            send(write);
        }
    }
}

QList<ServiceTagWrites::Write> ServiceTagWrites::heldInOrder() const
{
    QList<Write> held = m_held.values();
    std::sort(held.begin(), held.end(), [](const Write &a, const Write &b) { return a.order < b.order; });
    return held;
}

// Also sends what waits on a station that answers again, should its news
// have come before the write was held.
void ServiceTagWrites::dropExpired()
{
    QSet<int> links;
    for (const Write &write : qAsConst(m_held))
        links.insert(write.linkId);
    for (int linkId : qAsConst(links))
        sendAnswered(linkId);
    const qint64 now = MonotonicClock::now();
    const QList<Write> held = heldInOrder();
    for (const Write &write : held) {
        CommunicatorInterface *link = m_links.value(write.linkId);
        if (now < write.heldUntil || (link && link->writeStationSound(write.command)))
            continue;
        m_held.remove(write.target);
        fail(write, link ? WriteOutcome::notSentReason(link, write.linkId, write.command)
                         : QStringLiteral("the tag is on no running link"));
    }
    if (!m_held.isEmpty())
        checkLater();
}

void ServiceTagWrites::landed(const Write &write)
{
    m_told.remove(write.target);
    emit finished(write.tagId, write.text, true, QString());
}

// A write that names no tag is told by the link's tag at its address.
void ServiceTagWrites::fail(Write write, const QString &reason)
{
    const TagSystem *tags = TagSystem::instance();
    if (write.tagId < 0) {
        write.tagId = tags ? tagAt(*tags, write.linkId, write.command) : -1;
        write.text = write.tagId >= 0 ? TagValueText::fromBytes(*tags, write.tagId, write.bytes)
                                      : QStringLiteral("0x") + QString::fromLatin1(write.bytes.toHex());
    }
    QString name = QStringLiteral("%1 of link %2").arg(write.command.address).arg(write.linkId);
    if (write.tagId >= 0)
        name = tags ? tags->getTagNameById(write.tagId) : QString::number(write.tagId);
    tellOnce(m_told[write.target], write.text + QLatin1Char('\n') + reason, m_entries[write.target],
             QStringLiteral("cannot write %1 to %2: %3").arg(shown(write.text), name, reason));
    emit finished(write.tagId, write.text, false, reason);
}

void ServiceTagWrites::messageRead(const QString &source, const QString &fault)
{
    if (fault.isEmpty()) {
        m_toldFaults.remove(source);
        return;
    }
    tellOnce(m_toldFaults[source], fault, m_sourceEntries[source],
             QStringLiteral("nothing written from %1: %2").arg(source, fault));
}

void ServiceTagWrites::tellOnce(QSet<QString> &told, const QString &key, QObject *&entry, const QString &message)
{
    if (told.contains(key))
        return;
    told.insert(key);
    if (!entry)
        entry = new QObject(this);
    KHost::postMessage(entry, m_writer, message);
}
