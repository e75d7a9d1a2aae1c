// hmi_pc_dialogs: shows a dialog or widget of the PC runtime, as the PC
// runtime would show it.
//
//   hmi_pc_dialogs access-groups --project DIR [--select A,B] [--screenshot FILE]
//   hmi_pc_dialogs browse-file [--root DIR] [--keys KEYS] [--screenshot FILE]
//   hmi_pc_dialogs hex-view FILE [--screenshot FILE]
//   hmi_pc_dialogs address-picker --project DIR --link NAME [--type N] [--address TEXT] [--screenshot FILE]
//   hmi_pc_dialogs add-tags [--screenshot FILE]
//   hmi_pc_dialogs reference-trend [--window SECONDS] [--simulate] [--screenshot FILE]
//   hmi_pc_dialogs movie FILE | --pixmaps DIR [--speed N] [--screenshot FILE]
//   hmi_pc_dialogs ui FORM.ui [--screenshot FILE]
//   hmi_pc_dialogs macro-editor --macros FILE [--project DIR] [--check NAME] [--accept] [--screenshot FILE]
//   hmi_pc_dialogs macro-tree --macros FILE [--project DIR] [--open NAME] [--add] [--compile] [--screenshot FILE]
//   hmi_pc_dialogs multi-slider [--segments N] [--drag I,PERCENT] [--screenshot FILE]
//
// access-groups pops up the list of the project's security groups with the
// --select groups ticked and prints the ticked groups, comma-separated, when
// it closes (a click outside closes it). browse-file browses the files below
// DIR (default the whole file system), KEYS typed into it once shown (the
// filter keys 7, C, D and P, as an operator would before the screenshot);
// the file loaded goes into the file segment, and when the dialog closes
// the segment's size and sum are printed ("size N", "sum S"). hex-view shows FILE in the hex viewer.
// address-picker opens the address picker of the link named NAME, on the
// link's dictionary and stations, for tags of data type N (default 4,
// UINT(16)) and starting from TEXT, and prints the address confirmed with
// OK ("1-HR100"); add-tags shows the add-multiple-tags panel and prints its
// settings on OK. Both print nothing on Cancel. reference-trend shows the
// reference trend with a display window of SECONDS, simulating with
// --simulate; movie plays an animated FILE, or the pictures of DIR in name
// order, at N percent (default 100); ui shows the form FORM.ui as the
// run-time loader builds it. macro-editor opens the macro editor on the
// macros of the macro text FILE (the editor's export format); OK writes
// them back to FILE and, with --project, compiles them into the project's
// macro pool, where the panel's macro runners find them by name. --check
// presses Syntax Check on the macro NAME once shown, --accept presses OK;
// with either of them or --screenshot the message boxes are printed
// ("Info: Syntax passed") and answered. With --screenshot the dialog is saved as PNG
// once it is shown (after --delay MS, default 300) and closed. macro-tree
// shows the macros of FILE with the built-in functions as a tree; when it
// closes, changes to the custom macros are written back to FILE. --open
// clicks the row NAME and opens it, --add then presses Add New Custom Macro
// and --compile presses Compile, whose answer is printed ("OK!", or
// "ERROR!" with the line and the message).
// multi-slider shows a slider of N segments (1 to 8, default 8), drags
// handle I to PERCENT of its width once shown with --drag, and prints every
// move and, when it closes, each handle's value ("handle 0: 25"). Bad
// arguments, a project that cannot be opened or a file that cannot be read
// end with a message and exit status 2.

#include "browsefile.h"
#include "hexviewer.h"
#include "macroeditormode.h"
#include "macrotreemode.h"
#include "multislidermode.h"
#include "kaccessgrouppopup.h"
#include "kmultislider.h"
#include "tagdialogs.h"
#include "tagsystem.h"
#include "widgetviews.h"

#include <QApplication>
#include <QSharedMemory>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextStream>
#include <QTimer>

#include <cstring>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "hmi_pc_dialogs: " << message << '\n';
    return 2;
}

// With a file name, saves `dialog` `delay` ms after it is shown and closes it.
void shootWhenShown(QWidget *dialog, const QString &file, int &status, int delay = 300)
{
    if (file.isEmpty())
        return;
    QTimer::singleShot(delay, dialog, [dialog, file, &status] {
        if (!dialog->grab().save(file, "PNG")) {
            QTextStream(stderr) << "hmi_pc_dialogs: cannot write " << file << '\n';
            status = 1;
        }
        dialog->close();
    });
}

