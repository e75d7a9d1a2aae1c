#ifndef LUACCHECK_H
#define LUACCHECK_H

#include <QByteArray>
#include <QString>

// Whether Debian's Lua compiler takes the text; its complaint in `error`.
bool acceptedByLuac(const QByteArray &source, QString &error);

#endif // LUACCHECK_H
