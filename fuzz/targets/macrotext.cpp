// A macro's text as the editor hands it to the compiler: sub macros
// inlined, tag symbols replaced, checked by Lua and its instructions
// expanded, against a small project. Its name begins with "IG", so the
// compile runs none of it.
#include "fuzzinput.h"
#include "hmiapplicationinterface.h"
#include "macrocompilesession.h"
#include "macrocompiletools.h"
#include "macrotagdirectory.h"

#include <QHash>

namespace {

// Tags a (1) and b (2) on a device link; memo (3, text) and count (4) in the
// internal memory.
class FuzzTags : public MacroTagDirectory
{
public:
    int idOf(const QString &name) const override { return ids().value(name, -1); }
    int linkOf(int id) const override { return id >= 1 && id <= 4 ? (id <= 2 ? 2 : 0) : -1; }
    int dataTypeOf(int id) const override { return id == 3 ? AsciiType : (linkOf(id) < 0 ? -1 : 4); }
    bool isInternalMemory(int id) const override { return linkOf(id) == 0; }

private:
    static const QHash<QString, int> &ids()
    {
        static const QHash<QString, int> names{{"a", 1}, {"b", 2}, {"memo", 3}, {"count", 4}};
        return names;
    }
};

// A project whose function generator has two groups, one naming a tag.
class FuzzProject : public HMIApplicationInterface
{
public:
    QString systemVariableStringData(const QString &key) const override
    {
        return key == QLatin1String("function_generator_data") ? QStringLiteral("0^a,0:@:10^a,#a%Q%5,5")
                                                                : QString();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static const FuzzTags tags;
    static FuzzProject project;
    HMIApplicationInterface::setCurrentApplication(&project);
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    MacroCompileSession session({{QStringLiteral("IGMain"), text}, {QStringLiteral("Sub"), QStringLiteral("#a = 1")}},
                                &tags);
    QString name = QStringLiteral("IGMain");
    if (!MacroCompileTools::test_compile(name).isNull())
        MacroCompileTools::dumpCarryData();
    MacroCompileTools::getMacroTags(name);
    return 0;
}