// Types `keys` into the widget of `dialog` that has the focus, once shown.
void typeWhenShown(QWidget *dialog, const QString &keys)
{
    if (keys.isEmpty())
        return;
    QTimer::singleShot(100, dialog, [dialog, keys] {
        for (const QChar key : keys) {
            QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            const int code = key.toUpper().unicode();
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(key));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(key));
            QApplication::sendEvent(target, &release);
        }
    });
}

int browseFile(const QString &root, const QString &keys, const QString &screenshot)
{
    if (!root.isEmpty() && !QFileInfo(root).isDir())
        return fail(QStringLiteral("no folder %1").arg(root));
    auto *dialog = new BrowseFile(nullptr, root);
    // The segment outlives the dialog while this program reads it.
    QSharedMemory segment(QLatin1String(FileSegment::DefaultKey));
    segment.attach(QSharedMemory::ReadOnly);
    int status = 0;
    typeWhenShown(dialog, keys);
    shootWhenShown(dialog, screenshot, status);
    dialog->exec();
    quint32 size = 0;
    quint16 sum = 0;
    if (segment.isAttached() && segment.lock()) {
        std::memcpy(&size, segment.constData(), sizeof size);
        std::memcpy(&sum, static_cast<const char *>(segment.constData()) + 4, sizeof sum);
        segment.unlock();
    }
    QTextStream(stdout) << "size " << size << "\nsum " << sum << '\n';
    return status;
}

int viewHex(const QString &path, const QString &screenshot)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    file.close();
    auto *viewer = new HexViewer;
    viewer->resize(560, 360);
    int status = viewer->viewFile(path) ? 0 : 2;
    shootWhenShown(viewer, screenshot, status);
    viewer->exec();
    return status;
}

int showAccessGroups(const QCommandLineParser &parser, const QCommandLineOption &select,
                     const QCommandLineOption &screenshot)
{
    auto *popup = new KAccessGroupPopup;
    if (parser.isSet(select))
        popup->setSelectedGroup(parser.value(select).split(QLatin1Char(','), Qt::SkipEmptyParts));
    QObject::connect(popup, &KAccessGroupPopup::selected, [](const QStringList &groups) {
        QTextStream(stdout) << groups.join(QLatin1Char(',')) << '\n';
        QTimer::singleShot(0, qApp, &QApplication::quit);
    });
    popup->popup(QPoint(20, 20));

    int status = 0;
    shootWhenShown(popup, parser.value(screenshot), status);
    qApp->exec();
    return status;
}

// Shows a widget of WidgetViews until it is closed or shot.
int showView(QWidget *view, const QString &error, const QString &screenshot, int delay)
{
    if (!view)
        return fail(error);
    int status = 0;
    view->show();
    shootWhenShown(view, screenshot, status, delay);
    qApp->exec();
    delete view;
    return status;
}

// The options of reference-trend, movie and ui.
struct ViewOptions
{
    QCommandLineOption delay{QStringLiteral("delay"), QStringLiteral("How long the widget shows before the screenshot."),
                             QStringLiteral("MS"), QStringLiteral("300")};
    QCommandLineOption window{QStringLiteral("window"), QStringLiteral("The reference trend's display window."),
                              QStringLiteral("SECONDS"), QStringLiteral("0")};
    QCommandLineOption simulate{QStringLiteral("simulate"), QStringLiteral("The reference trend simulates samples.")};
    QCommandLineOption pixmaps{QStringLiteral("pixmaps"), QStringLiteral("The folder of pictures the movie plays."),
                               QStringLiteral("DIR")};
    QCommandLineOption speed{QStringLiteral("speed"), QStringLiteral("The movie's speed in percent."),
                             QStringLiteral("N"), QStringLiteral("100")};
};

