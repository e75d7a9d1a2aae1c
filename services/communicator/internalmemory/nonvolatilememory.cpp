/*
 * Serves blocks of non-volatile words that may lie in the FRAM, in a file or across both. Public
 * accesses take the file's lock, shared for reading and exclusive for changes, then use helpers
 * that take no lock themselves, split the block with spans() and handle its parts in turn. File
 * parts need the path that init() sets and fail before it.
 */
#include "nonvolatilememory.h"
#include "filemappingmemory.h"
#include "internalmemoryaddress.h"
#include "pfram.h"
#include "wordfileblock.h"
#include "kmessagecenter.h"
#include "storagesync.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {
const QString FRAM_INTERNAL_MEMORY_FILENAME = QStringLiteral("fram_internal");
}

NonVolatileMemory::NonVolatileMemory(PFram *fram)
    : m_fram(fram)
{
}

PFram *NonVolatileMemory::fram()
{
    // Looked up at the first FRAM span, not in the constructor, so an object used only in file
    // mode never asks for the instance.
    if (!m_fram)
        m_fram = PFram::instance();
    return m_fram;
}

void NonVolatileMemory::init()
{
    if (!m_filePath.isEmpty())
        return;
    const QString path =
        FileMappingMemory::getInternalMemoryPath() + QDir::separator() + FRAM_INTERNAL_MEMORY_FILENAME;
    if (!QFile::exists(path))
        qDebug() << "Driver  internal create pfram file";
    // Every block is given now, so that a full storage cannot refuse a word later.
    const StorageResult made = makeWholeFileInFolder(path, FileSize);
    if (!made.ok)
        KHost::postMessage(nullptr, QObject::tr("Storage"),
                           QObject::tr("The non-volatile internal memory %1 cannot be stored: %2")
                               .arg(QDir::toNativeSeparators(path), made.reason));
    // The path is set even when making the file failed: later accesses still try it and return
    // their own result.
    m_filePath = path;
}

QVector<NonVolatileMemory::Span> NonVolatileMemory::spans(int word, int size) const
{
    if (m_fileMode)
        return {{false, word, 0, size}};
    // Sizes are in bytes, two per word. With 6 bytes from word 2047, framBytes is min(6, 2 * 1) =
    // 2, and the other 4 go to file word 0, taken from index 2 of the caller's bytes.
    if (!InternalMemoryAddress::isUseFileExtendPart(word)) {
        const int framBytes = qMin(size, 2 * (InternalMemoryAddress::FramWordCount - word));
        QVector<Span> parts{{true, word, 0, framBytes}};
        if (size > framBytes)
            parts.append({false, 0, framBytes, size - framBytes});
        return parts;
    }
    return {{false, word - InternalMemoryAddress::FramWordCount, 0, size}};
}

bool NonVolatileMemory::read(int word, int size, QByteArray &out)
{
    const WordFileBlock::Lock lock(m_filePath, WordFileBlock::Lock::Shared);
    return readSpans(word, size, out);
}

bool NonVolatileMemory::write(int word, const QByteArray &data)
{
    const WordFileBlock::Lock lock(m_filePath, WordFileBlock::Lock::Exclusive);
    return writeSpans(word, data);
}

bool NonVolatileMemory::modify(int word, int size, const std::function<void(QByteArray &)> &change)
{
    const WordFileBlock::Lock lock(m_filePath, WordFileBlock::Lock::Exclusive);
    // The span helpers are used instead of read() and write(), so that one exclusive lock covers
    // both halves. A change that shortens the array stores only what is left; the bytes after it
    // keep their old values.
    QByteArray bytes;
    if (!readSpans(word, size, bytes))
        return false;
    change(bytes);
    // The change must not grow the span beyond what was read.
    return writeSpans(word, bytes.left(size));
}

bool NonVolatileMemory::readSpans(int word, int size, QByteArray &out)
{
    if (!InternalMemoryAddress::checkFRAMRange(word) || size < 0 || size > FileSize)
        return false;
    QByteArray bytes(size, '\0');
    for (const Span &span : spans(word, size)) {
        QByteArray part;
        if (span.inFram) {
            part.resize(span.size);
            if (!fram()->read(quint32(FramBase + 2 * span.word), part.data(), quint32(span.size)))
                return false;
        } else if (m_filePath.isEmpty() || !WordFileBlock::readFileBlock(m_filePath, span.word, span.size, part)) {
            return false;
        }
        bytes.replace(span.from, span.size, part);
    }
    // Set only once every part has been read, so a failed read leaves the caller's array as it
    // was.
    out = bytes;
    return true;
}

bool NonVolatileMemory::writeSpans(int word, const QByteArray &data)
{
    if (!InternalMemoryAddress::checkFRAMRange(word))
        return false;
    // Parts are stored in order and the first failure ends the loop, so after false the FRAM part
    // of a split block may already hold the new bytes.
    for (const Span &span : spans(word, data.size())) {
        const QByteArray part = data.mid(span.from, span.size);
        const bool stored = span.inFram ? fram()->write(quint32(FramBase + 2 * span.word), part.constData(),
                                                        quint32(part.size()))
                                        : !m_filePath.isEmpty()
                                              && WordFileBlock::writeFileBlock(m_filePath, span.word, part);
        if (!stored)
            return false;
    }
    return true;
}
