// Runs the editor's resource server for an application folder, as the
// editor does, until a client shuts it down:
//   hmi_resource_server [--app-dir DIR] [--designer PROGRAM]
// Exit code 0 after a shutdown and when another resource server already
// serves the port; 1 when the folder is missing, another program holds the
// port or listening fails.
#include "apppaths.h"
#include "kresource.h"
#include "kresourceendpoint.h"
#include "kresourceserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves the editor's resource store on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption appDir(QStringLiteral("app-dir"),
                                    QStringLiteral("The application folder whose store is served."),
                                    QStringLiteral("dir"));
    const QCommandLineOption designer(QStringLiteral("designer"),
                                      QStringLiteral("The program that opens a project a client names (none by default)."),
                                      QStringLiteral("program"));
    parser.addOption(appDir);
    parser.addOption(designer);
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.isSet(appDir)) {
        if (!QFileInfo(parser.value(appDir)).isDir()) {
            err << "hmi_resource_server: no such folder: " << parser.value(appDir) << Qt::endl;
            return 1;
        }
        AppPaths::setApplicationDir(parser.value(appDir));
    }
    KResourceServer server;
    server.setDesignerProgram(parser.value(designer));
    switch (server.startResult()) {
    case KResourceServer::Start::Listening:
        out << "hmi_resource_server: serving " << AppPaths::filePath(KResource::FileName) << " on 127.0.0.1:"
            << server.serverPort() << Qt::endl;
        return app.exec();
    case KResourceServer::Start::AnotherServerRunning:
        out << "hmi_resource_server: another server running on 127.0.0.1:" << KResourceEndpoint::port() << Qt::endl;
        return 0;
    case KResourceServer::Start::PortTaken:
        err << "hmi_resource_server: port " << KResourceEndpoint::port() << " is taken by another program"
            << Qt::endl;
        return 1;
    case KResourceServer::Start::ListenFailed:
        err << "hmi_resource_server: cannot listen on 127.0.0.1:" << KResourceEndpoint::port() << ": "
            << server.errorString() << Qt::endl;
        return 1;
    }
    return 1;
}
