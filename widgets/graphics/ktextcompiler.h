#ifndef KTEXTCOMPILER_H
#define KTEXTCOMPILER_H

#include "armrecords.h"
#include "kcolor.h"

#include <QFont>
#include <QString>
#include <QStringList>

class KColorMapping;
class KCompiledData;

// Compiles a text typed for a control into the multi-language record its
// reader expects: the same text, font, colours and alignment in every
// language of the project.
namespace KTextCompiler {

struct Look
{
    QFont font;
    KColor color;
    KColor alternateColor;  // shown while the font blinks
    int alignment = 4;      // centred
};

armI18nString compile(KCompiledData *pool, const QString &text, const Look &look, const KColorMapping *theme);
// One text per language, in the order of the project's languages; the
// languages after the last text show the last.
armI18nString compile(KCompiledData *pool, const QStringList &texts, const Look &look, const KColorMapping *theme);

} // namespace KTextCompiler

#endif // KTEXTCOMPILER_H
