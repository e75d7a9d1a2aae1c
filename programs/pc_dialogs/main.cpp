// hmi_pc_dialogs: shows a dialog or widget of the PC runtime, as the PC
// runtime would show it.
//
//   hmi_pc_dialogs access-groups --project DIR [--select A,B] [--screenshot FILE]
//   hmi_pc_dialogs browse-file [--root DIR] [--screenshot FILE]
//   hmi_pc_dialogs hex-view FILE [--screenshot FILE]
//
// access-groups pops up the list of the project's security groups with the
// --select groups ticked and prints the ticked groups, comma-separated, when
// it closes (a click outside closes it). browse-file browses the files below
// DIR (default the whole file system); the file loaded goes into the file
// segment, and when the dialog closes the segment's size and sum are
// printed ("size N", "sum S"). hex-view shows FILE in the hex viewer. With
// --screenshot the dialog is saved as PNG once it is shown and closed. Bad
// arguments, a project that cannot be opened or a file that cannot be read
// end with a message and exit status 2.

#include "browsefile.h"
#include "hexviewer.h"
#include "kaccessgrouppopup.h"

#include <QApplication>
#include <QSharedMemory>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>
#include <QTimer>

#include <cstring>

namespace {

// The key the project's services find it by, and its database connection.
const char projectKey[] = "1";

int fail(const QString &message)
{
    QTextStream(stderr) << "hmi_pc_dialogs: " << message << '\n';
    return 2;
}

bool openProject(const QString &folder, QString *error)
{
    const QString database = QDir(folder).filePath(QStringLiteral("compile/database/database"));
    if (!QFileInfo(database).isFile()) {
        *error = QStringLiteral("no compiled project in %1 (%2 is missing)").arg(folder, database);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(projectKey));
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        *error = QStringLiteral("cannot open %1: %2").arg(database, db.lastError().text());
        return false;
    }
    qApp->setProperty("currentProject", QVariant::fromValue(QString::fromLatin1(projectKey).toULongLong()));
    return true;
}

// With a file name, saves `dialog` once shown and closes it.
void shootWhenShown(QWidget *dialog, const QString &file, int &status)
{
    if (file.isEmpty())
        return;
    QTimer::singleShot(300, dialog, [dialog, file, &status] {
        if (!dialog->grab().save(file, "PNG")) {
            QTextStream(stderr) << "hmi_pc_dialogs: cannot write " << file << '\n';
            status = 1;
        }
        dialog->close();
    });
}

int browseFile(const QString &root, const QString &screenshot)
{
    if (!root.isEmpty() && !QFileInfo(root).isDir())
        return fail(QStringLiteral("no folder %1").arg(root));
    auto *dialog = new BrowseFile(nullptr, root);
    // The segment outlives the dialog while this program reads it.
    QSharedMemory segment(QLatin1String(FileSegment::DefaultKey));
    segment.attach(QSharedMemory::ReadOnly);
    int status = 0;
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a dialog of the PC runtime on a compiled project."));
    parser.addPositionalArgument(QStringLiteral("dialog"), QStringLiteral("access-groups, browse-file or hex-view"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file hex-view shows."), QStringLiteral("[FILE]"));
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
    parser.addOptions({help, project, select, screenshot, root});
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
        return browseFile(parser.value(root), parser.value(screenshot));
    if (dialog != QLatin1String("access-groups") || dialogs.size() != 1)
        return fail(QStringLiteral("name one dialog: access-groups, browse-file or hex-view FILE"));
    if (!parser.isSet(project))
        return fail(QStringLiteral("--project DIR is needed"));
    QString error;
    if (!openProject(parser.value(project), &error))
        return fail(error);
    return showAccessGroups(parser, select, screenshot);
}
