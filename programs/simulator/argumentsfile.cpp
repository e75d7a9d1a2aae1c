#include "argumentsfile.h"

#include "rootfolder.h"

#include <QFile>
#include <QtEndian>

namespace ArgumentsFile {

namespace {

// The 32-bit little-endian word at `offset`; false when it does not lie
// inside the file.
bool wordAt(const QByteArray &file, qint64 offset, quint32 &word)
{
    if (offset < 0 || offset + 4 > file.size())
        return false;
    word = qFromLittleEndian<quint32>(file.constData() + offset);
    return true;
}

// Each argument begins at the text's start or after a NUL that does not
// end the text.
QStringList splitArguments(const QByteArray &text)
{
    QStringList arguments;
    if (text.isEmpty())
        return arguments;
    const QList<QByteArray> pieces = text.split('\0');
    const int count = text.endsWith('\0') ? pieces.size() - 1 : pieces.size();
    for (int i = 0; i < count && arguments.size() < MaxArguments; ++i)
        arguments << QString::fromLatin1(pieces.at(i));
    return arguments;
}

} // namespace

QByteArray scramble(const QByteArray &bytes)
{
    QByteArray result = bytes;
    for (int k = 0; k < result.size(); ++k)
        result[k] = char(quint8(result.at(k)) ^ ScrambleKey[size_t(k % int(ScrambleKey.size()))]);
    return result;
}

std::optional<QStringList> parse(const QByteArray &file)
{
    quint32 count = 0;
    if (!wordAt(file, 0, count) || count == 0)
        return std::nullopt;
    // Only entries whose header lies inside the file are looked at.
    const qint64 entries = qMin<qint64>(count, (file.size() - 4) / EntrySize);
    if (entries == 0)
        return std::nullopt;
    qint64 chosen = 0;
    for (qint64 i = 0; i < entries; ++i) {
        quint32 selection = 0;
        wordAt(file, 8 + EntrySize * i, selection);
        if (selection >= SelectionThreshold)
            chosen = i;
    }
    quint32 offset = 0;
    quint32 length = 0;
    wordAt(file, 16 + EntrySize * chosen, offset);
    wordAt(file, 20 + EntrySize * chosen, length);
    if (qint64(offset) + qint64(length) > file.size())
        return std::nullopt;
    return splitArguments(scramble(file.mid(int(offset), int(length))));
}

std::optional<QStringList> read()
{
    QFile file(RootFolder::path(QLatin1String(Path)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

} // namespace ArgumentsFile
