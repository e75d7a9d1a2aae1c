#ifndef ACTIONVERDICT_H
#define ACTIONVERDICT_H

#include "kactionprocessor.h"

#include <QString>

class QObject;

// What the action a processor is carrying out comes to. An action that does
// nothing says why: the reason goes to the message center as the entry of
// the processor, and the outcome is Refused. Processors keep one and answer
// lastOutcome() from it.
class ActionVerdict
{
public:
    using Outcome = KActionProcessor::Outcome;

    // A new action: done unless told otherwise.
    void begin() { m_outcome = Outcome::Done; }
    // Each tells `why` as the entry of `owner` and returns false.
    bool refuse(const QObject *owner, const QString &title, const QString &why);
    bool fail(const QObject *owner, const QString &title, const QString &why);
    // Refused, with the reason told already.
    void refusedAsTold() { m_outcome = Outcome::Refused; }
    void notAvailable() { m_outcome = Outcome::NotAvailable; }

    Outcome outcome() const { return m_outcome; }

private:
    Outcome m_outcome = Outcome::Done;
};

#endif // ACTIONVERDICT_H
