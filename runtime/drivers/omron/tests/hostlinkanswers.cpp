/*
 * Frames Host Link text and fills in driver commands for the tests; the FCS XORs the characters,
 * so "@00KC" gives 48 and becomes "@00KC48*" CR.
 */
#include "hostlinkanswers.h"

QByteArray hostLinkFrame(const QByteArray &text)
{
    unsigned char fcs = 0;
    for (const char c : text)
        fcs ^= static_cast<unsigned char>(c);
    return text + QByteArray::number(fcs, 16).rightJustified(2, '0').toUpper() + "*\r";
}

CommunicatorCommand hostLinkCommand(const char *address, CommunicatorCommand::DataType type, int length)
{
    CommunicatorCommand command;
    command.address = QLatin1String(address);
    command.dataType = type;
    command.length = length;
    return command;
}
