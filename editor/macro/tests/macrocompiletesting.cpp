/*
 * Builds the tag project that the macro compiler tests run against and supplies the checks they
 * share. The small helpers each make one JSON row; description() joins the rows into a project,
 * which the CompilerTagProject constructor hands to its ControllerProject. The ids in the rows
 * come from the class's enum, so a test that names a tag through tagRef() and a row here always
 * mean the same tag. expectExpansions() then runs a table of calls against the static error
 * message of MacroCompileTools.
 */
#include "macrocompiletesting.h"
#include "labeldatabase.h"


#include <gtest/gtest.h>

namespace {

constexpr int DeviceLink = 4;
constexpr int InternalMemoryLink = 1;

// A scale of 0 leaves the key out of the row; the rows with a scale are the text tags, such as
// Text with 4.
QJsonObject tag(int id, const QString &name, int type, const QString &address, int scale = 0, int link = DeviceLink)
{
    QJsonObject row{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}};
    if (scale > 0)
        row.insert("scale", scale);
    return row;
}

// The pattern's first group holds the address number, which must lie in 0 to 999. Type 0 describes
// bits, with a block size of 8 and a rule of their own; any other type gets blocks of 4 and a data
// size of 2.
QJsonObject addressType(const QString &pattern, int type, const QString &prefix)
{
    QJsonObject row{{"pattern", pattern}, {"type", type}, {"start", "0"}, {"end", "999"},
                    {"group", 1},         {"prefix", prefix}, {"blocksize", type == 0 ? 8 : 4}};
    row["dataSize"] = type == 0 ? 1 : 2;
    if (type == 0)
        row["rule"] = "union-dec:";
    return row;
}

QJsonObject description(const QJsonArray &recipes)
{
    using P = CompilerTagProject;
    const QJsonArray tags{
        tag(P::A, "a", 4, "W1"),          tag(P::B, "b", 4, "W2"),        tag(P::P, "p", 4, "W3"),
        tag(P::Q, "q", 4, "W4"),          tag(P::V, "v", 4, "W5"),        tag(P::Level, "Level", 4, "W7"),
        tag(P::Dotted, "unit.speed", 4, "W8"), tag(P::Text, "text", 8, "W20", 4), tag(P::Word, "word", 4, "W30"),
        tag(P::Bit, "bit", 0, "B0"),      tag(P::NoAddress, "no_address", 4, "Q77"),
        tag(P::NoTextAddress, "no_text_address", 8, "Q78", 4),
        tag(P::Memo, "memo", 8, "@100", 8, InternalMemoryLink),
        tag(P::Counter, "counter", 4, "@0", 0, InternalMemoryLink),
        tag(P::Pattern, "pattern", 8, "@110", 2, InternalMemoryLink),
        tag(P::FrameText, "frame_text", 8, "$10", 4, 0),
        tag(P::DWord, "dword", 6, "W40"),  tag(P::NearEnd, "near_end", 4, "W997"),
        tag(P::Signed64, "s64", 10, "W50"), tag(P::Unsigned64, "u64", 11, "W54"),
        tag(P::OtherUnsigned64, "u64b", 11, "W58"), tag(P::LongText, "long_text", 8, "W60", 6),
        tag(P::StationWord, "station_word", 4, "1-W100"), tag(P::Bare, "bare", 4, "100"),
        tag(P::OtherBit, "other_bit", 0, "B100"), tag(P::SignedWord, "signed_word", 3, "W70"),
    };
    const QJsonArray links{
        QJsonObject{{"id", DeviceLink}, {"name", "Device"}, {"driver", "tiny_drv"}, {"model", "Tiny Blocks"}},
        QJsonObject{{"id", InternalMemoryLink}, {"name", "InternalMemory"}, {"driver", "internal"}}};
    const QJsonArray nodes{QJsonObject{{"id", 1}, {"link", DeviceLink}, {"station", 1}}};
    const QJsonArray types{addressType("B(\\d+)", 0, "B"), addressType("W(\\d+)", 2, "W")};
    const QJsonArray dictionaries{
        QJsonObject{{"model", "Tiny Blocks"}, {"blockSize", 4}, {"bitBlockSize", 8}, {"types", types}}};
    // The recipes key is added only when there are groups, so a project without them has no such
    // key rather than an empty list.
    QJsonObject project{{"tags", tags}, {"links", links}, {"nodes", nodes}, {"dictionaries", dictionaries}};
    if (!recipes.isEmpty())
        project.insert("recipes", recipes);
    return project;
}

} // namespace

CompilerTagProject::CompilerTagProject(const QJsonArray &recipes)
    : m_project(description(recipes), {})
{
}

// The dictionaries are cached for the whole process.
CompilerTagProject::~CompilerTagProject()
{
    // The destructor's body runs before m_project is destroyed, and it keeps dictionaries made for
    // this project from reaching the next test's project.
    label::freeLabels();
    label::freeCustomLabels();
}

QString tagRef(int id)
{
    return QStringLiteral("tag.__tag__%1").arg(id);
}

QString quotedTagRef(int id)
{
    return QLatin1Char('"') + tagRef(id) + QLatin1Char('"');
}

void expectExpansions(const char *name, MacroCompileTools::ExpandFunction expand, const QVector<Expansion> &cases)
{
    for (const Expansion &c : cases) {
        // The marker is set anew for each case, because the message is static and would otherwise
        // carry over. An accepted call must leave it alone, and a refused one must replace it with
        // the expected message.
        MacroCompileTools::g_last_error_msg = QStringLiteral("untouched");
        const QString description = QStringLiteral("%1(%2)").arg(QLatin1String(name), c.arguments.join(", "));
        EXPECT_EQ(expand(c.arguments), c.expanded) << qPrintable(description);
        EXPECT_EQ(MacroCompileTools::g_last_error_msg, c.expanded.isEmpty() ? c.message : QStringLiteral("untouched"))
            << qPrintable(description);
    }
}
