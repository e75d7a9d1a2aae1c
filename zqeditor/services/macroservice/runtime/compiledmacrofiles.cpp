/*
 * Reads compiled macro files at run time. The pool file has a head, then records of fixed size
 * indexed by macro id; a record points to the bytecode and the info block elsewhere in the same
 * file. The screen file is one serialized map, read whole.
 */
#include "compiledmacrofiles.h"
#include "kcompilefile.h"
#include "kdatastream.h"

#include <QFile>
#include <QtEndian>

namespace CompiledMacroFiles {

namespace {

// The bytes of [offset, offset + length) of the file; false when any lies
// past its end.
bool readSpan(QFile &file, qint64 offset, quint32 length, QByteArray &out)
{
    // The sum is made in 64 bits, so a large 32-bit offset and length cannot wrap round and pass
    // the check.
    if (offset + length > file.size() || !file.seek(offset))
        return false;
    out = file.read(length);
    return out.size() == int(length);
}

} // namespace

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
    if (!readSpan(file, PoolHeadSize + qint64(PoolRecordSize) * id, PoolRecordSize, record))
        return nullptr;
    // Word `index` of the record: index 2 is bytes 8 to 11. Words 0 and 1 are offset and length of
    // the bytecode, 2 and 3 those of the info block.
    const auto field = [&record](int index) {
        return qFromLittleEndian<quint32>(record.constData() + 4 * index);
    };
    auto macro = std::make_unique<RuntimeMacro>();
    QByteArray infoBlock;
    if (!readSpan(file, field(0), field(1), macro->bytecode) || !readSpan(file, field(2), field(3), infoBlock))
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
    // Cleared first, so a file that cannot be opened leaves an empty map.
    map.clear();
    QFile file(screenFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    KDataStream stream(file.readAll());
    stream >> map;
    return true;
}

} // namespace CompiledMacroFiles