int showWidgetView(const QString &name, const QStringList &files, const QCommandLineParser &parser,
                   const ViewOptions &options, const QString &screenshot)
{
    bool delayIsNumber = false;
    const int delay = parser.value(options.delay).toInt(&delayIsNumber);
    if (!delayIsNumber || delay < 0)
        return fail(QStringLiteral("--delay needs a number of milliseconds"));
    QString error;
    if (name == QLatin1String("reference-trend") && files.isEmpty()) {
        bool isNumber = false;
        const int window = parser.value(options.window).toInt(&isNumber);
        return showView(WidgetViews::referenceTrend(isNumber ? window : -1, parser.isSet(options.simulate), &error),
                        error, screenshot, delay);
    }
    if (name == QLatin1String("movie")) {
        const QString folder = parser.value(options.pixmaps);
        bool isNumber = false;
        const int speed = parser.value(options.speed).toInt(&isNumber);
        if (files.size() != (folder.isEmpty() ? 1 : 0) || !isNumber)
            return fail(QStringLiteral("movie needs FILE or --pixmaps DIR, and a --speed in percent"));
        return showView(WidgetViews::movie(files.value(0), folder, speed, &error), error, screenshot, delay);
    }
    if (name == QLatin1String("ui") && files.size() == 1)
        return showView(WidgetViews::form(files.first(), &error), error, screenshot, delay);
    return fail(QStringLiteral("%1 takes other arguments: see --help").arg(name));
}

