/*
 * Converts a multilingual name to and from bytes through KDataStream; empty input skips the stream
 * and gives a default-built text.
 */
#include "recipetext.h"

#include "kdatastream.h"

I18nStringLite RecipeText::read(const QByteArray &bytes)
{
    I18nStringLite text;
    if (!bytes.isEmpty()) {
        KDataStream in(bytes);
        in >> text;
    }
    return text;
}

QByteArray RecipeText::write(const I18nStringLite &text)
{
    QByteArray bytes;
    KDataStream out(&bytes, KDataStream::Write);
    out << text;
    return bytes;
}
