/*
 * Makes strings and communicator commands readable in test failures and reduces command lists to
 * one field for comparison. GoogleTest finds the PrintTo overloads through argument-dependent
 * lookup, so they stand in the global namespace with their argument types.
 */
#ifndef COMMANDTESTING_H
#define COMMANDTESTING_H

#include "communicatorcommand.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable commands and texts in GoogleTest failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Entries are not quoted, so one text containing ", " looks like two.
inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

inline void PrintTo(const CommunicatorCommand &command, std::ostream *os)
{
    *os << "{address " << command.address.toStdString() << ", type " << int(command.dataType) << ", length "
        << command.length << ", scan " << command.scanTime << ", aux " << command.auxValue << "}";
}

// Keeps order and duplicates, so a comparison also checks the sequence of the commands.
inline QList<QString> addressesOf(const QList<CommunicatorCommand> &commands)
{
    QList<QString> addresses;
    for (const CommunicatorCommand &command : commands)
        addresses << command.address;
    return addresses;
}

inline QList<int> lengthsOf(const QList<CommunicatorCommand> &commands)
{
    QList<int> lengths;
    for (const CommunicatorCommand &command : commands)
        lengths << command.length;
    return lengths;
}

#endif // COMMANDTESTING_H
