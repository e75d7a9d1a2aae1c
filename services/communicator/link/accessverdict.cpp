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
    return facts.connectionEnded ? Outcome::Ended : Outcome::NoAnswer;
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
    case Outcome::Ended:
        // A station that answers others leaves this one command unanswered:
        // the next command connects again at once.
        if (answeredThisRound) {
            next.failsAlone = true;
            next.deferCommand = poll;
            break;
        }
        next.stationFailure = true;
        next.stationSilent = poll;
        // Behind the station's others from the next round, so that a command
        // it alone leaves unanswered never again stands before them; a
        // station that answers none of them sees its reconnects paced.
        next.deferCommand = poll;
        next.paceReconnect = outcome == Outcome::Ended;
        break;
    case Outcome::Gone:
        next.stationFailure = true;
        next.stationSilent = poll;
        next.paceReconnect = true;
        break;
    }
    return next;
}
