/*
 * Builds the scan-inclusive key once per object; comparing and hashing then use that stored text
 * alone.
 */
#include "communicatorcommandhashsupport.h"

#include <QHash>

CommunicatorCommandHashSupport::CommunicatorCommandHashSupport(const CommunicatorCommand &command)
    : m_key(keyOf(command)), m_command(command)
{
}

CommunicatorCommandHashSupport::CommunicatorCommandHashSupport(const CommunicatorCommand *command)
    : CommunicatorCommandHashSupport(*command)
{
}

CommunicatorCommandHashSupport::CommunicatorCommandHashSupport(const CommunicatorCommandHashSupport &other)
    : CommunicatorCommandHashSupport(other.m_command)
{
}

QString CommunicatorCommandHashSupport::keyOf(const CommunicatorCommand &command)
{
    // One arg() call fills all places in a single pass, so a "%2" inside the address stays as it
    // is. A word command "1-D100", read once, length 4, gives "1-D100_2_0_4".
    return QStringLiteral("%1_%2_%3_%4")
        .arg(command.address, QString::number(int(command.dataType)), QString::number(command.scanTime),
             QString::number(command.length));
}

uint qHash(const CommunicatorCommandHashSupport &support, uint seed)
{
    return qHash(support.stringKey(), seed);
}
