// hmi_pc_dialogs: shows a dialog or widget of the PC runtime on a compiled
// project, as the PC runtime would show it.
//
//   hmi_pc_dialogs access-groups --project DIR [--select A,B] [--screenshot FILE]
//
// access-groups pops up the list of the project's security groups with the
// --select groups ticked and prints the ticked groups, comma-separated, when
// it closes (a click outside closes it). With --screenshot the pop-up is
// saved as PNG once it is shown and closed. Bad arguments or a project that
// cannot be opened end with a message and exit status 2.

#include "kaccessgrouppopup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>
#include <QTimer>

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
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(300, popup, [popup, file, &status] {
            if (!popup->grab().save(file, "PNG")) {
                QTextStream(stderr) << "hmi_pc_dialogs: cannot write " << file << '\n';
                status = 1;
            }
            popup->close();
        });
    }
    qApp->exec();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a dialog of the PC runtime on a compiled project."));
    parser.addPositionalArgument(QStringLiteral("dialog"), QStringLiteral("access-groups"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption project(QStringLiteral("project"), QStringLiteral("The compiled project's folder."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption select(QStringLiteral("select"), QStringLiteral("The groups ticked at first."),
                                    QStringLiteral("A,B"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the dialog as PNG once shown, and end."),
                                        QStringLiteral("FILE"));
    parser.addOptions({help, project, select, screenshot});
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    const QStringList dialogs = parser.positionalArguments();
    if (dialogs.size() != 1 || dialogs.first() != QLatin1String("access-groups"))
        return fail(QStringLiteral("name one dialog: access-groups"));
    if (!parser.isSet(project))
        return fail(QStringLiteral("--project DIR is needed"));
    QString error;
    if (!openProject(parser.value(project), &error))
        return fail(error);
    return showAccessGroups(parser, select, screenshot);
}
