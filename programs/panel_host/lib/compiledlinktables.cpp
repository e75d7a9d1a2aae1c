/*
 * Reads the four optional table files of the compiled project and hands their contents to the link
 * controller. load must run before handTo, which passes on only what load left in the maps. Both
 * block files stand or fall together and their failure is only recorded, while a bad scale or pair
 * command file makes load fail.
 */
#include "compiledlinktables.h"

#include "apppaths.h"
#include "communicatorcontroller.h"
#include "kdatastream.h"
#include "kfilehead.h"
#include "kglobalpath.h"

#include <QDir>
#include <QFile>

namespace {

QString screensFile(const QString &name)
{
    return QDir(AppPaths::filePath(COMPILE_PATH + QLatin1Char('/') + SCREENS_PATH)).filePath(name);
}

// `present` tells whether the file was there.
template<typename Table>
bool readTables(const QString &path, QMap<int, Table> &tables, bool &present, QString *error)
{
    QFile file(path);
    // A missing file is success with `present` false and `tables` untouched. `error` is written
    // without a null check, so callers must pass a valid string.
    present = file.exists();
    if (!present)
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    KDataStream stream(&file, KDataStream::Read);
    KFileHead head;
    stream >> head;
    if (stream.status() != QDataStream::Ok || !KFileHead::validationFile(head)) {
        *error = QStringLiteral("%1 is not a compiled link table").arg(path);
        return false;
    }
    stream >> tables;
    if (stream.status() != QDataStream::Ok) {
        *error = QStringLiteral("%1 is damaged").arg(path);
        return false;
    }
    return true;
}

} // namespace

// The compiled-project paths of KCompileFile, without its habit of
// making missing folders: the host only reads.
QString CompiledLinkTables::globalBlockFile()
{
    return screensFile(QStringLiteral("globalblock"));
}

QString CompiledLinkTables::blockResultFile()
{
    return screensFile(QStringLiteral("blockresult"));
}

QString CompiledLinkTables::tagScaleFile()
{
    return screensFile(QStringLiteral("tagscaletable"));
}

QString CompiledLinkTables::pairCommandFile()
{
    return screensFile(QStringLiteral("paircommandtable"));
}

bool CompiledLinkTables::load(QString *error)
{
    m_blocksLeftOut.clear();
    // The block files report into m_blocksLeftOut instead of `error`, so their failure never
    // reaches the caller's result. If the first fails, the second is not read.
    if (!readTables(globalBlockFile(), m_globalBlocks, m_hasGlobalBlocks, &m_blocksLeftOut)
        || !readTables(blockResultFile(), m_blockResults, m_hasBlockResults, &m_blocksLeftOut)) {
        // Half of the blocks would be as wrong as damaged ones.
        m_hasGlobalBlocks = m_hasBlockResults = false;
        // Needed even after a failed read: readTables sets the flag as soon as the file exists,
        // before it knows whether the content is good.
        m_globalBlocks.clear();
        m_blockResults.clear();
    }
    bool present = false;
    return readTables(tagScaleFile(), m_tagScales, present, error)
           && readTables(pairCommandFile(), m_pairCommands, present, error);
}

void CompiledLinkTables::handTo(CommunicatorController *controller) const
{
    // The global blocks are set before the further ones are merged into them. The flags tell a
    // missing file from one with an empty map, which is still handed over.
    if (m_hasGlobalBlocks)
        controller->setBlockCommand(m_globalBlocks);
    if (m_hasBlockResults)
        controller->mergeBlockCommand(m_blockResults);
    for (auto it = m_tagScales.cbegin(); it != m_tagScales.cend(); ++it)
        controller->setTagScaleTable(it.key(), it.value());
    for (auto it = m_pairCommands.cbegin(); it != m_pairCommands.cend(); ++it)
        controller->setPairCommandTable(it.key(), it.value());
}
