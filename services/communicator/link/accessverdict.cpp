#include "accessverdict.h"

AccessVerdict::Outcome AccessVerdict::judge(const Facts &facts)
{
    if (!facts.driverError)
        return Outcome::Answered;
    if (facts.sentNothing)
        return Outcome::RefusedUnsent;
    if (facts.errorAnswer)
        return Outcome::ErrorAnswer;
    return facts.connectionLost ? Outcome::Gone : Outcome::NoAnswer;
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
        // A station that answers others leaves this one command unanswered.
        if (answeredThisRound) {
            next.failsAlone = true;
            next.deferCommand = poll;
            break;
        }
        next.stationFailure = true;
        next.stationSilent = poll;
        next.deferCommand = poll;
        break;
    case Outcome::Gone:
        next.stationFailure = true;
        next.stationSilent = poll;
        next.paceReconnect = true;
        break;
    }
    return next;
}
