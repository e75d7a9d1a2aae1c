#ifndef ADDRESSREFUSALS_H
#define ADDRESSREFUSALS_H

#include "communicatorcommand.h"

#include <QMap>
#include <QMutex>
#include <QString>

// The commands of a link that its device or driver refused, or that failed
// alone, per station, each with its text. A refusal belongs to the command
// it was given for: tags of other types or lengths on the same address keep
// their own outcome. A refused command fails alone: it is kept here instead
// of in the station's status, until an access of it succeeds. Any thread.
class AddressRefusals
{
public:
    // True when the command was not refused before, or for another reason.
    bool note(int station, const CommunicatorCommand &command, const QString &reason);
    // True when the command was refused until now.
    bool forget(int station, const CommunicatorCommand &command);
    // "address: reason" per refused command of the station, by address,
    // joined by "; " (a text told once); empty when the station has none.
    QString describe(int station) const;
    // Why the station's command is refused; empty when it is not.
    QString reason(int station, const CommunicatorCommand &command) const;
    bool isEmpty() const;

private:
    struct Refusal
    {
        QString address;
        QString reason;
    };

    mutable QMutex m_lock;
    // By station, then by the command's key.
    QMap<int, QMap<QString, Refusal>> m_refusals;
};

#endif // ADDRESSREFUSALS_H
