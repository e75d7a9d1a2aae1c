/*
 * Checks a recipe text file in the order opening, size, byte-order mark and line lengths, and
 * returns the first problem found.
 */
#include "recipetextfile.h"

#include <QCoreApplication>
#include <QFile>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RecipeService", text);
}

} // namespace

QString RecipeTextFile::problemWith(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tr("The file cannot be opened.");
    // Tested before readAll, so that an oversized file is not loaded into memory.
    if (file.size() > MaxFileBytes)
        return tr("The file is too large for a recipe file.");
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xFF\xFE") || bytes.size() % 2 != 0)
        return tr("The file is not a recipe file: it must be Unicode text (UTF-16 with byte-order mark).");
    int lineLength = 0;
    // Starts after the two mark bytes. Each two-byte unit other than a line feed counts towards
    // the length, a carriage return included.
    for (int i = 2; i + 1 < bytes.size(); i += 2) {
        const bool lineFeed = bytes.at(i) == '\n' && bytes.at(i + 1) == '\0';
        lineLength = lineFeed ? 0 : lineLength + 1;
        if (lineLength > MaxLineCharacters)
            return tr("The file has a line too long for a recipe file.");
    }
    return QString();
}
