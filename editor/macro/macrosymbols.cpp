#include "macrocompiletools.h"
#include "macrotagdirectory.h"

#include <QDebug>
#include <QRegExp>

namespace {

const QString TagReference = QStringLiteral("tag.__tag__%1");

bool matches(const QString &pattern, const QString &text)
{
    return QRegExp(pattern).exactMatch(text);
}

void addOnce(QList<QVariant> &list, int id)
{
    if (!list.contains(QVariant(id)))
        list.append(id);
}

// A carry entry the pass fills; entries up to it are made when the carry
// data given to the compiler lacks them.
QList<QVariant> &carryEntry(int index)
{
    MacroCompileTools::CarryData &data = MacroCompileTools::step_carry_data;
    while (data.size() <= index)
        data.append(QList<QVariant>());
    return data[index];
}

// Whether the current symbol of a line is the last argument of an indirect
// read or write (its register prefix), which is not one of the macro's tags.
// `positions` holds where each symbol of the line stood, the current one last;
// `after` is the text behind the current symbol.
bool isIndirectPrefix(const QString &line, const QList<int> &positions, const QString &after)
{
    const int n = positions.size();
    if (n < 2 || !matches(QStringLiteral("^[ \\t]*\\).*$"), after))
        return false;
    auto span = [&](int from) { // from symbol `from` (1-based; 0: the line's start) to the next one
        const int start = from == 0 ? 0 : positions.at(from - 1);
        return line.mid(start, positions.at(from) - start);
    };
    const QString beforePrevious = span(n - 2);
    if (matches(QStringLiteral("^.*IRD[ \\t]*\\([ \\t]*$"), beforePrevious))
        return true;
    if (n >= 3 && matches(QStringLiteral("^.*IWR[ \\t]*\\([ \\t]*$"), span(n - 3)))
        return true;
    return matches(QStringLiteral("^.*IWR[ \\t]*\\([ \\t]*.*[ \\t]*\\,[ \\t]*$"), beforePrevious);
}

} // namespace

QString MacroCompileTools::SymbolReplace(const QString &text)
{
    if (text.isEmpty()) {
        g_last_error_line = 0;
        g_last_error_msg = tr("Empty content");
        return QString();
    }
    if (current_step != 0) {
        qDebug() << "** " << "SymbolReplace" << "should be called after INITIAL **";
        return QString();
    }
    current_step = 1;
    QString result;
    const QStringList lines = text.split(QRegExp(QStringLiteral("[\\r\\n]")));
    for (int number = 1; number <= lines.size(); ++number) {
        QString line = lines.at(number - 1);
        if (SymbolReplaceLine(line) != 0) {
            g_last_error_line = number;
            return QString();
        }
        result += line + QStringLiteral("\r\n");
    }
    flushParagraphData();
    return result;
}

int MacroCompileTools::SymbolReplaceLine(QString &line)
{
    if (isNewParagraph(line))
        flushParagraphData();
    const int commentStart = QRegExp(QStringLiteral("--[^\\n]*")).indexIn(line);
    const QString comment = commentStart >= 0 ? line.mid(commentStart) : QString();
    if (commentStart >= 0)
        line.truncate(commentStart);
    if (line.contains(QLatin1String("##"))) {
        g_last_error_msg = tr("Format error: Multiple tag symbols");
        return -1;
    }
    const QRegExp symbol(QStringLiteral("#(\\w|_|\\.)+"));
    QList<int> positions;
    for (int pos = symbol.indexIn(line); pos >= 0; pos = symbol.indexIn(line)) {
        const int length = symbol.matchedLength();
        const QString name = line.mid(pos + 1, length - 1);
        const int id = tagDirectory().idOf(name);
        if (id < 0) {
            g_last_error_msg = tr("Tag name '%1' doesn't exist").arg(name);
            return -1;
        }
        positions.append(pos);
        if (!isIndirectPrefix(line, positions, line.mid(pos + length))) {
            if (isLhs(line, pos + length))
                collectWriteTag(id);
            else
                collectReadTag(id);
            addOnce(carryEntry(CarryEntryTags), id);
        }
        line.replace(pos, length, TagReference.arg(id));
    }
    useLoopVariableForTag(line);
    line += comment;
    return 0;
}

void MacroCompileTools::useLoopVariableForTag(QString &line)
{
    // Lua counts a for loop only in a plain name: a tag as loop variable
    // gets a name of its own, and each pass first writes it to the tag.
    static const QRegExp loopOverTag(QStringLiteral("^([ \\t]*for[ \\t]+)tag\\.__tag__(\\d+)([ \\t]*=.*[ \\t)]do)"
                                                    "(?=$|[ \\t])"));
    QRegExp loop = loopOverTag;
    if (loop.indexIn(line) < 0)
        return;
    const QString counter = QStringLiteral("__loop__") + loop.cap(2);
    line.replace(0, loop.matchedLength(),
                 loop.cap(1) + counter + loop.cap(3) + QLatin1Char(' ') + TagReference.arg(loop.cap(2)) +
                     QStringLiteral(" = ") + counter);
}

bool MacroCompileTools::isLhs(QString &line, int pos)
{
    int start = pos;
    while (start < line.size() && (line.at(start) == QLatin1Char(' ') || line.at(start) == QLatin1Char('\t')))
        ++start;
    const QStringRef rest = line.midRef(start);
    for (const char *comparison : {"~=", ">", "<"}) { // ">=" and "<=" start so too
        if (rest.startsWith(QLatin1String(comparison)))
            return false;
    }
    return rest.startsWith(QLatin1Char('=')) && !rest.startsWith(QLatin1String("=="));
}

void MacroCompileTools::collectReadTag(int id)
{
    addOnce(function_tags, id);
}

void MacroCompileTools::collectWriteTag(int id)
{
    addOnce(function_write_tags, id);
}

bool MacroCompileTools::isNewParagraph(QString &line)
{
    return line.contains(QLatin1String("function __func__")) || line.contains(MainStampLine);
}

void MacroCompileTools::flushParagraphData()
{
    for (const QVariant &id : qAsConst(function_tags))
        addOnce(carryEntry(CarryEntryReadTags), id.toInt());
    for (const QVariant &id : qAsConst(function_write_tags))
        addOnce(carryEntry(CarryEntryWriteTags), id.toInt());
    function_tags.clear();
    function_write_tags.clear();
}
