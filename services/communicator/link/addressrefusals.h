#ifndef ADDRESSREFUSALS_H
#define ADDRESSREFUSALS_H

#include <QMap>
#include <QMutex>
#include <QString>

// The addresses of a link that its device or driver refused, per station,
// each with the refusal's text. A refused address fails alone: it is kept
// here instead of in the station's status, until an access of it succeeds.
// Any thread.
class AddressRefusals
{
public:
    // True when the address was not refused before, or for another reason.
    bool note(int station, const QString &address, const QString &reason);
    void forget(int station, const QString &address);
    // "address: reason" per refused address of the station, by address,
    // joined by "; "; empty when the station has none.
    QString describe(int station) const;
    // Why the station's address is refused; empty when it is not.
    QString reason(int station, const QString &address) const;
    bool isEmpty() const;

private:
    mutable QMutex m_lock;
    QMap<int, QMap<QString, QString>> m_reasons;
};

#endif // ADDRESSREFUSALS_H
