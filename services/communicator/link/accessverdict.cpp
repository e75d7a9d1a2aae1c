#include "accessverdict.h"

AccessVerdict::Outcome AccessVerdict::judge(const Facts &facts)
{
    if (!facts.driverError)
        return Outcome::Answered;
    if (facts.sentNothing)
        return Outcome::RefusedUnsent;
    if (facts.errorAnswer)
        return Outcome::ErrorAnswer;
    if (facts.connectionLost)
        return Outcome::Gone;
    return facts.connectionClosed ? Outcome::Abandoned : Outcome::NoAnswer;
}

AccessVerdict::Consequences AccessVerdict::follow(Outcome outcome, bool answeredThisRound, bool poll)
{
    Consequences next;
    switch (outcome) {
    case Outcome::Answered:
        next.stationAnswered = true;
        break;
    case Outcome::ErrorAnswer:
        next.stationAnswered = true;
        next.failsAlone = true;
        break;
    case Outcome::RefusedUnsent:
        next.failsAlone = true;
        break;
    case Outcome::NoAnswer:
    case Outcome::Abandoned:
        // A station that answers others leaves this one command unanswered.
        if (answeredThisRound) {
            next.failsAlone = true;
            next.deferCommand = poll;
            break;
        }
        next.stationFailure = true;
        next.stationSilent = poll;
        // Behind the station's other reads from the next round: they tell a
        // station that answers nothing from one command it leaves unanswered.
        next.deferCommand = poll;
        // A connection given up on a station that answered nothing yet: the
        // next one waits as for a device that is gone.
        next.paceReconnect = outcome == Outcome::Abandoned;
        break;
    case Outcome::Gone:
        next.stationFailure = true;
        next.stationSilent = poll;
        next.paceReconnect = true;
        break;
    }
    return next;
}
