#include "latereplyguard.h"

#include "abstractdeviceinterface.h"

#include <QVariant>

#include <climits>

#include <chrono>

qint64 LateReplyGuard::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool LateReplyGuard::beginExchange(AbstractDeviceInterface *channel, quint32 replyShape)
{
    return begin(channel, channel->getStationId(), replyShape, false);
}

bool LateReplyGuard::beginExchangeWith(AbstractDeviceInterface *channel, int station, quint32 replyShape)
{
    return begin(channel, station, replyShape, true);
}

bool LateReplyGuard::begin(AbstractDeviceInterface *channel, int station, quint32 replyShape,
                           bool quietForTheSameStationOnly)
{
    // An answer its driver used without asking: a request to another
    // station, whose reply names its own, does not wait for its silence;
    // that station's next answer is confirmed instead.
    if (m_unconfirmed && quietForTheSameStationOnly && m_unconfirmedStation != station && m_unconfirmedSilenceMs > 0)
        m_unconfirmed = nullptr;
    if (!confirmPending(false))
        return false;
    // The request asked again may be one of several exchanges with the
    // station, the first of them never ended: the one that ends tells.
    const bool asksAgainStill = m_openAsksAgain && m_open == channel && m_openStation == station;
    m_openAsksAgain = !m_confirmsAfresh
        && (asksAgainStill || (m_askAgain && m_askAgainChannel == channel && m_askAgainStation == station));
    m_askAgain = false;
    m_confirmsAfresh = false;
    const bool keeps = keepsLateReplies(channel);
    m_open = keeps ? channel : nullptr;
    m_openStation = station;
    m_openShape = replyShape;
    m_openNamesNoStation = !quietForTheSameStationOnly;
    m_openFailed = false;
    m_openFollowed = false;
    m_openSinceMs = 0;
    const int quietMs = channel->getTimeout();
    auto line = m_outOfStep.isEmpty() ? m_outOfStep.end() : m_outOfStep.find(channel);
    if (quietMs <= 0 && line != m_outOfStep.end()) {
        m_outOfStep.erase(line);
        line = m_outOfStep.end();
    }
    bool quiet = line != m_outOfStep.end() && line->quietPending;
    if (quietForTheSameStationOnly && !askedLastOn(channel, station))
        quiet = false;
    // A line that does not go quiet within the wait (a neighbour's late
    // replies coming closer together than it) does not hold a sound
    // station's request back: it goes out after a plain flush, and its
    // answer is confirmed as the first one after a failure, where the guard
    // confirms answers; a line that never goes quiet breaks that
    // confirmation too. A reply that names its request needs none.
    const bool sentUnquiet = !readyLine(channel, quiet, quiet ? quietAfterFailureMs(*line, station, quietMs) : quietMs);
    if (sentUnquiet)
        readyLine(channel, false, quietMs);
    if (!keeps)
        return true;
    // A serial request takes milliseconds: the clock's reading is nothing
    // beside it.
    m_openSinceMs = nowMs();
    if (m_openAsksAgain && !asksAgainStill)
        joinTheConfirmation(quietMs);
    if (line != m_outOfStep.end()) {
        line->quietPending = false;
        if (sentUnquiet && m_afterFailure == AfterFailure::ConfirmTheFirstAnswer)
            awaitConfirmation(*line, station, !quietForTheSameStationOnly);
        forgetIfInStep(line);
    }
    return true;
}

void LateReplyGuard::awaitConfirmation(OutOfStep &line, int station, bool anyStationsReplyMayPass)
{
    // What the line still carries may be the station's own late replies,
    // of the shapes its failed requests awaited, or, where the frames name
    // no station, any station's reply of any shape.
    auto failed = line.failedStations.find(station);
    if (failed == line.failedStations.end()) {
        failed = line.failedStations.insert(station, FailedStation(m_openSinceMs));
        anyStationsReplyMayPass = true;
    }
    if (anyStationsReplyMayPass)
        failed->shapes.insert(AnyReply);
}

