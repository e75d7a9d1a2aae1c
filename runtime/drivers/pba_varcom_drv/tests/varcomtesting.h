#ifndef VARCOMTESTING_H
#define VARCOMTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "valuebytes.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>

// A checksummed VarCom line: the text, "<XX>" of its byte sum, CR LF.
inline QByteArray checkedLine(const QByteArray &text)
{
    unsigned sum = 0;
    for (char c : text)
        sum += quint8(c);
    return text + QByteArray("<") + QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper() + ">\r\n";
}

// The drive's reply to a command line: the echo, value lines, the prompt.
inline QByteArray driveReply(const QByteArray &command, std::initializer_list<QByteArray> values = {})
{
    QByteArray reply = checkedLine(command);
    for (const QByteArray &value : values)
        reply += checkedLine(value);
    return reply + "-->\n";
}

#endif // VARCOMTESTING_H
