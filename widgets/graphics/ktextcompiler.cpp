/*
 * Spreads typed texts and one look over every language slot, then has the record built from them
 * through the pool.
 */
#include "ktextcompiler.h"

#include "i18nstring.h"

namespace KTextCompiler {

armI18nString compile(KCompiledData *pool, const QString &text, const Look &look, const KColorMapping *theme)
{
    return compile(pool, QStringList{text}, look, theme);
}

armI18nString compile(KCompiledData *pool, const QStringList &texts, const Look &look, const KColorMapping *theme)
{
    I18nString source;
    for (int language = 0; language < armI18nString::Languages; ++language) {
        // With texts {A, B}, language 0 gets A and the others get B. An empty list gives empty
        // texts, because value() returns a default string for index -1.
        source.setString(language, texts.value(language, texts.value(texts.size() - 1)));
        source.setFont(language, look.font);
        source.setColor(language, look.color);
        source.setBKColor(language, look.alternateColor);
        source.setTextAlignment(language, look.alignment);
    }
    armI18nString record;
    record.setString(pool, source, theme);
    return record;
}

} // namespace KTextCompiler