int LateReplyGuard::quietAfterFailureMs(const OutOfStep &line, int station, int quietMs) const
{
    // A failure told at once (a damaged or foreign reply) leaves the request
    // after it closer to the failed one than a silence would. Where the
    // answer after a failure is confirmed by asking again, the station's
    // next request waits until the failed one is two time-outs old, which
    // that confirmation takes (confirmPending), rather than the answer
    // waiting for a silence as long as the station's failures have lasted.
    if (!m_confirmsByAskingAgain)
        return quietMs;
    const auto failed = line.failedStations.constFind(station);
    if (failed == line.failedStations.constEnd())
        return quietMs;
    return int(qBound<qint64>(quietMs, untilTwoTimeOutsOldMs(*failed, quietMs), 2 * qint64(quietMs) + 1));
}

qint64 LateReplyGuard::untilTwoTimeOutsOldMs(const FailedStation &failed, int timeoutMs)
{
    return failed.lastFailedMs + 2 * qint64(timeoutMs) + 1 - nowMs();
}

qint64 LateReplyGuard::restMs(AbstractDeviceInterface *channel, int station) const
{
    if (!m_confirmsByAskingAgain || m_outOfStep.isEmpty())
        return 0;
    const auto line = m_outOfStep.constFind(channel);
    if (line == m_outOfStep.constEnd())
        return 0;
    const auto failed = line->failedStations.constFind(station);
    if (failed == line->failedStations.constEnd())
        return 0;
    // A held station's answers are no value until its hold ends: asked
    // before, it would only cost its line another exchange.
    const qint64 untilHoldEndsMs = failed->heldUntilMs - nowMs();
    return qMax<qint64>(0, qMax(untilTwoTimeOutsOldMs(*failed, channel->getTimeout()), untilHoldEndsMs));
}

bool LateReplyGuard::askedLastOn(const AbstractDeviceInterface *channel, int station)
{
    // A guard mostly serves one line: that one's station is at hand.
    if (channel != m_lastChannel) {
        if (m_lastChannel)
            m_lastStations.insert(m_lastChannel, m_lastStation);
        m_lastChannel = channel;
        m_lastStation = m_lastStations.value(channel, station);
    }
    const bool same = m_lastStation == station;
    m_lastStation = station;
    return same;
}

bool LateReplyGuard::readyLine(AbstractDeviceInterface *channel, bool quiet, int quietMs)
{
    if (quiet)
        return channel->configure(IOCTL_FLUSH, QVariant(quietMs));
    // A plain flush cannot fail the request: what it leaves, the reply's
    // checks meet.
    channel->configure(IOCTL_FLUSH, QVariant());
    return true;
}

void LateReplyGuard::exchangeFailed()
{
    // A failure told twice is still one failed request.
    if (!m_open || m_openFailed)
        return;
    m_openFailed = true;
    m_repeatsReadTooLate = 0;
    OutOfStep &line = m_outOfStep[m_open];
    line.quietPending = true;
    line.lateRepliesOwed = qMin(line.lateRepliesOwed + 1, MostLateRepliesOwed);
    if (m_afterFailure != AfterFailure::ConfirmTheFirstAnswer)
        return;
    auto failed = line.failedStations.find(m_openStation);
    if (failed == line.failedStations.end()) {
        failed = line.failedStations.insert(m_openStation, FailedStation(m_openSinceMs));
    } else {
        failed->shortestGapMs = qMin(failed->shortestGapMs, m_openSinceMs - failed->lastFailedMs);
    }
    failed->lastFailedMs = m_openSinceMs;
    failed->shapes.insert(m_openShape);
    if (m_openAsksAgain)
        noteTheConfirmationsRequests(*failed, m_open->getTimeout());
}

void LateReplyGuard::answerFollowed()
{
    if (m_open)
        m_openFollowed = true;
}

void LateReplyGuard::endExchange()
{
    if (m_open && !m_openFailed) {
        const auto line = m_outOfStep.isEmpty() ? m_outOfStep.end() : m_outOfStep.find(m_open);
        if (line != m_outOfStep.end()) {
            const auto failed = line->failedStations.find(m_openStation);
            if (failed != line->failedStations.end() && m_openAsksAgain)
                takeTheRepeatsAnswer(*failed);
            else if (failed != line->failedStations.end())
                holdTheFirstAnswer(*failed);
            else if (m_openNamesNoStation && !line->failedStations.isEmpty())
                holdBesideAFailedStation();
        } else if (m_openNamesNoStation) {
            noteTheAnswerTime();
        }
    }
    m_open = nullptr;
    m_openAsksAgain = false;
    m_openFollowed = false;
}

