#ifndef CONTAINERLOOKS_H
#define CONTAINERLOOKS_H

#include "i18nstring.h"
#include "kbrush.h"

#include <QFont>
#include <QString>

// What the containers share of their looks.
namespace ContainerLooks {

// A solid brush of a colour of the current theme.
KBrush themeBrush(int colorIndex);
// A plain text, the same in every language, as the project compiler
// records the text of a control it builds in code.
I18nString everyLanguage(const QString &text, const QFont &font);

} // namespace ContainerLooks

#endif // CONTAINERLOOKS_H
