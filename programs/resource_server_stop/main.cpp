// Asks the editor's resource server on this machine to shut down, and ends
// about a second later with the event loop's result: -1 when no server
// could be reached, 1 when there is no display to start on.
#include "kapplication.h"
#include "khost.h"
#include "kresourceclient.h"
#include "messageboxhook.h"

#include <QTimer>
#include <QtDebug>

#include <cstdio>

namespace {

// On a platform without a screen no one can answer a box: it is logged.
void logBoxesWithoutScreen(const QString &platform)
{
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        return;
    MessageBoxHook::setHandler([](const MessageBoxHook::Request &request) {
        std::fprintf(stderr, "resource_server_stop: %s: %s\n", qPrintable(request.title), qPrintable(request.text));
        return MessageBoxHook::unattendedAnswer(request);
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (!KHost::hasDisplay()) {
        std::fprintf(stderr, "resource_server_stop: no display to start on (set DISPLAY, or "
                             "QT_QPA_PLATFORM=offscreen)\n");
        return 1;
    }
    KApplication app(argc, argv);
    logBoxesWithoutScreen(KApplication::platformName());
    KResourceClient *client = KResourceClient::getInstance();
    if (!client->connect(QString()))
        qDebug() << "connect server Error";
    client->shutdownServer();
    QTimer::singleShot(1000, &app, &QCoreApplication::quit);
    return app.exec();
}
