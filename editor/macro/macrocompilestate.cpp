#include "macrocompiletools.h"
#include "kdatastream.h"
#include "macrotagdirectory.h"

const QString MacroCompileTools::MainStampLine = QStringLiteral("--start--qzt_main_stamp_0x001");

MacroCompileTools::CarryData MacroCompileTools::step_carry_data;
QList<QVariant> MacroCompileTools::function_tags;
QList<QVariant> MacroCompileTools::function_write_tags;
int MacroCompileTools::current_step = 0;
QString MacroCompileTools::g_last_error_msg;
int MacroCompileTools::g_last_error_line = -1;
int MacroCompileTools::g_line_offset = 0;
QMap<QString, QString> MacroCompileTools::s_customMacros;
QStringList MacroCompileTools::s_runOnce;
const MacroTagDirectory *MacroCompileTools::s_tags = nullptr;

MacroCompileTools::MacroCompileTools(QObject *parent)
    : QObject(parent)
{
}

void MacroCompileTools::InitialMacroCompileState()
{
    step_carry_data = CarryData{{}, {}, {}};
    function_tags.clear();
    function_write_tags.clear();
    current_step = 0;
}

void MacroCompileTools::SetStepCarryData(const CarryData &data)
{
    step_carry_data = data;
}

QByteArray MacroCompileTools::dumpCarryData()
{
    for (int entry = CarryEntryTags; entry <= CarryEntryWriteTags && entry < step_carry_data.size(); ++entry)
        step_carry_data[entry].clear();
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    stream << step_carry_data;
    return bytes;
}

int MacroCompileTools::appendCarryEntry(const QList<QVariant> &entry)
{
    step_carry_data.append(entry);
    return step_carry_data.size() - 1;
}

void MacroCompileTools::appendRunOnce(const QString &text)
{
    s_runOnce.append(text);
}

QStringList MacroCompileTools::getRunOnce()
{
    return s_runOnce;
}

void MacroCompileTools::clearRunOnce()
{
    s_runOnce.clear();
}

const MacroTagDirectory &MacroCompileTools::tagDirectory()
{
    static const TagDatabaseDirectory currentProject;
    return s_tags ? *s_tags : currentProject;
}
