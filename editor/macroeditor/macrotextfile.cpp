/*
 * Writes the pool's custom macros as text sections and reads such sections back into a pool.
 * Reading collects lines in a Section and files the macro only when the next head line or the end
 * of the file closes it. Until then the pool is untouched by that section, which is what lets a
 * section that is too long be dropped. Line breaks in a body are normalised to CR LF on the way
 * through.
 */
#include "macrotextfile.h"
#include "custommacrofunction.h"
#include "functionpool.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>

namespace MacroTextFile {

namespace {

const QString Group = QStringLiteral("User Defined");
const QString Description = QStringLiteral("Description");
const QString LineEnd = QStringLiteral("\r\n");

// The section being read: the macro it fills, owned while it is a new one.
struct Section
{
    // Points either to a macro of the pool, with made empty, or to the one held by made.
    kmacro::CustomMacroFunction *macro = nullptr;
    std::unique_ptr<kmacro::CustomMacroFunction> made;
    QStringList lines;

    bool isOpen() const { return macro; }

    // Files the macro with the lines read under its name.
    void takeInto(kmacro::FunctionPool &pool)
    {
        macro->setBody(lines.join(LineEnd));
        // Gives up ownership because the pool takes the macro over; for an existing macro made is
        // empty and this does nothing.
        made.release();
        pool.appendCustomFunction(macro);
    }

    void open(kmacro::CustomMacroFunction *existing, const QString &newName)
    {
        lines.clear();
        if (existing) {
            // Drops any leftover new macro. The existing one keeps its old body until takeInto
            // runs.
            made.reset();
            macro = existing;
        } else {
            made = std::make_unique<kmacro::CustomMacroFunction>(newName, Group, Description, QString());
            macro = made.get();
        }
    }
};

} // namespace

bool isHeadLine(const QString &line, QString *name)
{
    static const QRegularExpression head(QStringLiteral("^\\[(\\w+)\\]$"));
    const QRegularExpressionMatch match = head.match(line);
    if (match.hasMatch() && name)
        *name = match.captured(1);
    return match.hasMatch();
}

QStringList linesOf(const QString &text)
{
    // CR LF has to come first among the alternatives: "a\r\nb" gives two lines, whereas trying the
    // lone CR first would give an empty third one between them.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

int write(QIODevice &file, const kmacro::FunctionPool &pool)
{
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out.setGenerateByteOrderMark(false);
    const QList<kmacro::CustomMacroFunction *> macros = pool.getCustomFunctions();
    for (const kmacro::CustomMacroFunction *macro : macros) {
        out << '[' << macro->name() << ']' << LineEnd;
        for (const QString &line : linesOf(macro->body()))
            out << line << LineEnd;
    }
    out.flush();
    return macros.size();
}

QString freeName(const kmacro::FunctionPool &pool, const QString &name)
{
    // With "Foo_1" taken and "Foo_2" free, "Foo" gives "Foo_2". The loop ends because the pool
    // holds a finite number of names.
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(name).arg(n);
        if (!pool.getCustomFunction(candidate))
            return candidate;
    }
}

ReadResult read(QIODevice &file, kmacro::FunctionPool &pool, const DuplicateQuestion &ask)
{
    QTextStream in(&file);
    in.setCodec("UTF-8");
    ReadResult result;
    Section section;
    QMessageBox::StandardButton toAll = QMessageBox::NoButton;
    QString line;
    while (in.readLineInto(&line)) {
        QString name;
        if (isHeadLine(line, &name)) {
            // The previous section is filed before the new name is looked up, so a name that
            // occurs twice in one file is found as a duplicate too.
            if (section.isOpen()) {
                section.takeInto(pool);
                ++result.taken;
            }
            kmacro::CustomMacroFunction *existing = pool.getCustomFunction(name);
            if (!existing) {
                section.open(nullptr, name);
                continue;
            }
            QMessageBox::StandardButton answer = toAll;
            if (answer == QMessageBox::NoButton) {
                answer = ask(name);
                if (answer == QMessageBox::YesToAll || answer == QMessageBox::NoToAll)
                    toAll = answer;
            }
            // Any answer other than the two kinds of yes counts as a no and leads to a free name.
            const bool overwrite = answer == QMessageBox::Yes || answer == QMessageBox::YesToAll;
            section.open(overwrite ? existing : nullptr, overwrite ? name : freeName(pool, name));
            continue;
        }
        if (!section.isOpen())
            continue;
        // Tested before the line is added, so 500 lines are accepted and the 501st stops the read.
        // Sections taken earlier stay in the pool, and a new macro is deleted along with section.
        if (section.lines.size() == MaxLinesPerMacro) {
            result.tooLong = section.macro->name();
            return result;
        }
        section.lines << line;
    }
    // No head line follows the last section, so it is filed here.
    if (section.isOpen()) {
        section.takeInto(pool);
        ++result.taken;
    }
    return result;
}

} // namespace MacroTextFile
