// Frames a peer sends the editor's resource server, cut and carried out as
// one connection's handler does. Input: a choice byte for the size of the
// arrivals, then the bytes as they come over the connection.
#include "apppaths.h"
#include "commandrunner.h"
#include "fuzzinput.h"
#include "kconnectedproperties.h"
#include "kresource.h"
#include "kresourcecommands.h"
#include "kresourceframe.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

struct Server
{
    Server()
    {
        AppPaths::setApplicationDir(folder.path());
        store = KResource::getInstance();
    }

    QTemporaryDir folder;
    // Projects are never opened for real.
    RecordingCommandRunner runner;
    KResource *store = nullptr;
    KConnectedProperties properties;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static Server server;
    FuzzInput input(data, size);
    const int arrival = 1 + input.takeByte() % 64;
    const QByteArray bytes = input.rest();

    auto commands = std::make_unique<KResourceCommands>(server.store, &server.properties, QStringLiteral("designer"));
    KResourceFrame::Reader reader;
    for (int at = 0; at < bytes.size() && !reader.isBroken(); at += arrival) {
        reader.append(bytes.mid(at, arrival));
        KResourceFrame::Frame request;
        while (reader.takeFrame(request)) {
            if (request.payload.size() > KResourceFrame::MaxPayload)
                __builtin_trap();
            const KResourceCommands::Outcome outcome = commands->execute(request);
            if (outcome.replies && outcome.reply.code != KResourceFrame::cmdResult
                && outcome.reply.code != KResourceFrame::cmdExecuteError)
                __builtin_trap();
        }
    }
    // The connection ends: what it set on the application object goes.
    const QList<QByteArray> connected = commands->connectedProperties();
    commands.reset();
    for (const QByteArray &name : connected) {
        if (QCoreApplication::instance()->property(name.constData()).isValid())
            __builtin_trap();
    }
    server.runner.clear();
    return 0;
}
