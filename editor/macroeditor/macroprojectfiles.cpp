/*
 * Adds compiled custom macros to those already filed in a project's macro folder. The filed macros
 * are loaded first, then the custom ones are compiled and merged in memory, and the files are
 * written last. Throughout, a macro's id is its position in the macros list, and the mapping leads
 * from name to id.
 */
#include "macroprojectfiles.h"
#include "compiledmacrofiles.h"
#include "macrocompiletools.h"

#include <QDir>
#include <QFileInfo>

namespace MacroProjectFiles {

namespace {

// Returns false in every case so that callers can report and leave in one statement; a null error
// drops the text.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The macros filed so far, by id; false when a filed one cannot be read.
bool readFiled(const QDir &folder, QHash<QString, int> &mapping, QList<RuntimeMacro> &macros, QString *error)
{
    const QString mappingFile = folder.filePath(QStringLiteral("mapping"));
    // A folder without a mapping counts as one with nothing filed yet, not as a failure.
    if (!QFileInfo::exists(mappingFile))
        return true;
    if (!CompiledMacroFiles::readMapping(mappingFile, mapping))
        return fail(error, QStringLiteral("cannot read %1").arg(mappingFile));
    // The highest id decides how many macros to load: ids 0, 2 and 5 give a count of 6. Ids 1 and
    // 4 are loaded too, even without a name, because a gap would shift the later macros away from
    // their ids.
    int count = 0;
    for (const int id : mapping)
        count = qMax(count, id + 1);
    for (int id = 0; id < count; ++id) {
        const std::unique_ptr<RuntimeMacro> macro = CompiledMacroFiles::loadMacro(folder.filePath("pool"), id);
        if (!macro)
            return fail(error, QStringLiteral("macro %1 of %2 cannot be read").arg(id).arg(folder.filePath("pool")));
        macros.append(*macro);
    }
    return true;
}

} // namespace

bool compileInto(const QString &macrosFolder, const MacroCompileSession::CustomMacros &customMacros,
                 const MacroTagDirectory *tags, QString *error)
{
    const QDir folder(macrosFolder);
    if (!folder.mkpath(QStringLiteral(".")))
        return fail(error, QStringLiteral("cannot create %1").arg(macrosFolder));
    QHash<QString, int> mapping;
    QList<RuntimeMacro> macros;
    if (!readFiled(folder, mapping, macros, error))
        return false;
    {
        // The session lives for this block only, around all the compiling, and ends before the
        // files are written.
        MacroCompileSession session(customMacros, tags);
        for (auto macro = customMacros.cbegin(); macro != customMacros.cend(); ++macro) {
            QString name = macro.key();
            RuntimeMacro compiled;
            compiled.code = MacroCompileTools::test_compile(name);
            if (compiled.code.isEmpty())
                return fail(error, QStringLiteral("macro \"%1\" does not compile: Syntax error at line %2: %3")
                                       .arg(name)
                                       .arg(MacroCompileTools::g_last_error_line)
                                       .arg(MacroCompileTools::g_last_error_msg));
            compiled.infoLists = CompiledMacroFiles::readInfoLists(MacroCompileTools::dumpCarryData());
            if (mapping.contains(name)) {
                macros[mapping.value(name)] = compiled;
            } else {
                // The size before the append is the new macro's id: with ids 0 to 2 filed, it gets
                // 3. Swapping the two lines would make the mapping point one too far.
                mapping.insert(name, macros.size());
                macros.append(compiled);
            }
        }
    }
    // The mapping is written only after the pool has been written, so a failed pool write leaves
    // the old mapping in place.
    if (!CompiledMacroFiles::writePool(folder.filePath(QStringLiteral("pool")), macros)
        || !CompiledMacroFiles::writeMapping(folder.filePath(QStringLiteral("mapping")), mapping))
        return fail(error, QStringLiteral("cannot write the macro files in %1").arg(macrosFolder));
    return true;
}

} // namespace MacroProjectFiles
