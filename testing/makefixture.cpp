// hmi_make_fixture DESCRIPTION.json OUTDIR [-D NAME=VALUE]... [--add MORE.json]... [--print]
//                  [--package FILE.wxn [--package-type TYPE] [--package-version N] [--package-model NAME]]
//
// Writes the compiled project of a fixture description into OUTDIR (an
// application folder), with what further descriptions add to it; with
// --print, lists its links, nodes and tags as the runtime will read them back;
// with --package, also packs the compiled project into one package file.
#include "fixturepackage.h"
#include "fixtureproject.h"
#include "kdatastream.h"
#include "systemvariablesettings.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <limits>

namespace {

// Takes the headings from the result itself, so the statement alone decides which columns appear.
// A failed query prints its error beside the title and the listing goes on with the next table.
void printTable(QTextStream &out, QSqlDatabase db, const QString &title, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        out << title << ": " << query.lastError().text() << '\n';
        return;
    }
    out << title << '\n';
    // Describes the columns even when there are no rows, so an empty table still gets its heading
    // line.
    const QSqlRecord record = query.record();
    QStringList head;
    for (int i = 0; i < record.count(); ++i)
        head << record.fieldName(i);
    out << "  " << head.join(QStringLiteral(" | ")) << '\n';
    while (query.next()) {
        QStringList cells;
        // NULL is spelled out because toString() would make it look like an empty text.
        for (int i = 0; i < record.count(); ++i)
            cells << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        out << "  " << cells.join(QStringLiteral(" | ")) << '\n';
    }
}

// Link addresses are read from the system settings file, apart from the database tables. When that
// file cannot be opened the section is left out without an error.
void printLinkAddresses(QTextStream &out, const QString &appDir)
{
    QFile file(FixtureProject::systemSettingsPath(appDir));
    if (!file.open(QIODevice::ReadOnly))
        return;
    KDataStream stream(&file, KDataStream::Read);
    SystemVariableSettings settings;
    stream >> settings;
    out << "Link addresses (system settings)\n";
    const auto links = settings.linkIPSetting();
    // Sorted so that the listing runs by link id whatever order the container gives its keys in.
    QList<int> ids = links.keys();
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        for (const auto &address : links.value(id))
            out << "  link " << id << ": " << address.first << ':' << address.second << '\n';
    }
}

bool printProject(const QString &appDir)
{
    QTextStream out(stdout);
    {
        // The inner block ends the life of this handle before removeDatabase(), which needs every
        // copy of the connection gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("print"));
        db.setDatabaseName(FixtureProject::projectDatabasePath(appDir));
        // Read-only also keeps SQLite from creating an empty database when the project has none;
        // open() fails instead.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            QTextStream(stderr) << db.lastError().text() << '\n';
            return false;
        }
        // Each statement orders by id, so listings of the same project can be compared line by
        // line.
        printTable(out, db, QStringLiteral("Links"),
                   QStringLiteral("SELECT LINKID, DISPLAYNAME, HMIPORT, DRIVER, PLC_MODEL, UPDATE_INTERVAL, ENABLED"
                                  " FROM LINK ORDER BY LINKID"));
        printTable(out, db, QStringLiteral("Nodes"),
                   QStringLiteral("SELECT NODEID, LINKID, STATIONID, TIMEOUT, RETRY, ISDEFAULT, IP, PORT, DISPLAYNAME"
                                  " FROM NODE ORDER BY NODEID"));
        printTable(out, db, QStringLiteral("Tags"),
                   QStringLiteral("SELECT id, name, connector_id, data_type, address, scale FROM custom_tag_table"
                                  " ORDER BY id"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("print"));
    printLinkAddresses(out, appDir);
    return true;
}

// "project", "firmware", "bios" or the type's number.
bool parsePackageType(const QString &text, KPackageHeader::PackageType *type)
{
    static const QMap<QString, KPackageHeader::PackageType> names = {
        {QStringLiteral("project"), KPackageHeader::ProjectPackage},
        {QStringLiteral("firmware"), KPackageHeader::FirmwarePackage},
        {QStringLiteral("bios"), KPackageHeader::BiosPackage},
    };
    // Names are tried before numbers. A number is taken even if no enumerator has it, so "7" gives
    // type 7, while "abc" returns false and leaves a value in *type that the caller must not use.
    if (names.contains(text)) {
        *type = names.value(text);
        return true;
    }
    bool ok = false;
    const int number = text.toInt(&ok);
    *type = KPackageHeader::PackageType(number);
    return ok;
}

// A decimal number that fits 32 bits, signed or not, since readers differ in
// how they take the version.
bool parsePackageVersion(const QString &text, int *version)
{
    bool ok = false;
    // Read as 64 bits so that a number too large for 32 is seen and refused, not cut down.
    const qint64 number = text.toLongLong(&ok);
    // Accepts -2147483648 to 4294967295. Both -1 and 4294967295 pass and end as the same 32 bits,
    // which `version` holds as -1.
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<quint32>::max())
        return false;
    *version = int(quint32(number));
    return true;
}

