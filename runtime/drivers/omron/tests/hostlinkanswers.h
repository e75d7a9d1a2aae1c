#ifndef HOSTLINKANSWERS_H
#define HOSTLINKANSWERS_H

#include <QByteArray>

// Host Link frames for the drivers' tests: `text` (from "@" up to the FCS)
// with its FCS and "*" CR, the FCS worked out here on its own.
QByteArray hostLinkFrame(const QByteArray &text);

#endif // HOSTLINKANSWERS_H
