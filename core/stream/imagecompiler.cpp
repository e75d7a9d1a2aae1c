/*
 * Builds the compiled image file that ImageCollection reads at run time. Each added item is turned
 * into bytes and appended as a record to one array in memory, with its offset noted in the index
 * table. Saving writes head, table and records in that order. The load calls work on the saved
 * file alone and leave the collected items as they are, so they see only what has been saved. The
 * payload forms must match what ImageCollection decodes.
 */
#include "imagecompiler.h"

#include "kbrush.h"
#include "kcompilefile.h"
#include "kdatastream.h"
#include "kfilehead.h"

#include <QBuffer>
#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {

template<typename Picture>
QByteArray pngBytes(const Picture &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

bool openCompiledFile(QFile &file, QIODevice::OpenMode mode)
{
    if (file.open(mode))
        return true;
    qDebug() << "Open" << file.fileName() << "error, error code =" << file.error();
    return false;
}

// Reads the head of the compiled image file and checks it.
bool openAndValidate(QFile &file, KDataStream &stream)
{
    // Despite the name nothing is opened here: the caller has opened the file, and it serves only
    // to name it in the message.
    KFileHead head;
    stream >> head;
    if (KFileHead::validationFile(head))
        return true;
    qDebug() << "File" << file.fileName() << "head validation error. ";
    return false;
}

// Opens the saved file, checks its head and reads the index table; the
// file is left at the start of the data area.
bool readIndexTable(QFile &file, QHash<int, int> &table)
{
    if (!openCompiledFile(file, QIODevice::ReadOnly))
        return false;
    KDataStream stream(&file, KDataStream::Read);
    if (!openAndValidate(file, stream))
        return false;
    // Must follow the head check directly, as the table starts where the head ends.
    stream >> table;
    return true;
}

} // namespace

void ImageCompiler::appendRecord(unsigned int index, const QByteArray &payload)
{
    // The raw bytes of a 32-bit integer, which the reader copies back into the same type. An empty
    // payload still takes these four bytes, and its zero length reads back as no item.
    const qint32 length = payload.size();
    m_data.append(reinterpret_cast<const char *>(&length), sizeof length);
    m_data.append(payload);
    // Offsets count from the first record, since the size of the table ahead of it is not known
    // until saving. Payloads of 10 and 5 bytes get offsets 0 and 14, and the next record would
    // start at 23.
    m_indexTable.insert(index, unsigned(m_nextOffset));
    m_nextOffset += int(sizeof length) + payload.size();
}

int ImageCompiler::addItem(unsigned int index, const QByteArray &data)
{
    appendRecord(index, data);
    return 0;
}

int ImageCompiler::addItem(unsigned int index, const QPixmap &pixmap)
{
    const QByteArray payload = pngBytes(pixmap);
    qDebug() << "1.ImageIndexTable::addItem size = " << payload.size();
    appendRecord(index, payload);
    return 0;
}

int ImageCompiler::addItem(unsigned int index, const QImage &image)
{
    qDebug() << "1.ImageIndexTable::addItem byteArray size = " << image.sizeInBytes();
    const QByteArray payload = pngBytes(image);
    qDebug() << "2.ImageIndexTable::addItem byteArray size = " << payload.size();
    appendRecord(index, payload);
    return 0;
}

int ImageCompiler::addItem(unsigned int index, const QIcon &icon)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    // ImageCollection sets the same version when it reads an icon; change both together.
    stream.setVersion(QDataStream::Qt_4_8);
    stream << icon;
    appendRecord(index, payload);
    return 0;
}

int ImageCompiler::addItem(unsigned int index, const KBrush &brush)
{
    QByteArray payload;
    {
        // The inner scope ends the stream before the payload is measured and appended.
        KDataStream stream(&payload, KDataStream::Write);
        stream << brush;
    }
    qDebug() << "2.ImageIndexTable::addItem KBrush size = " << payload.size();
    appendRecord(index, payload);
    return 0;
}

bool ImageCompiler::save()
{
    QFile file(KCompileFile::pixmapFileName(true));
    // Opening for writing alone truncates an existing file, so the old content is gone from here
    // on.
    if (!openCompiledFile(file, QIODevice::WriteOnly))
        return false;

    KDataStream stream(&file, KDataStream::Write);
    qDebug() << "1. ImageCompiler::save() file pos = " << file.pos();
    KFileHead::writeFileHead(stream);
    qDebug() << "2. ImageCompiler::save() file pos = " << file.pos();

    // The table in the hash form of the stream: count, then the entries from
    // the last of the iteration order to the first.
    stream << m_indexTable.size();
    auto it = m_indexTable.constEnd();
    while (it != m_indexTable.constBegin()) {
        // Qt marks stepping back through a QHash as deprecated; the warning is silenced for this
        // step only.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        --it;
        QT_WARNING_POP
        stream << int(it.key()) << int(it.value());
    }
    // Written raw, without a length in front, so the first record starts right behind the table,
    // at the position readers take as the start of the data area.
    stream.stream()->writeRawData(m_data.constData(), m_data.size());
    file.close();
    return true;
}

bool ImageCompiler::load()
{
    QFile file(KCompileFile::pixmapFileName(true));
    QHash<int, int> table;
    if (!readIndexTable(file, table))
        return false;
    qDebug() << "load" << table.size();
    return true;
}

bool ImageCompiler::load(int index)
{
    QFile file(KCompileFile::pixmapFileName(true));
    QHash<int, int> table;
    if (!readIndexTable(file, table))
        return false;
    const qint64 dataStart = file.pos();
    // False is returned only when the file, its head or its table fails; an index not in the table
    // or a damaged record gives true and writes no file.
    if (!table.contains(index))
        return true;

    qint32 length = 0;
    if (!file.seek(dataStart + quint32(table.value(index)))
        || file.read(reinterpret_cast<char *>(&length), sizeof length) != qint64(sizeof length))
        return true;
    // The length is held against the rest of the file, as in ImageCollection, before anything is
    // read.
    const QByteArray payload = length > 0 && length <= file.size() - file.pos() ? file.read(length) : QByteArray();
    if (payload.isEmpty())
        return true;

    QFile out(QStringLiteral("loadbyIndex_%1.png").arg(index));
    if (out.open(QIODevice::WriteOnly)) {
        QDataStream outStream(&out);
        outStream.setVersion(QDataStream::Qt_4_8);
        outStream << payload;
    }
    return true;
}

KDataStream &operator<<(KDataStream &s, const ImageCompiler &)
{
    return s;
}

KDataStream &operator>>(KDataStream &s, ImageCompiler &)
{
    return s;
}
