/*
 * Fixes the stream version on both the writing and the reading side, so that blobs keep one byte
 * layout whichever Qt version runs.
 */
#include "recipestream.h"

#include "kvaluereader.h"

RecipeStream::Writer::Writer()
    : m_stream(&m_bytes, QIODevice::WriteOnly)
{
    m_stream.setVersion(QDataStream::Qt_4_8);
}

RecipeStream::Reader::Reader(const QByteArray &bytes)
    : m_stream(bytes)
{
    m_stream.setVersion(QDataStream::Qt_4_8);
}

void RecipeStream::Reader::read(QVariant &value)
{
    KValueReader::read(m_stream, value);
}

bool RecipeStream::Reader::countFits(quint32 count)
{
    if (KValueReader::countFits(m_stream, count, 4))
        return true;
    // The corrupt status makes ok() false for good, so enclosing and later containers of the blob
    // come back empty too.
    m_stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

QByteArray RecipeStream::recipeBlob(const QMap<int, QMap<int, QStringList>> &names, const QList<int> &ids)
{
    Writer out;
    out << names << ids;
    return out.bytes();
}
