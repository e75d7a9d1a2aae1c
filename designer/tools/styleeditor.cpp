// A small editor window to change the style of a form's widgets through
// the style undo commands and to see what the editor is told.
//
//   hmi_style_editor [--form FILE.ui] [--select NAME] [--fill COLOUR]...
//                    [--text COLOUR]... [--undo]... [--open CLASS]... [--pick N]...
//                    [--click TEXT]... [--content ROW TEXT]... [--value ROW N]...
//                    [--colour COLOUR]... [--project FOLDER]
//                    [--tag-notes LETTERS] [--tag-addresses]
//                    [--screenshot PNG]
//
// --project opens the compiled project of an application folder, whose tag
// names the tag notes show; --tag-notes lays the notes over the form, of
// the kinds the letters name (W, R, C, N), with --tag-addresses the tags'
// addresses too. "--open KactionDialog" edits the selected control's click
// action; its OK prints the action the control then holds.
//
// --fill, --text, --undo, --open, --pick, --click, --content and --value
// run in the order given, on the widget that --select chose: the tool
// bar's actions, opening a panel or dialog, clicking choice N of the panel
// opened last (a colour button's theme colour, a quick-style block, a
// colour-theme row, a border type, a border width, a line style, gradient
// or material row, a frame tile), clicking the button of that text in
// it, and typing a text into a row's content cell or a number into its
// value box of the states dialog. --colour answers the style dialog's
// colour pickers, in turn. A dialog that a clicked button runs modally
// (the action dialog's MacroEditor) takes the steps after the click until
// it closes. A message box that a step brings up is printed
// on stderr and answered as if nobody were there. With --screenshot the
// window, with the drop-downs and dialogs open on it, is saved once shown,
// and the program ends. It prints each changed value's name,
// "selected NAME X Y" with the centre of the selected widget in the window,
// "open CLASS" for the dialog the steps left open,
// and the rows of an open states dialog.
#include "editordialogopeners.h"
#include "kdesignercoreextras.h"
#include "kdesignerintegration.h"
#include "kdesignersetup.h"
#include "kformwindowextras.h"
#include "messageboxhook.h"
#include "styleeditorwindow.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDesignerComponents>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <QtPlugin>

#include <functional>

// The styled push button comes with the editor as a custom widget.
Q_IMPORT_PLUGIN(TButtonPlugin)

namespace {

// One step of the command line, in the order given.
struct Step
{
    enum Kind { Fill, Text, Undo, Open, Pick, Click, Content, Value, Colour } kind;
    QString value;
    QString text = QString();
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
        else if (arguments.at(i) == QLatin1String("--click") && i + 1 < arguments.size())
            steps.append({Step::Click, arguments.at(++i)});
        else if (arguments.at(i) == QLatin1String("--colour") && i + 1 < arguments.size())
            steps.append({Step::Colour, arguments.at(++i)});
        else if (arguments.at(i) == QLatin1String("--content") && i + 2 < arguments.size()) {
            const QString row = arguments.at(++i);
            steps.append({Step::Content, row, arguments.at(++i)});
        } else if (arguments.at(i) == QLatin1String("--value") && i + 2 < arguments.size()) {
            const QString row = arguments.at(++i);
            steps.append({Step::Value, row, arguments.at(++i)});
        }
    }
    return steps;
}

// The tag database of the project in `folder`, open read-only under a key of
// its own as the project the editor works on.
bool openProject(const QString &folder, QString *error)
{
    static const char ProjectKey[] = "1";
    const QString file = QDir(folder).filePath(QStringLiteral("compile/database/database"));
    if (!QFileInfo(file).isFile()) {
        *error = QStringLiteral("no compiled project in %1 (%2 is missing)").arg(folder, file);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(ProjectKey));
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        *error = QStringLiteral("cannot open %1: %2").arg(file, db.lastError().text());
        return false;
    }
    qApp->setProperty("currentProject", QVariant::fromValue(QByteArray(ProjectKey).toULongLong()));
    return true;
}

// The window as the user sees it: what the screen shows of it (not the
// window painted afresh, which would hide a change that never reached the
// screen), with the dialogs and the drop-down menus open over it.
QPixmap shot(QWidget &window)
{
    QPixmap pixmap;
    if (QScreen *screen = window.screen())
        pixmap = screen->grabWindow(window.winId());
    // A platform that keeps no picture of the screen.
    if (pixmap.size() != window.size())
        pixmap = window.grab();
    QPainter painter(&pixmap);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(top) && top->isVisible())
            painter.drawPixmap(window.mapFromGlobal(top->pos()), top->grab());
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu *>(top) && top->isVisible())
            painter.drawPixmap(window.mapFromGlobal(top->pos()), top->grab());
    }
    return pixmap;
}

// Returns once the window is on screen and has painted, or after a few
// seconds on a platform that never shows it.
void waitUntilPainted(QWidget &window)
{
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
}

