// Opens a screen form in the system's form editor core, without a display,
// lists the widgets the editor made of it and writes the form back: a way
// to see what the editor side does with a form. With --picture, it also
// saves the screen as the editor shows it, without the grid.
//
//   hmi_designer_formcheck [--picture PNG] IN.ui [OUT.ui]
#include "kdesignerintegration.h"
#include "kdesignersetup.h"
#include "kformwindowextras.h"
#include "messageboxhook.h"

#include <QApplication>
#include <QDesignerComponents>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTextStream>

#include <QtDesigner/private/metadatabase_p.h>
#include <QtDesigner/private/widgetfactory_p.h>

namespace {

void listWidgets(QTextStream &out, QDesignerFormWindowInterface *form, QWidget *widget, int depth)
{
    if (form->isManaged(widget)) {
        const QString stored = qdesigner_internal::WidgetFactory::classNameOf(form->core(), widget);
        out << QString(depth * 2, QLatin1Char(' ')) << widget->objectName() << ": " << stored;
        if (stored != QLatin1String(widget->metaObject()->className()))
            out << " (made as " << widget->metaObject()->className() << ")";
        out << '\n';
        ++depth;
    }
    for (QObject *child : widget->children()) {
        if (auto *childWidget = qobject_cast<QWidget *>(child))
            listWidgets(out, form, childWidget, depth);
    }
}

// A tool asks nobody: what the editor would ask or tell is reported on
// stderr and answered "No" where that is an answer, so that the check goes on
// as far as it can.
void reportMessageBoxes()
{
    MessageBoxHook::setHandler([](const MessageBoxHook::Request &request) {
        const QString text = QTextDocumentFragment::fromHtml(request.text).toPlainText().simplified();
        QTextStream(stderr) << request.title << ": " << text << '\n';
        return request.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : MessageBoxHook::unattendedAnswer(request);
    });
}

// The screen at the size its form gives it: a form window that is not shown
// keeps its main container at the window's size.
QPixmap screenPicture(QDesignerFormWindowInterface *form)
{
    form->resize(form->mainContainer()->property("geometry").toRect().size());
    return KFormWindowExtras::of(form)->takeScreenPicture();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    QString picturePath;
    const int pictureOption = args.indexOf(QStringLiteral("--picture"));
    if (pictureOption > 0 && pictureOption + 1 < args.size()) {
        picturePath = args.at(pictureOption + 1);
        args.erase(args.begin() + pictureOption, args.begin() + pictureOption + 2);
    }
    if (args.size() < 2 || args.size() > 3 || args.contains(QStringLiteral("--picture"))) {
        err << "usage: hmi_designer_formcheck [--picture PNG] IN.ui [OUT.ui]\n";
        return 2;
    }
    QFile input(args.at(1));
    if (!input.open(QIODevice::ReadOnly)) {
        err << "cannot read " << args.at(1) << ": " << input.errorString() << '\n';
        return 1;
    }

    // A check keeps nothing: the editor core's settings live in a folder
    // that goes with the run. Qt's plug-in manager stores its list through
    // a user settings file of its own, which goes there too.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings settings(settingsDir.filePath(QStringLiteral("editor.ini")), QSettings::IniFormat);
    QDesignerFormEditorInterface *core = QDesignerComponents::createFormEditor(nullptr);
    KDesignerSetup::install(core, settings);
    new KDesignerIntegration(core, core);
    reportMessageBoxes();
    QDesignerFormWindowInterface *form = core->formWindowManager()->createFormWindow(nullptr);
    // Resource files are named relative to the form.
    form->setFileName(QFileInfo(args.at(1)).absoluteFilePath());
    QString errorMessage;
    if (!KFormWindowExtras::of(form)->setContents(input, &errorMessage)) {
        err << "cannot open the form: " << errorMessage << '\n';
        return 1;
    }
    listWidgets(out, form, form->mainContainer(), 0);

    int status = 0;
    if (!picturePath.isEmpty() && !screenPicture(form).save(picturePath, "PNG")) {
        err << "cannot write " << picturePath << '\n';
        status = 1;
    }
    if (args.size() == 3) {
        // The whole text first, then the file replaced in one step: a failed
        // write leaves OUT as it was, and OUT may be IN.
        const QByteArray text = KFormWindowExtras::of(form)->contents().toUtf8();
        QSaveFile output(args.at(2));
        if (!output.open(QIODevice::WriteOnly) || output.write(text) != text.size() || !output.commit()) {
            err << "cannot write " << args.at(2) << ": " << output.errorString() << '\n';
            status = 1;
        }
    }
    delete form;
    delete core;
    return status;
}
