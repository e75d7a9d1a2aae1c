// A small editor window to change the style of a form's widgets through
// the style undo commands and to see what the editor is told.
//
//   hmi_style_editor [--form FILE.ui] [--select NAME] [--fill COLOUR]...
//                    [--text COLOUR]... [--undo]... [--open CLASS]... [--pick N]...
//                    [--screenshot PNG]
//
// --fill, --text, --undo, --open and --pick run in the order given, on the
// widget that --select chose: the tool bar's actions, opening a panel or
// dialog, and clicking choice N of the panel opened last (a colour button's
// theme colour, a quick-style block, a colour-theme row, a border width, a
// line style, gradient or material row, a frame tile). With --screenshot
// the window, with the drop-downs open on it, is saved once shown, and the
// program ends. It prints each changed value's name, and
// "selected NAME X Y" with the centre of the selected widget in the window.
#include "kdesignercoreextras.h"
#include "kdesignerintegration.h"
#include "kdesignersetup.h"
#include "kformwindowextras.h"
#include "styleeditorwindow.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDesignerComponents>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {

// One step of the command line, in the order given.
struct Step
{
    enum Kind { Fill, Text, Undo, Open, Pick } kind;
    QString value;
};

QList<Step> stepsOf(const QStringList &arguments)
{
    QList<Step> steps;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--undo"))
            steps.append({Step::Undo, QString()});
        else if (arguments.at(i) == QLatin1String("--fill") && i + 1 < arguments.size())
            steps.append({Step::Fill, arguments.at(++i)});
        else if (arguments.at(i) == QLatin1String("--text") && i + 1 < arguments.size())
            steps.append({Step::Text, arguments.at(++i)});
        else if (arguments.at(i) == QLatin1String("--open") && i + 1 < arguments.size())
            steps.append({Step::Open, arguments.at(++i)});
        else if (arguments.at(i) == QLatin1String("--pick") && i + 1 < arguments.size())
            steps.append({Step::Pick, arguments.at(++i)});
    }
    return steps;
}

// The window as the user sees it: with the drop-down menus open over it.
QPixmap shot(QWidget &window)
{
    QPixmap pixmap = window.grab();
    QPainter painter(&pixmap);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu *>(top) && top->isVisible())
            painter.drawPixmap(window.mapFromGlobal(top->pos()), top->grab());
    }
    return pixmap;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption formOption("form", "The form to edit.", "FILE.ui",
                                        QStringLiteral(HMI_STYLE_EDITOR_SAMPLE_FORM));
    const QCommandLineOption selectOption("select", "Selects the widget of that name.", "NAME");
    const QCommandLineOption fillOption("fill", "Fills the selected widget with a colour of the tool bar.", "COLOUR");
    const QCommandLineOption textOption("text", "Colours the selected widget's text with a colour of the tool bar.",
                                        "COLOUR");
    const QCommandLineOption undoOption("undo", "Undoes the last step.");
    const QCommandLineOption openOption("open", "Opens a panel or dialog by class name.", "CLASS");
    const QCommandLineOption pickOption("pick", "Clicks that choice of the panel opened last.", "N");
    const QCommandLineOption screenshotOption("screenshot", "Saves the window once shown and ends.", "PNG");
    parser.addOptions({formOption, selectOption, fillOption, textOption, undoOption, openOption, pickOption,
                       screenshotOption});
    parser.process(app);

    QFile input(parser.value(formOption));
    if (!input.open(QIODevice::ReadOnly)) {
        err << "cannot read " << input.fileName() << ": " << input.errorString() << '\n';
        return 1;
    }

    // The editor keeps nothing: its settings, and the list Qt's plug-in
    // manager stores, live in a folder that goes with the run.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings settings(settingsDir.filePath(QStringLiteral("editor.ini")), QSettings::IniFormat);
    QDesignerComponents::initializeResources();
    QDesignerFormEditorInterface *core = QDesignerComponents::createFormEditor(nullptr);
    KDesignerSetup::install(core, settings);
    new KDesignerIntegration(core, core);
    QDesignerFormWindowManagerInterface *manager = core->formWindowManager();
    QDesignerFormWindowInterface *form = manager->createFormWindow(nullptr);
    form->setFileName(QFileInfo(input.fileName()).absoluteFilePath());
    QString errorMessage;
    if (!KFormWindowExtras::of(form)->setContents(input, &errorMessage)) {
        err << "cannot open the form: " << errorMessage << '\n';
        return 1;
    }
    manager->setActiveFormWindow(form);

    StyleEditorWindow window(core, form);
    window.resize(1200, 760);
    if (parser.isSet(selectOption) && !window.select(parser.value(selectOption))) {
        err << "the form has no widget " << parser.value(selectOption) << '\n';
        return 2;
    }
    window.show();
    QWidget *opened = nullptr;
    for (const Step &step : stepsOf(app.arguments())) {
        if (step.kind == Step::Open) {
            opened = window.openPanel(step.value);
            if (!opened) {
                err << "no panel or dialog " << step.value << '\n';
                return 2;
            }
            continue;
        }
        if (step.kind == Step::Pick) {
            bool isNumber = false;
            const int number = step.value.toInt(&isNumber);
            if (!opened || !isNumber || !StyleEditorWindow::pick(opened, number)) {
                err << "no choice " << step.value << " to pick\n";
                return 2;
            }
            continue;
        }
        QAction *action = step.kind == Step::Undo ? window.undoAction()
                          : step.kind == Step::Fill ? window.fillAction(step.value)
                                                    : window.textColourAction(step.value);
        if (!action) {
            err << (step.kind == Step::Fill ? "no fill colour " : "no text colour ") << step.value << '\n';
            return 2;
        }
        action->trigger();
    }

    if (parser.isSet(screenshotOption)) {
        const QString file = parser.value(screenshotOption);
        QTimer::singleShot(300, &window, [&] {
            if (QWidget *selected = window.selectedWidget()) {
                const QPoint centre = selected->mapTo(&window, selected->rect().center());
                out << "selected " << selected->objectName() << ' ' << centre.x() << ' ' << centre.y() << Qt::endl;
            }
            const bool saved = shot(window).save(file, "PNG");
            if (!saved)
                err << "cannot write " << file << '\n';
            app.exit(saved ? 0 : 1);
        });
    }
    const int status = app.exec();
    KDesignerCoreExtras::of(core)->setKPropertyEditor(nullptr);
    return status;
}