// Runs the command line's steps in order. A click whose button opens a
// modal dialog of its own returns only when that dialog closes: the steps
// after it then run inside the dialog's loop, on that dialog, as a user
// would go on working in it.
class StepRunner
{
public:
    StepRunner(StyleEditorWindow &window, const QList<Step> &steps, QTextStream &err)
        : m_window(window)
        , m_steps(steps)
        , m_err(err)
    {
    }

    // Runs the steps; `whenDone` is called once, when the last step has run
    // or one has failed, wherever that happens.
    void run(const std::function<void()> &whenDone)
    {
        m_whenDone = whenDone;
        runLeft();
    }

    // 0 while the steps go well, 2 once one could not be done.
    int status() const { return m_status; }
    QWidget *opened() const { return m_opened; }

private:
    // Runs the steps left; with `dialog`, only while that dialog is open.
    void runLeft(QWidget *dialog = nullptr)
    {
        const QPointer<QWidget> inside = dialog;
        while (m_next < m_steps.size() && m_status == 0 && (!dialog || (inside && inside->isVisible()))) {
            const int index = m_next++;
            const bool isClick = m_steps.at(index).kind == Step::Click;
            if (isClick)
                goOnInAModalDialogOf(index);
            m_clicking = isClick ? index : -1;
            const int status = runStep(m_steps.at(index));
            m_clicking = -1;
            // A step that failed inside a dialog the click opened stands.
            if (m_status == 0)
                m_status = status;
        }
        if (!m_done && (m_status != 0 || m_next == m_steps.size())) {
            m_done = true;
            m_whenDone();
        }
    }

    // Events are handled during a click only in a modal loop that the click
    // started. Once that dialog closes, the steps go on with the dialog the
    // click was made in.
    void goOnInAModalDialogOf(int clickIndex)
    {
        QTimer::singleShot(0, &m_window, [this, clickIndex] {
            QWidget *modal = QApplication::activeModalWidget();
            if (m_clicking != clickIndex || !modal || modal == m_opened)
                return;
            const QPointer<QWidget> clickedIn = m_opened;
            const QPointer<QWidget> opened = modal;
            m_opened = modal;
            m_clicking = -1;
            runLeft(modal);
            if (!opened || !opened->isVisible())
                m_opened = clickedIn;
        });
    }

    int runStep(const Step &step)
    {
        if (step.kind == Step::Open) {
            m_opened = m_window.openPanel(step.value);
            if (!m_opened) {
                if (StyleEditorWindow::knowsPanel(step.value))
                    m_err << step.value << " does not fit the selected widget\n";
                else
                    m_err << "no panel or dialog " << step.value << '\n';
                return 2;
            }
            return 0;
        }
        if (step.kind == Step::Pick) {
            bool isNumber = false;
            const int number = step.value.toInt(&isNumber);
            if (!m_opened || !isNumber
                || !(StyleEditorWindow::pick(m_opened, number) || EditorDialogOpeners::pick(m_opened, number))) {
                m_err << "no choice " << step.value << " to pick\n";
                return 2;
            }
            return 0;
        }
        if (step.kind == Step::Click) {
            if (!EditorDialogOpeners::click(m_opened, step.value)) {
                m_err << "no button " << step.value << " to click\n";
                return 2;
            }
            return 0;
        }
        if (step.kind == Step::Content) {
            bool isNumber = false;
            const int row = step.value.toInt(&isNumber);
            if (!isNumber || !EditorDialogOpeners::typeContent(m_opened, row, step.text)) {
                m_err << "no row " << step.value << " to type into\n";
                return 2;
            }
            return 0;
        }
        if (step.kind == Step::Value) {
            bool isRow = false;
            bool isNumber = false;
            const int row = step.value.toInt(&isRow);
            const int value = step.text.toInt(&isNumber);
            if (!isRow || !isNumber || !EditorDialogOpeners::typeValue(m_opened, row, value)) {
                m_err << "no value " << step.text << " for row " << step.value << '\n';
                return 2;
            }
            return 0;
        }
        if (step.kind == Step::Colour) {
            if (!QColor::isValidColor(step.value)) {
                m_err << "no colour " << step.value << '\n';
                return 2;
            }
            EditorDialogOpeners::answerColourPickers(step.value);
            return 0;
        }
        QAction *action = step.kind == Step::Undo ? m_window.undoAction()
                          : step.kind == Step::Fill ? m_window.fillAction(step.value)
                                                    : m_window.textColourAction(step.value);
        if (!action) {
            m_err << (step.kind == Step::Fill ? "no fill colour " : "no text colour ") << step.value << '\n';
            return 2;
        }
        action->trigger();
        return 0;
    }