int showMultiSlider(const QString &segments, const QString &drag, const QString &screenshot, const QString &delay)
{
    MultiSliderMode::Options options;
    options.screenshot = screenshot;
    bool valid = false;
    options.segments = segments.toInt(&valid);
    if (!valid || options.segments < 1 || options.segments > KMultiSlider::MaxHandles + 1)
        return fail(QStringLiteral("multi-slider takes --segments from 1 to 8, not %1").arg(segments));
    if (!drag.isEmpty()) {
        const QStringList parts = drag.split(QLatin1Char(','));
        bool handleValid = false;
        bool percentValid = false;
        options.dragHandle = parts.value(0).toInt(&handleValid);
        options.dragPercent = parts.value(1).toInt(&percentValid);
        if (parts.size() != 2 || !handleValid || !percentValid || options.dragHandle < 0
            || options.dragHandle >= options.segments - 1 || options.dragPercent < 0 || options.dragPercent > 100)
            return fail(QStringLiteral("multi-slider takes --drag I,PERCENT: a handle from 0 to %1 and 0 to 100")
                            .arg(options.segments - 2));
    }
    options.delay = delay.toInt(&valid);
    if (!valid || options.delay < 0)
        return fail(QStringLiteral("--delay takes milliseconds"));
    QTextStream out(stdout);
    return MultiSliderMode::run(options, out);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a dialog of the PC runtime on a compiled project."));
    parser.addPositionalArgument(QStringLiteral("dialog"),
                                 QStringLiteral("access-groups, browse-file, hex-view, address-picker, add-tags, "
                                                "reference-trend, movie, ui, macro-editor, macro-tree or multi-slider"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file hex-view, movie or ui shows."),
                                 QStringLiteral("[FILE]"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption project(QStringLiteral("project"), QStringLiteral("The compiled project's folder."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption select(QStringLiteral("select"), QStringLiteral("The groups ticked at first."),
                                    QStringLiteral("A,B"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the dialog as PNG once shown, and end."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption root(QStringLiteral("root"), QStringLiteral("The folder browse-file starts from."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption keys(QStringLiteral("keys"),
                                  QStringLiteral("The keys browse-file types into its dialog once shown."),
                                  QStringLiteral("KEYS"));
    const QCommandLineOption link(QStringLiteral("link"), QStringLiteral("The link address-picker picks for."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption type(QStringLiteral("type"), QStringLiteral("The tag data type address-picker picks for."),
                                  QStringLiteral("N"), QStringLiteral("4"));
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("The address address-picker starts from."), QStringLiteral("TEXT"));
    const QCommandLineOption macros(QStringLiteral("macros"), QStringLiteral("The macro text file macro-editor edits."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("The macro macro-editor checks once shown."), QStringLiteral("NAME"));
    const QCommandLineOption accept(QStringLiteral("accept"), QStringLiteral("macro-editor presses OK once shown."));
    const QCommandLineOption open(QStringLiteral("open"), QStringLiteral("The row macro-tree clicks and opens once shown."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption add(QStringLiteral("add"),
                                 QStringLiteral("macro-tree presses Add New Custom Macro once shown."));
    const QCommandLineOption compile(QStringLiteral("compile"),
                                     QStringLiteral("macro-tree presses Compile once shown."));
    const QCommandLineOption segments(QStringLiteral("segments"), QStringLiteral("multi-slider's segments, 1 to 8."),
                                      QStringLiteral("N"), QStringLiteral("8"));
    const QCommandLineOption drag(QStringLiteral("drag"),
                                  QStringLiteral("multi-slider drags handle I to PERCENT of its width once shown."),
                                  QStringLiteral("I,PERCENT"));
    const ViewOptions viewOptions;
    parser.addOptions({help, project, select, screenshot, root, keys, link, type, address, macros, check, accept,
                       open, add, compile, segments, drag,
                       viewOptions.delay, viewOptions.window, viewOptions.simulate, viewOptions.pixmaps,
                       viewOptions.speed});
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    const QStringList dialogs = parser.positionalArguments();
    const QString dialog = dialogs.value(0);
    if (dialog == QLatin1String("hex-view") && dialogs.size() == 2)
        return viewHex(dialogs.at(1), parser.value(screenshot));
    if (dialog == QLatin1String("browse-file") && dialogs.size() == 1)
        return browseFile(parser.value(root), parser.value(keys), parser.value(screenshot));
    if (dialog == QLatin1String("reference-trend") || dialog == QLatin1String("movie") || dialog == QLatin1String("ui"))
        return showWidgetView(dialog, dialogs.mid(1), parser, viewOptions, parser.value(screenshot));
    if (dialog == QLatin1String("macro-editor") && dialogs.size() == 1) {
        MacroEditorMode::Options options;
        options.macrosFile = parser.value(macros);
        options.project = parser.value(project);
        options.check = parser.value(check);
        options.screenshot = parser.value(screenshot);
        options.accept = parser.isSet(accept);
        bool delayIsNumber = false;
        options.delay = parser.value(viewOptions.delay).toInt(&delayIsNumber);
        if (options.macrosFile.isEmpty() || !delayIsNumber || options.delay < 0)
            return fail(QStringLiteral("macro-editor needs --macros FILE (and a --delay in milliseconds)"));
        QTextStream out(stdout);
        QString error;
        const int status = MacroEditorMode::run(options, out, &error);
        return status == 2 ? fail(error) : status;
    }
    if (dialog == QLatin1String("macro-tree") && dialogs.size() == 1) {
        MacroTreeMode::Options options;
        options.macrosFile = parser.value(macros);
        options.project = parser.value(project);
        options.open = parser.value(open);
        options.add = parser.isSet(add);
        options.compile = parser.isSet(compile);
        options.screenshot = parser.value(screenshot);
        bool delayIsNumber = false;
        options.delay = parser.value(viewOptions.delay).toInt(&delayIsNumber);
        if (options.macrosFile.isEmpty() || !delayIsNumber || options.delay < 0)
            return fail(QStringLiteral("macro-tree needs --macros FILE (and a --delay in milliseconds)"));
        QTextStream out(stdout);
        QString error;
        const int status = MacroTreeMode::run(options, out, &error);
        return status == 2 ? fail(error) : status;
    }
    if (dialog == QLatin1String("multi-slider") && dialogs.size() == 1)
        return showMultiSlider(parser.value(segments), parser.value(drag), parser.value(screenshot),
                               parser.value(viewOptions.delay));
    if (dialog == QLatin1String("add-tags") && dialogs.size() == 1) {
        QTextStream out(stdout);
        return TagDialogs::addTags(parser.value(screenshot), out);
    }
    const bool picker = dialog == QLatin1String("address-picker");
    if ((!picker && dialog != QLatin1String("access-groups")) || dialogs.size() != 1)
        return fail(QStringLiteral("name one dialog: access-groups, browse-file, hex-view FILE, "
                                   "address-picker, add-tags, reference-trend, movie FILE, ui FORM.ui, "
                                   "macro-editor, macro-tree or multi-slider"));
    if (!parser.isSet(project))
        return fail(QStringLiteral("--project DIR is needed"));
    QString error;
    if (!TagDialogs::openProject(parser.value(project), &error))
        return fail(error);
    if (!picker)
        return showAccessGroups(parser, select, screenshot);
    bool typeIsNumber = false;
    const int dataType = parser.value(type).toInt(&typeIsNumber);
    if (!parser.isSet(link) || !typeIsNumber || dataType < 0 || dataType >= TagSystem::dataTypeList().size())
        return fail(QStringLiteral("address-picker needs --link NAME and a --type from 0 to 11"));
    QTextStream out(stdout);
    const int status = TagDialogs::pickAddress(parser.value(project), parser.value(link), dataType,
                                               parser.value(address), parser.value(screenshot), out, &error);
    return status == 2 ? fail(error) : status;
}
