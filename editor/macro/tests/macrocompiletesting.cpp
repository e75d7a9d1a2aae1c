#include "macrocompiletesting.h"
#include "labeldatabase.h"

namespace {

constexpr int DeviceLink = 4;
constexpr int InternalMemoryLink = 1;

QJsonObject tag(int id, const QString &name, int type, const QString &address, int scale = 0, int link = DeviceLink)
{
    QJsonObject row{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}};
    if (scale > 0)
        row.insert("scale", scale);
    return row;
}

QJsonObject addressType(const QString &pattern, int type, const QString &prefix)
{
    QJsonObject row{{"pattern", pattern}, {"type", type}, {"start", "0"}, {"end", "999"},
                    {"group", 1},         {"prefix", prefix}, {"blocksize", type == 0 ? 8 : 4}};
    row["dataSize"] = type == 0 ? 1 : 2;
    if (type == 0)
        row["rule"] = "union-dec:";
    return row;
}

QJsonObject description()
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
    };
    const QJsonArray links{
        QJsonObject{{"id", DeviceLink}, {"name", "Device"}, {"driver", "tiny_drv"}, {"model", "Tiny Blocks"}},
        QJsonObject{{"id", InternalMemoryLink}, {"name", "InternalMemory"}, {"driver", "internal"}}};
    const QJsonArray nodes{QJsonObject{{"id", 1}, {"link", DeviceLink}, {"station", 1}}};
    const QJsonArray types{addressType("B(\\d+)", 0, "B"), addressType("W(\\d+)", 2, "W")};
    const QJsonArray dictionaries{
        QJsonObject{{"model", "Tiny Blocks"}, {"blockSize", 4}, {"bitBlockSize", 8}, {"types", types}}};
    return QJsonObject{{"tags", tags}, {"links", links}, {"nodes", nodes}, {"dictionaries", dictionaries}};
}

} // namespace

CompilerTagProject::CompilerTagProject()
    : m_project(description(), {})
{
}

// The dictionaries are cached for the whole process.
CompilerTagProject::~CompilerTagProject()
{
    label::freeLabels();
    label::freeCustomLabels();
}