bool LateReplyGuard::repeatAnsweredInStep() const
{
    // Were the answer before this one the late reply of a request, the next
    // reply, to a request two time-outs younger at the least, would come
    // that much after it. That answer came after its exchange began and this
    // one before now, whenever the process ran: a read takes what came while
    // its process was stopped or starved however late it came, so an answer
    // read later than that shows nothing. A request asked once more after a
    // broken silence follows an answer shown in step already.
    return m_stepSinceMs < 0 || nowMs() - m_stepSinceMs < 2 * qint64(m_open->getTimeout());
}

void LateReplyGuard::takeTheRepeatsAnswer(const FailedStation &failed)
{
    const bool inStep = repeatAnsweredInStep();
    if (inStep && m_repeatsLeft > 1) {
        --m_repeatsLeft;
        holdTheAnswer(failed);
        return;
    }
    // Answered right after the answer it confirms: in step, unless that
    // answer was one of a backlog the device now works off at once, whose
    // next reply then follows within a time-out.
    m_repeatsLeft = 0;
    holdTheOpenAnswer(m_open->getTimeout());
    m_unconfirmedIsTheRepeat = true;
    m_unconfirmedReadTooLate = !inStep;
    m_stepSinceMs = -1;
}

void LateReplyGuard::holdTheFirstAnswer(const FailedStation &failed)
{
    m_askedOnceMore = false;
    m_confirmationRun = 1;
    m_confirmationRunSinceMs = m_openSinceMs;
    m_confirmationLastMs = m_openSinceMs;
    // Where a pair of the station's requests may still have its late
    // replies on the way, those can answer this request and its repeat: it
    // is asked twice.
    m_repeatsLeft = failed.pairSinceMs >= 0 ? 2 : 1;
    holdTheAnswer(failed);
    const qint64 shortestMs = qMin(failed.shortestGapMs, m_openSinceMs - failed.lastFailedMs);
    m_unconfirmedByAskingAgain = shortestMs >= 2 * qint64(m_open->getTimeout());
    m_unconfirmedHeld = nowMs() < failed.heldUntilMs;
}

void LateReplyGuard::holdBesideAFailedStation()
{
    // Were this answer another station's late reply, the asked station's own
    // would come behind it, within the time its answers take.
    const int timeoutMs = m_open->getTimeout();
    const auto times = m_answerMs.constFind(m_open);
    const int answerMs = times == m_answerMs.constEnd() ? timeoutMs : times->value(m_openStation, timeoutMs);
    holdTheOpenAnswer(qMin(timeoutMs, answerMs + answerMs / 4 + 2));
    m_unconfirmedBesideAFailedStation = true;
}

void LateReplyGuard::noteTheAnswerTime()
{
    // Only the longest counts: another station's reply taken for this
    // station's answer came before it.
    int &longestMs = m_answerMs[m_open][m_openStation];
    longestMs = qMax(longestMs, int(qMin<qint64>(nowMs() - m_openSinceMs, m_open->getTimeout())));
}

void LateReplyGuard::holdTheOpenAnswer(qint64 silenceMs)
{
    m_unconfirmed = m_open;
    m_unconfirmedStation = m_openStation;
    m_unconfirmedSilenceMs = silenceMs;
    m_unconfirmedFollowed = m_openFollowed;
    m_unconfirmedBesideAFailedStation = false;
    m_unconfirmedIsTheRepeat = false;
    m_unconfirmedByAskingAgain = false;
    m_unconfirmedReadTooLate = false;
    m_unconfirmedHeld = false;
}

