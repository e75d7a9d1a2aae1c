/*
 * Runs the macro editor dialog on a macro text file, by hand or unattended. The macros are read
 * into the shared function pool, edited there by the dialog, and written back from it once the
 * dialog is accepted; with a project given they are then compiled into its folder. Unattended
 * steps are timers that fire inside the dialog's own event loop: first the syntax check, then the
 * delay, then the screenshot and the closing.
 */
#include "macroeditormode.h"
#include "functionpool.h"
#include "macrocompilesession.h"
#include "macrocompilethread.h"
#include "macroeditdialog.h"
#include "macroprojectfiles.h"
#include "macrotextfile.h"
#include "messageboxhook.h"
#include "tagdialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>

namespace MacroEditorMode {

namespace {

// Presses `name`'s Syntax Check once the dialog selected it, then calls
// `done` when the result has been shown.
void checkWhenShown(MacroEditDialog *dialog, const QString &name, std::function<void()> done)
{
    dialog->setMacroName(name);
    // The dialog is the context of both timers, so neither calls back once it is destroyed.
    QTimer::singleShot(500, dialog, [dialog, done] {
        dialog->findChild<QPushButton *>(QStringLiteral("pushButton_test"))->click();
        auto *waiting = new QTimer(dialog);
        QObject::connect(waiting, &QTimer::timeout, dialog, [dialog, waiting, done] {
            // Any other title means the check is still busy; it is looked at again every 100 ms.
            if (dialog->windowTitle() != MacroEditDialog::tr("Macro Editor"))
                return;
            // The timer is inside its own signal here, so it is deleted later rather than at once.
            waiting->deleteLater();
            done();
        });
        waiting->start(100);
    });
}

} // namespace

// On failure returns false with the reason in `error`.
bool readMacros(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // OK writes the file anew: text ahead of the first head line, which
    // no macro holds, would be lost.
    QTextStream scan(&file);
    scan.setCodec("UTF-8");
    QString line;
    // Skips blank lines only; an empty or all-blank file gets through the head line check below.
    while (scan.readLineInto(&line) && line.trimmed().isEmpty()) {
    }
    if (!line.trimmed().isEmpty() && !MacroTextFile::isHeadLine(line)) {
        *error = QStringLiteral("%1 is no macro text file: it does not begin with a head line \"[name]\"").arg(path);
        return false;
    }
    // The scan has read ahead, so the real reading starts over from the first byte.
    file.seek(0);
    const MacroTextFile::ReadResult read =
        MacroTextFile::read(file, *kmacro::FunctionPool::getInstance(), [](const QString &name) {
            return MessageBoxHook::question(nullptr, QObject::tr("Duplicate names"),
                                            QObject::tr("%1 has two sections. Take the later one?").arg(name));
        });
    if (!read.tooLong.isEmpty()) {
        *error = QStringLiteral("%1: macro %2 has more than %3 lines")
                     .arg(path, read.tooLong)
                     .arg(MacroTextFile::MaxLinesPerMacro);
        return false;
    }
    return true;
}

// QSaveFile replaces the old file only in commit(), so a failed write leaves it whole. After a
// failed open commit() fails as well, and both cases end in the one message.
bool writeMacros(const QString &path, QTextStream &out)
{
    QSaveFile file(path);
    int written = 0;
    if (file.open(QIODevice::WriteOnly))
        written = MacroTextFile::write(file, *kmacro::FunctionPool::getInstance());
    if (!file.commit()) {
        out << "cannot write " << path << ": " << file.errorString() << '\n';
        return false;
    }
    out << "wrote " << written << " macro(s) to " << path << '\n';
    return true;
}

// Returns 2 when the project or the macros cannot be read, 1 when a screenshot, the macro file or
// the compiled macros cannot be written, and otherwise 0, also when cancelled.
int run(const Options &options, QTextStream &out, QString *error)
{
    if (!options.project.isEmpty() && !TagDialogs::openProject(options.project, error))
        return 2;
    if (!readMacros(options.macrosFile, error))
        return 2;
    // An unattended run prints what the boxes say and answers them.
    if (!options.screenshot.isEmpty() || options.accept) {
        MessageBoxHook::setHandler([&out](const MessageBoxHook::Request &request) {
            out << request.title << ": " << request.text << '\n';
            out.flush();
            return MessageBoxHook::unattendedAnswer(request);
        });
    }

    MacroEditDialog dialog;
    int status = 0;
    // Captures locals by reference, which holds because it runs only while exec() below keeps them
    // alive.
    const auto finish = [&] {
        if (!options.screenshot.isEmpty() && !dialog.grab().save(options.screenshot, "PNG")) {
            out << "cannot write " << options.screenshot << '\n';
            status = 1;
        }
        // The picture is taken first, while the dialog is still open. With only a check asked for,
        // neither branch runs and the dialog stays for the user.
        if (options.accept)
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        else if (!options.screenshot.isEmpty())
            dialog.close();
    };
    const auto later = [&] { QTimer::singleShot(options.delay, &dialog, finish); };
    if (!options.check.isEmpty())
        checkWhenShown(&dialog, options.check, later);
    else if (!options.screenshot.isEmpty() || options.accept)
        QTimer::singleShot(0, &dialog, later);
    const int answer = dialog.exec();
    MacroCompileThread::getInstance()->threadExit();
    // A screenshot without accept ends here too, as close() rejects the dialog: the macro file
    // stays untouched, and a failed picture still gives 1.
    if (answer != QDialog::Accepted) {
        out << "cancelled\n";
        return status;
    }
    if (!writeMacros(options.macrosFile, out))
        return 1;
    if (options.project.isEmpty())
        return status;
    const QString folder = QDir(options.project).filePath(QStringLiteral("compile/macros"));
    QString why;
    const MacroCompileSession::CustomMacros macros =
        MacroCompileSession::customMacrosOf(*kmacro::FunctionPool::getInstance());
    // The macro file is already written by now, so a failed compile does not lose the edits.
    if (!MacroProjectFiles::compileInto(folder, macros, nullptr, &why)) {
        out << why << '\n';
        return 1;
    }
    out << "compiled " << macros.size() << " macro(s) into " << folder << '\n';
    return status;
}

} // namespace MacroEditorMode
