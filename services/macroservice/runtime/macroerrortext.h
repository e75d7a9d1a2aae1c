#ifndef MACROERRORTEXT_H
#define MACROERRORTEXT_H

#include <QByteArray>
#include <QString>

// The text a macro's error leaves in its report tag: the chunk name quoted
// before the message's first colon, followed by the message from that
// colon on, in ASCII. A Lua error position [string "NAME"]:LINE: MESSAGE
// becomes NAME:LINE: MESSAGE. Empty when the message has no colon past its
// start, or no non-empty quoted name before it.
QByteArray macroErrorText(const QString &message);

#endif // MACROERRORTEXT_H
