// A macro's text as the editor hands it to the compiler: sub macros
// inlined, tag symbols replaced, checked by Lua and its instructions
// expanded (block moves and statistics over a small address dictionary),
// against a small project. Its name begins with "IG", so the
// compile runs none of it.
#include "fuzzinput.h"
#include "hmiapplicationinterface.h"
#include "labelloader.h"
#include "macrocompilesession.h"
#include "macrocompiletools.h"
#include "macrotagdirectory.h"
#include "tagsystem.h"

#include <QHash>

namespace {

// Tags a (1, W10) and b (2, W20) on a device link whose words run from W0
// to W99 in blocks of 8; memo (3, text) and count (4) in the internal
// memory, which has no dictionary.
class FuzzTags : public MacroTagDirectory
{
public:
    FuzzTags()
    {
        label::CommandInformationTalbe types;
        types.addCommandFormatter(label::CommandFormatter(QStringLiteral("W(\\d+)"), 2, 1, QStringLiteral("W"),
                                                          QStringLiteral("W"), QStringLiteral("0"),
                                                          QStringLiteral("99"), 2, QString(), QString(), 10, 8,
                                                          QString()));
        m_words.setDeviceTypesTable(types);
    }

    int idOf(const QString &name) const override { return ids().value(name, -1); }
    int linkOf(int id) const override { return id >= 1 && id <= 4 ? (id <= 2 ? 2 : 0) : -1; }
    int dataTypeOf(int id) const override { return id == 3 ? AsciiType : (linkOf(id) < 0 ? -1 : 4); }
    bool isInternalMemory(int id) const override { return linkOf(id) == 0; }
    bool commandOf(int id, CommunicatorCommand &command) const override
    {
        static const QString addresses[] = {"W10", "W20", "@100", "@0"};
        if (linkOf(id) < 0)
            return false;
        command = TagSystem::userTagCommand(dataTypeOf(id), addresses[id - 1], 8, 1);
        return true;
    }
    label::LabelInterface *dictionaryOf(int id) const override
    {
        return linkOf(id) == 2 ? &m_words : nullptr;
    }

private:
    static const QHash<QString, int> &ids()
    {
        static const QHash<QString, int> names{{"a", 1}, {"b", 2}, {"memo", 3}, {"count", 4}};
        return names;
    }

    mutable label::LabelLoader m_words;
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