void LateReplyGuard::holdTheAnswer(const FailedStation &failed)
{
    const bool ofItsOwnShape = m_openShape != AnyReply && !failed.shapes.contains(m_openShape)
        && !failed.shapes.contains(AnyReply);
    // Were this answer the late reply of a request sent since the first
    // failure, it would be late by as long as that request is old at most;
    // the next reply would follow it within as long again: the requests
    // were no further apart, and a device that answers its requests one by
    // one takes no longer over each.
    const qint64 oldestMs = nowMs() - failed.firstFailedMs;
    holdTheOpenAnswer(ofItsOwnShape ? 0 : oldestMs + m_open->getTimeout());
    m_unconfirmedByAskingAgain = true;
    m_stepSinceMs = m_openSinceMs;
}

void LateReplyGuard::joinTheConfirmation(int timeoutMs)
{
    if (m_confirmationRun > 0 && m_openSinceMs - m_confirmationLastMs < 2 * qint64(timeoutMs)) {
        ++m_confirmationRun;
    } else {
        m_confirmationRun = 1;
        m_confirmationRunSinceMs = m_openSinceMs;
    }
    m_confirmationLastMs = m_openSinceMs;
}

void LateReplyGuard::noteTheConfirmationsRequests(FailedStation &failed, int timeoutMs)
{
    // Were its answers late replies, each request of the confirmation has
    // one on the way as well, as close to the next as the requests were:
    // the next request waits until the last of them is two time-outs old,
    // and a pair is caught by asking twice. A longer run (a pair's
    // confirmation that ended so too) is not asked into: the station's
    // answers are no value until its replies must have come, as late at
    // most as the answers before them came after the pair's first request
    // (and no failed request is older than the first), and a time-out more.
    failed.lastFailedMs = qMax(failed.lastFailedMs, m_confirmationLastMs);
    if (m_confirmationRun == 2 && failed.pairSinceMs < 0)
        failed.pairSinceMs = m_confirmationRunSinceMs;
    if (m_confirmationRun > 2) {
        const qint64 lateMs = nowMs() - qMax(failed.pairSinceMs, failed.firstFailedMs);
        failed.heldUntilMs = qMax(failed.heldUntilMs, m_confirmationLastMs + lateMs + timeoutMs);
    }
    m_confirmationRun = 0;
}

bool LateReplyGuard::awaitsFailedShape(const AbstractDeviceInterface *channel, int station, quint32 replyShape) const
{
    if (m_outOfStep.isEmpty())
        return false;
    const auto line = m_outOfStep.constFind(channel);
    if (line == m_outOfStep.constEnd())
        return false;
    const auto failed = line->failedStations.constFind(station);
    if (failed == line->failedStations.constEnd())
        return false;
    return replyShape == AnyReply || failed->shapes.contains(replyShape) || failed->shapes.contains(AnyReply);
}

bool LateReplyGuard::answersInStep(bool mayAskAgain)
{
    return confirmPending(mayAskAgain && m_confirmsByAskingAgain);
}

void LateReplyGuard::answerUnused()
{
    // An error answer to the request asked again shows no more than an
    // unanswered repeat: the requests of the confirmation may still have
    // late replies on the way.
    const auto line = m_unconfirmed && m_confirmationRun > 1 ? m_outOfStep.find(m_unconfirmed) : m_outOfStep.end();
    if (line != m_outOfStep.end()) {
        const auto failed = line->failedStations.find(m_unconfirmedStation);
        if (failed != line->failedStations.end()) {
            line->quietPending = true;
            noteTheConfirmationsRequests(*failed, m_unconfirmed->getTimeout());
        }
    }
    m_unconfirmed = nullptr;
}

bool LateReplyGuard::finishExchange(bool wentWell)
{
    if (!wentWell)
        exchangeFailed();
    endExchange();
    return answersInStep() && wentWell;
}

