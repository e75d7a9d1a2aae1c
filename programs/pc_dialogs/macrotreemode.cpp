/*
 * Loads the custom macros of a text file into the shared function pool, shows them in a modal
 * MacroDialog and writes the pool back if it differs from the snapshot taken beforehand. The
 * project, when given, is opened first, then the macros are read, then the requested row is looked
 * up; a failure in any of these returns 2 before the dialog is shown. Clicks, button presses and
 * the screenshot run from timers inside the dialog's event loop.
 */
#include "macrotreemode.h"
#include "functionpool.h"
#include "macrocompilesession.h"
#include "macrodialog.h"
#include "macroeditormode.h"
#include "macromodel.h"
#include "messageboxhook.h"
#include "tagdialogs.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

namespace MacroTreeMode {

namespace {

// Longer than the tree's animation of opening a row.
constexpr int OpenAnimationMs = 400;

// The first match in the tree, or an invalid index when there is none. The index points into the
// model passed in, so it may be used only while that model lives.
QModelIndex rowNamed(const MacroModel &model, const QString &name)
{
    return model
        .match(model.index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive)
        .value(0);
}

// Clicks the row, as a user would, then opens it.
void clickRow(QTreeView *tree, const QModelIndex &row)
{
    tree->scrollTo(row);
    // visualRect depends on the current scroll position, so the row is scrolled into view first.
    const QPoint centre = tree->visualRect(row).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The buttons argument is the state after the event, hence none for the release.
        QMouseEvent event(type, centre, tree->viewport()->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
    }
    tree->expand(row);
}

void press(MacroDialog &dialog, const QString &actionText)
{
    for (QAction *action : dialog.toolBar()->actions()) {
        if (action->text() == actionText)
            action->trigger();
    }
}

} // namespace

int run(const Options &options, QTextStream &out, QString *error)
{
    if (!options.project.isEmpty() && !TagDialogs::openProject(options.project, error))
        return 2;
    if (!MacroEditorMode::readMacros(options.macrosFile, error))
        return 2;
    kmacro::FunctionPool &pool = *kmacro::FunctionPool::getInstance();
    const MacroCompileSession::CustomMacros before = MacroCompileSession::customMacrosOf(pool);
    // A temporary model is enough here, as just the validity of the index is used.
    if (!options.open.isEmpty() && !rowNamed(MacroModel(MacroDialog::treeText(pool)), options.open).isValid()) {
        *error = QStringLiteral("the macro tree has no row %1").arg(options.open);
        return 2;
    }

    // An unattended run prints what the boxes say and answers them.
    if (!options.screenshot.isEmpty() || options.compile || options.add) {
        MessageBoxHook::setHandler([&out](const MessageBoxHook::Request &request) {
            out << request.text << '\n';
            out.flush();
            return MessageBoxHook::unattendedAnswer(request);
        });
    }

    MacroDialog dialog;
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    // Looked up again in the dialog's own model, since an index works only with the model that
    // made it.
    const QModelIndex row = options.open.isEmpty() ? QModelIndex() : rowNamed(*dialog.model(), options.open);
    int status = 0;
    // The row's group opens first: the tree opens animated, and the row
    // is clicked once it stands still.
    QTimer::singleShot(0, &dialog, [&] {
        if (row.isValid())
            tree->expand(row.parent());
    });
    QTimer::singleShot(OpenAnimationMs, &dialog, [&] {
        if (row.isValid())
            clickRow(tree, row);
        if (options.add)
            press(dialog, MacroDialog::tr("&Add New Custom Macro"));
        if (options.compile)
            press(dialog, MacroDialog::tr("&Compile"));
        if (options.screenshot.isEmpty())
            return;
        // Counted from the end of the presses: the default 300 puts the picture at 700 ms or
        // later.
        QTimer::singleShot(options.delay, &dialog, [&] {
            if (!dialog.grab().save(options.screenshot, "PNG")) {
                out << "cannot write " << options.screenshot << '\n';
                status = 1;
            }
            dialog.close();
        });
    });
    dialog.exec();
    // A failed screenshot keeps its status 1 even when the macros are unchanged or written back.
    if (MacroCompileSession::customMacrosOf(pool) == before) {
        out << "no changes\n";
        return status;
    }
    return MacroEditorMode::writeMacros(options.macrosFile, out) ? status : 1;
}

} // namespace MacroTreeMode
