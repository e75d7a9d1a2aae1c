#ifndef HOSTLINKANSWERS_H
#define HOSTLINKANSWERS_H

#include "communicatorcommand.h"

#include <QByteArray>

// Host Link frames and commands for the drivers' tests: `text` (from "@" up to the FCS)
// with its FCS and "*" CR, the FCS worked out here on its own.
QByteArray hostLinkFrame(const QByteArray &text);

// A command of `length` items of `type` at `address`.
CommunicatorCommand hostLinkCommand(const char *address, CommunicatorCommand::DataType type, int length = 1);

#endif // HOSTLINKANSWERS_H