// Changes the type and version only when their options are given, so the defaults in Header stand
// otherwise. On false the message is already printed and the caller only has to exit.
bool packageHeaderFromOptions(const QCommandLineParser &parser, FixturePackage::Header *header)
{
    const QStringList headerOptions{QStringLiteral("package-type"), QStringLiteral("package-version"),
                                    QStringLiteral("package-model")};
    // A header option without --package would have no effect, so it is refused before anything is
    // built.
    const bool anyHeaderOption = std::any_of(headerOptions.begin(), headerOptions.end(),
                                             [&](const QString &option) { return parser.isSet(option); });
    if (anyHeaderOption && !parser.isSet(QStringLiteral("package"))) {
        QTextStream(stderr) << "hmi_make_fixture: the --package-... options go with --package\n";
        return false;
    }
    // The parser function runs only when the option is set; otherwise its empty value would be
    // rejected as no type.
    if (parser.isSet(QStringLiteral("package-type"))
        && !parsePackageType(parser.value(QStringLiteral("package-type")), &header->type)) {
        QTextStream(stderr) << "hmi_make_fixture: --package-type takes project, firmware, bios or a number\n";
        return false;
    }
    if (parser.isSet(QStringLiteral("package-version"))
        && !parsePackageVersion(parser.value(QStringLiteral("package-version")), &header->version)) {
        QTextStream(stderr) << "hmi_make_fixture: --package-version takes a 32-bit number\n";
        return false;
    }
    // Copied without a check whether it was given: the option has no default, so the model is then
    // empty.
    header->model = parser.value(QStringLiteral("package-model"));
    return true;
}

} // namespace

// Exits with 2 for mistakes on the command line, 1 when building, packing or listing fails, and 0
// otherwise. Errors go to stderr, so stdout carries only the listing.
int main(int argc, char **argv)
{
    // Controls are widgets even when only their compiled data is wanted.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Loads the platform plugin, so QT_QPA_PLATFORM has to be set before this line.
    QApplication app(argc, argv);
    // The libraries' debug lines would mix with the listing.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a compiled project from a fixture description."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("description"), QStringLiteral("The JSON description."));
    parser.addPositionalArgument(QStringLiteral("outdir"), QStringLiteral("The application folder to write."));
    parser.addOption({{QStringLiteral("D"), QStringLiteral("define")},
                      QStringLiteral("Replaces ${NAME} in the description by VALUE."), QStringLiteral("NAME=VALUE")});
    parser.addOption({QStringLiteral("add"),
                      QStringLiteral("Adds the links, nodes, tags, screens and settings of a further description."),
                      QStringLiteral("MORE.json")});
    parser.addOption({QStringLiteral("print"), QStringLiteral("Lists the links, nodes and tags written.")});
    parser.addOption({QStringLiteral("package"),
                      QStringLiteral("Also packs the compiled project into a package file (header, gzip of a tar"
                                     " of compile/)."),
                      QStringLiteral("FILE.wxn")});
    parser.addOption({QStringLiteral("package-type"),
                      QStringLiteral("The package's type: project (default), firmware, bios or a number."),
                      QStringLiteral("TYPE")});
    parser.addOption({QStringLiteral("package-version"),
                      QStringLiteral("The firmware version the package is built for (default 2001)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("package-model"),
                      QStringLiteral("The panel model the package is built for (up to 16 Latin-1 characters)."),
                      QStringLiteral("NAME")});
    // Ends the process itself for --help and for unknown options, so the code below sees only
    // options declared above.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    // showHelp() does not return, so at(0) and at(1) below are valid.
    if (positional.size() != 2)
        parser.showHelp(2);
    // Checked ahead of the build, so a mistyped package option leaves the output folder untouched.
    FixturePackage::Header packageHeader;
    if (!packageHeaderFromOptions(parser, &packageHeader))
        return 2;

    QMap<QString, QString> defines;
    for (const QString &define : parser.values(QStringLiteral("define"))) {
        // Splits at the first equals sign: "A=b=c" defines A as "b=c", and "A=" defines it as
        // empty. "A" (-1) and "=b" (0) are both refused for want of a name or a sign.
        const int equals = define.indexOf('=');
        if (equals <= 0) {
            QTextStream(stderr) << "malformed define \"" << define << "\": expected NAME=VALUE\n";
            return 2;
        }
        // A name defined twice keeps its last value.
        defines.insert(define.left(equals), define.mid(equals + 1));
    }

    QString error;
    // The main description comes first and the added ones follow in command-line order.
    const QStringList descriptions = QStringList{positional.at(0)} + parser.values(QStringLiteral("add"));
    QStringList notes;
    const bool built = FixtureProject::buildFromFiles(descriptions, positional.at(1), defines, &error, &notes);
    // Printed before the result is looked at, so notes from a failed build are shown ahead of its
    // error.
    for (const QString &note : qAsConst(notes))
        QTextStream(stderr) << "hmi_make_fixture: " << note << '\n';
    if (!built) {
        QTextStream(stderr) << "hmi_make_fixture: " << error << '\n';
        return 1;
    }
    // Packs what the build has just written to the output folder, so it must come after a
    // successful build.
    if (parser.isSet(QStringLiteral("package"))
        && !FixturePackage::write(positional.at(1), parser.value(QStringLiteral("package")), packageHeader, &error)) {
        QTextStream(stderr) << "hmi_make_fixture: " << error << '\n';
        return 1;
    }
    // Comes last and reads the files back from disk, so it lists what was really written.
    if (parser.isSet(QStringLiteral("print")) && !printProject(positional.at(1)))
        return 1;
    return 0;
}