    StyleEditorWindow &m_window;
    const QList<Step> m_steps;
    QTextStream &m_err;
    std::function<void()> m_whenDone;
    QPointer<QWidget> m_opened;
    int m_next = 0;
    int m_clicking = -1;
    int m_status = 0;
    bool m_done = false;
};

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
    const QCommandLineOption clickOption("click", "Clicks the button of that text in the dialog opened last.",
                                         "TEXT");
    const QCommandLineOption contentOption("content", "Types a text into a row's content cell of the states dialog.",
                                           "ROW TEXT");
    const QCommandLineOption valueOption("value", "Types a number into a row's value box of the states dialog.",
                                         "ROW N");
    const QCommandLineOption colourOption("colour", "Answers the next colour picker of the style dialog.", "COLOUR");
    const QCommandLineOption screenshotOption("screenshot", "Saves the window once shown and ends.", "PNG");
    const QCommandLineOption projectOption("project", "Opens the compiled project of an application folder.",
                                           "FOLDER");
    const QCommandLineOption tagNotesOption("tag-notes", "Lays the tag notes of these kinds (W, R, C, N) over the form.",
                                            "LETTERS");
    const QCommandLineOption tagAddressesOption("tag-addresses", "Shows the tags' addresses in the tag notes.");
    parser.addOptions({formOption, selectOption, fillOption, textOption, undoOption, openOption, pickOption,
                       clickOption, contentOption, valueOption, colourOption, screenshotOption, projectOption,
                       tagNotesOption, tagAddressesOption});
    // --content and --value take a second value, which the parser leaves
    // positional.
    parser.addPositionalArgument("TEXT", "The text of a --content step, the number of a --value step.");
    parser.process(app);

    QFile input(parser.value(formOption));
    if (!input.open(QIODevice::ReadOnly)) {
        err << "cannot read " << input.fileName() << ": " << input.errorString() << '\n';
        return 1;
    }

    if (parser.isSet(projectOption)) {
        QString why;
        if (!openProject(parser.value(projectOption), &why)) {
            err << why << '\n';
            return 1;
        }
    }
    if (parser.isSet(tagNotesOption) && !parser.isSet(projectOption)) {
        err << "tag notes name the tags of a project: give --project FOLDER\n";
        return 2;
    }
    if (parser.isSet(tagNotesOption)) {
        const QString letters = parser.value(tagNotesOption);
        if (letters.isEmpty() || letters.contains(QRegularExpression(QStringLiteral("[^WRCN]")))) {
            err << "tag note kinds are the letters W, R, C and N, not " << letters << '\n';
            return 2;
        }
        app.setProperty("__zqeditor_taglist_showtype", letters);
        app.setProperty("__zqeditor_taglist_showaddress", parser.isSet(tagAddressesOption));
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

    EditorDialogOpeners::registerAll();
    StyleEditorWindow window(core, form);
    window.resize(1200, 760);
    if (parser.isSet(selectOption) && !window.select(parser.value(selectOption))) {
        err << "the form has no widget " << parser.value(selectOption) << '\n';
        return 2;
    }
    // The notes name tags, which only a project has.
    window.tagNotesAction()->setEnabled(parser.isSet(projectOption));
    window.show();
    if (parser.isSet(tagNotesOption))
        window.tagNotesAction()->setChecked(true);
    // The steps stand for a user who is not there to answer a box.
    const auto unattended = [&err](const MessageBoxHook::Request &box) {
        err << "message: " << box.text << Qt::flush;
        return MessageBoxHook::unattendedAnswer(box);
    };
    const MessageBoxHook::Handler previousHandler = MessageBoxHook::setHandler(unattended);
    // The steps work on the window as a user sees it: shown and painted,
    // not on a form that has yet to paint for the first time.
    waitUntilPainted(window);
    StepRunner steps(window, stepsOf(app.arguments()), err);
    // Set once the screenshot has ended the run, which may be inside a
    // dialog's loop, before the main loop started.
    int endedWith = -1;
    steps.run([&] {
        MessageBoxHook::setHandler(previousHandler);
        if (steps.status() != 0) {
            // A step inside a dialog's loop ends every loop, main's too.
            app.exit(steps.status());
            return;
        }
        if (parser.isSet(screenshotOption)) {
            const QString file = parser.value(screenshotOption);
            QTimer::singleShot(300, &window, [&, file] {
                if (QWidget *selected = window.selectedWidget()) {
                    const QPoint centre = selected->mapTo(&window, selected->rect().center());
                    out << "selected " << selected->objectName() << ' ' << centre.x() << ' ' << centre.y() << Qt::endl;
                }
                if (QWidget *dialog = steps.opened(); dialog && dialog->isVisible())
                    out << "open " << dialog->metaObject()->className() << Qt::endl;
                for (const QString &line : EditorDialogOpeners::describe(steps.opened()))
                    out << line << Qt::endl;
                const bool saved = shot(window).save(file, "PNG");
                if (!saved)
                    err << "cannot write " << file << '\n';
                endedWith = saved ? 0 : 1;
                app.exit(endedWith);
            });
        }
    });
    if (steps.status() != 0)
        return steps.status();
    const int status = endedWith >= 0 ? endedWith : app.exec();
    KDesignerCoreExtras::of(core)->setKPropertyEditor(nullptr);
    return status;
}