bool LateReplyGuard::confirmPending(bool mayAskAgain)
{
    AbstractDeviceInterface *const channel = m_unconfirmed;
    if (!channel)
        return true;
    m_unconfirmed = nullptr;
    const auto line = m_outOfStep.find(channel);
    if (line == m_outOfStep.end())
        return true;
    if (m_unconfirmedBesideAFailedStation)
        return confirmBesideAFailedStation(channel, *line, mayAskAgain);
    const auto station = line->failedStations.find(m_unconfirmedStation);
    if (station == line->failedStations.end())
        return true;
    // An answer with bytes right behind it shows nothing in step, whatever
    // the request asked again would answer.
    if (m_unconfirmedSilenceMs > 0 && mayAskAgain && m_unconfirmedByAskingAgain && !m_unconfirmedFollowed) {
        // No answer is asked into a run that may still have late replies on
        // the way: it is no value, like a failed exchange.
        if (m_unconfirmedHeld) {
            line->quietPending = true;
            noteTheConfirmationsRequests(*station, channel->getTimeout());
            return false;
        }
        askAgain(channel, m_unconfirmedStation);
        return false;
    }
    // The repeat's answer, read too late to show the line in step, is no
    // value; the next request waits for a quiet line, and its answer is a
    // first one again. A stall is the panel's, not the station's: where the
    // driver can, that request is asked at once, as the next poll would,
    // for a few such answers in a row.
    if (m_unconfirmedReadTooLate) {
        noteTheConfirmationsRequests(*station, channel->getTimeout());
        line->quietPending = true;
        if (mayAskAgain && m_repeatsReadTooLate < MostRepeatsReadTooLate) {
            ++m_repeatsReadTooLate;
            m_confirmsAfresh = true;
            askAgain(channel, m_unconfirmedStation);
        } else {
            m_repeatsReadTooLate = 0;
        }
        return false;
    }
    if (m_unconfirmedSilenceMs > 0 && !silenceFollowsTheAnswer(channel)) {
        line->quietPending = true;
        noteTheConfirmationsRequests(*station, channel->getTimeout());
        // What broke the silence after the repeat may be another station's
        // late reply as well as this one's backlog: the quiet wait before
        // the next request sheds either, and the request asked once more is
        // confirmed as the repeat was. Every answer after the first one is
        // of that same request, as the device answers in order.
        if (mayAskAgain && m_unconfirmedIsTheRepeat && !m_askedOnceMore) {
            m_askedOnceMore = true;
            askAgain(channel, m_unconfirmedStation);
        }
        return false;
    }
    m_repeatsReadTooLate = 0;
    line->failedStations.erase(station);
    forgetIfInStep(line);
    return true;
}

bool LateReplyGuard::confirmBesideAFailedStation(AbstractDeviceInterface *channel, OutOfStep &line, bool mayAskAgain)
{
    if (silenceFollowsTheAnswer(channel))
        return true;
    // The asked station's own reply may be what broke the silence, behind
    // a late one: after a quiet wait the request is asked again, as often
    // as failed requests may still have their late replies on the way.
    line.quietPending = true;
    if (mayAskAgain && line.lateRepliesOwed > 0) {
        --line.lateRepliesOwed;
        askAgain(channel, m_unconfirmedStation);
    }
    return false;
}

bool LateReplyGuard::silenceFollowsTheAnswer(AbstractDeviceInterface *channel) const
{
    return !m_unconfirmedFollowed
        && channel->configure(IOCTL_AWAIT_SILENCE, QVariant(int(qMin<qint64>(m_unconfirmedSilenceMs, INT_MAX))));
}

void LateReplyGuard::askAgain(const AbstractDeviceInterface *channel, int station)
{
    m_askAgain = true;
    m_askAgainChannel = channel;
    m_askAgainStation = station;
}

void LateReplyGuard::forgetIfInStep(QHash<const AbstractDeviceInterface *, OutOfStep>::iterator line)
{
    if (!line->quietPending && line->failedStations.isEmpty())
        m_outOfStep.erase(line);
}

QString LateReplyGuard::notQuietText()
{
    return QStringLiteral("the line does not go quiet");
}

bool LateReplyGuard::isUnsettled(const AbstractDeviceInterface *channel) const
{
    return m_outOfStep.contains(channel);
}

bool LateReplyGuard::keepsLateReplies(AbstractDeviceInterface *channel)
{
    switch (channel->getDeviceType()) {
    case DEVICE_RS232:
    case DEVICE_RS422:
    case DEVICE_RS485:
    case DEVICE_UDP:
        return true;
    default:
        return false;
    }
}
