/*
 * Stores macros, their name mapping and the screen map in files and loads them again. The writers
 * build the complete content in memory and pass it to saveWhole, so a failed write leaves the
 * previous file in place. loadMacro opens the pool anew on each call and reads one index record
 * and the two spans it points to, not the entire pool. A macro's id is its position in the list
 * given to writePool, and the mapping has to carry the same numbers.
 */
#include "compiledmacrofiles.h"
#include "kcompilefile.h"
#include "kdatastream.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <limits>

namespace CompiledMacroFiles {

namespace {

// The bytes of [offset, offset + length) of the file; false when any lies
// past its end.
bool readSpan(QFile &file, qint64 offset, quint32 length, QByteArray &out)
{
    // The sum is made in 64 bits, so offsets near 4 GB do not wrap. The size is tested first
    // because QFile can seek past the end of a file without an error. An empty span right at the
    // end is accepted.
    if (offset + length > file.size() || !file.seek(offset))
        return false;
    out = file.read(length);
    return out.size() == int(length);
}

bool saveWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Without a successful commit QSaveFile throws its temporary file away, and the file at `path`
    // stays as it was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

QString mappingFilePath()
{
    return KCompileFile::macrosPath(true).filePath(QStringLiteral("mapping"));
}

QString poolFilePath()
{
    return KCompileFile::macrosPath(true).filePath(QStringLiteral("pool"));
}

QString screenFilePath()
{
    return KCompileFile::macrosPath(true).filePath(QStringLiteral("screen"));
}

std::unique_ptr<RuntimeMacro> loadMacro(const QString &poolFile, int id)
{
    if (id < 0)
        return nullptr;
    QFile file(poolFile);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray record;
    // Record 2, for example, starts at byte 4 + 16 * 2 = 36. The cast keeps the product from
    // overflowing an int.
    if (!readSpan(file, PoolHeadSize + qint64(PoolRecordSize) * id, PoolRecordSize, record))
        return nullptr;
    const auto field = [&record](int index) {
        return qFromLittleEndian<quint32>(record.constData() + 4 * index);
    };
    auto macro = std::make_unique<RuntimeMacro>();
    QByteArray infoBlock;
    if (!readSpan(file, field(0), field(1), macro->code) || !readSpan(file, field(2), field(3), infoBlock))
        return nullptr;
    macro->infoLists = readInfoLists(infoBlock);
    return macro;
}

QList<QList<QVariant> > readInfoLists(const QByteArray &block)
{
    QList<QList<QVariant> > lists;
    KDataStream stream(block);
    stream >> lists;
    return lists;
}

bool readScreenMacroMap(const QString &screenFile, ScreenMacroMap &map)
{
    map.clear();
    QFile file(screenFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    KDataStream stream(file.readAll());
    stream >> map;
    return true;
}

bool writeScreenMacroMap(const QString &screenFile, const ScreenMacroMap &map)
{
    QByteArray bytes;
    {
        KDataStream stream(&bytes, KDataStream::Write);
        stream << map;
    }
    return saveWhole(screenFile, bytes);
}

bool readMapping(const QString &mappingFile, QHash<QString, int> &mapping)
{
    mapping.clear();
    QFile file(mappingFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    KDataStream stream(file.readAll());
    stream >> mapping;
    return true;
}

bool writeMapping(const QString &mappingFile, const QHash<QString, int> &mapping)
{
    QByteArray bytes;
    {
        KDataStream stream(&bytes, KDataStream::Write);
        stream << mapping;
    }
    return saveWhole(mappingFile, bytes);
}

bool writePool(const QString &poolFile, const QList<RuntimeMacro> &macros)
{
    QByteArray index = le32(quint32(macros.size()));
    QByteArray body;
    // The body starts behind the complete index, so its position is known before any record is
    // written: 4 + 16 * 2 = 36 for two macros.
    const qint64 bodyStart = PoolHeadSize + qint64(PoolRecordSize) * macros.size();
    for (const RuntimeMacro &macro : macros) {
        QByteArray info;
        {
            KDataStream stream(&info, KDataStream::Write);
            stream << macro.infoLists;
        }
        // Offsets are taken just before their bytes are appended. With two macros, 10 bytes of
        // code and 6 of info in the first give code at 36, info at 46 and the second macro's code
        // at 52.
        const qint64 codeOffset = bodyStart + body.size();
        body += macro.code;
        const qint64 infoOffset = bodyStart + body.size();
        body += info;
        // The end of the info block is the furthest position so far, so this one test covers the
        // code offset and both lengths too. Nothing has been written to disk at this point.
        if (infoOffset + info.size() > std::numeric_limits<quint32>::max())
            return false;
        index += le32(quint32(codeOffset)) + le32(quint32(macro.code.size())) + le32(quint32(infoOffset))
                 + le32(quint32(info.size()));
    }
    return saveWhole(poolFile, index + body);
}

} // namespace CompiledMacroFiles
