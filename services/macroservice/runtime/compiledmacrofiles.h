#ifndef COMPILEDMACROFILES_H
#define COMPILEDMACROFILES_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

// One compiled macro: its checked Lua text and the block descriptions (info
// lists) its block functions refer to by index.
struct RuntimeMacro
{
    QByteArray code;
    // The name it runs under, from the mapping (the pool does not keep it).
    QString name;
    QList<QList<QVariant> > infoLists;
};

// Screen id -> caller's key -> macro ids; screen 65536 stands for the project.
using ScreenMacroMap = QMap<int, QMap<int, QList<int> > >;

// The files the macro compiler writes into the compiled project's
// "macros" folder. The mapping file "mapping" maps macro names to ids, as a
// KDataStream stream of a QHash<QString, int>. The pool file "pool" holds
// every macro: after a 4-byte
// head, one 16-byte index record per macro id (code offset, code length,
// info offset, info length, 32-bit little-endian), then the code and
// the info-list blocks (a KDataStream stream each) where the records say.
// The screen file "screen" holds a ScreenMacroMap as a KDataStream stream.
namespace CompiledMacroFiles {

constexpr int PoolHeadSize = 4;
constexpr int PoolRecordSize = 16;
constexpr int ProjectScreenId = 65536;

QString mappingFilePath();
QString poolFilePath();
QString screenFilePath();

// False (and an empty map) when the file cannot be opened; a damaged
// stream gives an empty map.
bool readMapping(const QString &mappingFile, QHash<QString, int> &mapping);
// Written whole or not at all.
bool writeMapping(const QString &mappingFile, const QHash<QString, int> &mapping);
// The macros get the ids 0, 1, ... in list order.
bool writePool(const QString &poolFile, const QList<RuntimeMacro> &macros);

// The macro with index record `id`; null when the file is missing, the
// record lies past the index or its spans lie past the end of the file.
std::unique_ptr<RuntimeMacro> loadMacro(const QString &poolFile, int id);

// The info lists of an info-list block; as many as could be read.
QList<QList<QVariant> > readInfoLists(const QByteArray &block);

// False (and an empty map) when the file cannot be opened; a damaged
// stream gives an empty map.
bool readScreenMacroMap(const QString &screenFile, ScreenMacroMap &map);
// Written whole or not at all.
bool writeScreenMacroMap(const QString &screenFile, const ScreenMacroMap &map);

} // namespace CompiledMacroFiles

#endif // COMPILEDMACROFILES_H
