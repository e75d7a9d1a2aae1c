/*
 * Maps each request frame to a call on the store, on the connected properties or on the program
 * starter, and returns an Outcome that tells the caller whether to reply, with what, and whether
 * to stop. execute() decodes the whole payload before it acts, so one that does not decode changes
 * nothing. Sending the reply is left to the caller. The names of properties set along the way are
 * collected for the destructor to release.
 */
#include "kresourcecommands.h"

#include "commandrunner.h"
#include "kconnectedproperties.h"
#include "kresource.h"

#include <QFileInfo>
#include <QtDebug>

using namespace KResourceFrame;

const QString KResourceCommands::ServerVersion = QStringLiteral("Pirel Editor Server version 2.0.1");

namespace {

KResourceCommands::Outcome result(const QByteArray &payload)
{
    KResourceCommands::Outcome outcome;
    outcome.replies = true;
    outcome.reply = {cmdResult, payload};
    return outcome;
}

// The text travels under its own code; KResourceClient takes any code but cmdResult as a failed
// call and returns its empty result.
KResourceCommands::Outcome executeError(const QString &message)
{
    KResourceCommands::Outcome outcome;
    outcome.replies = true;
    outcome.reply = {cmdExecuteError, KResourceFrame::payload(message)};
    return outcome;
}

// A variant the data stream cannot write (one holding an object of the
// process) goes out as an invalid one, so that the reply stays readable.
QByteArray variantPayload(const QVariant &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepare(out);
    out << value;
    // When writing failed, the bytes made so far are dropped, as half a variant could not be read
    // back.
    return out.status() == QDataStream::Ok ? bytes : KResourceFrame::payload(QVariant());
}

} // namespace

KResourceCommands::KResourceCommands(KResource *store, KConnectedProperties *properties,
                                     const QString &designerProgram)
    : m_store(store)
    , m_properties(properties)
    , m_designerProgram(designerProgram)
{
}

KResourceCommands::~KResourceCommands()
{
    // The properties object is used here for the last time, so it must outlive this one.
    m_properties->release(m_connectedProperties);
}

KResourceCommands::Outcome KResourceCommands::execute(const Frame &request)
{
    // Declared ahead of the switch because a jump to a later case label may not pass their
    // initialisation.
    QString id;
    QString text;
    QVariant value;
    QByteArray data;
    const auto badRequest = [&request] {
        qDebug() << "bad request for command" << request.code;
        return executeError(QStringLiteral("Bad request for command %1").arg(request.code));
    };

    switch (request.code) {
    case cmdServerVersion:
        qDebug().noquote() << "cmdServerVersion";
        return result(payload(ServerVersion));
    case cmdShutdown: {
        Outcome outcome;
        // No reply is set, which matches the client: shutdownServer() does not wait for one.
        outcome.shutdown = true;
        return outcome;
    }
    case cmdEcho:
        if (!read(request.payload, text))
            return badRequest();
        qDebug().noquote() << "cmdEcho" << text;
        return result(payload(text));
    case cmdGetStringValue:
        if (!read(request.payload, id))
            return badRequest();
        value = m_store->getValue(id);
        qDebug().noquote() << "cmdGetStringValue" << id << value.toString();
        return result(variantPayload(value));
    case cmdSetStringValue:
        if (!read(request.payload, id, value))
            return badRequest();
        // The store refuses only a null value with nothing to delete. That goes out as an error
        // frame, while the object commands below send the store's bool; KResourceClient returns
        // false either way.
        if (!m_store->setValue(id, value))
            return executeError(QStringLiteral("Set %1 value error").arg(id));
        return result(payload(true));
    case cmdGetObjectValue:
        if (!read(request.payload, id))
            return badRequest();
        data = m_store->getObjectData(id);
        qDebug().noquote() << "cmdGetObjectValue" << id << data.size() << data.toHex();
        // The bytes go out as they are; the length in the frame head is enough to delimit them.
        return result(data);
    case cmdSetObjectValue:
        if (!read(request.payload, id, data))
            return badRequest();
        return result(payload(m_store->setObjectData(id, data)));
    case cmdSetObjectKey:
        if (!read(request.payload, id, text))
            return badRequest();
        return result(payload(m_store->setObjectKey(id, text)));
    case cmdOpenWXR:
        if (!read(request.payload, text))
            return badRequest();
        openProject(text);
        // A default Outcome neither replies nor stops the server, and openWXR() in the client
        // waits for nothing.
        return {};
    case cmdSetConnectProperty:
        if (!read(request.payload, id, text))
            return badRequest();
        return setConnectProperty(id, text);
    case cmdGetConnectProperty: {
        if (!read(request.payload, id))
            return badRequest();
        // Reading and setting both map the name through propertyName(), so they meet at the same
        // key.
        value = m_properties->value(KConnectedProperties::propertyName(id));
        qDebug().noquote() << "cmdGetConnectProperty" << id << value.toString();
        return result(variantPayload(value));
    }
    // An unknown code, such as a stray cmdResult (3), is logged and gets no reply.
    default:
        qDebug() << "error command" << request.code;
        return {};
    }
}

KResourceCommands::Outcome KResourceCommands::setConnectProperty(const QString &name, const QString &value)
{
    const QByteArray property = KConnectedProperties::propertyName(name);
    // A refused name returns before the list is touched, so the destructor never asks to release a
    // property of the process itself.
    if (!m_properties->set(property, value)) {
        qDebug() << "cmdSetConnectProperty refused for the process's own property" << property;
        return result(payload(false));
    }
    // Each name is listed once, which is why a single removeOne() below is enough.
    if (!m_connectedProperties.contains(property))
        m_connectedProperties.append(property);
    // An empty value takes the name off the list again. Setting "a" to "1" and then "2" lists it
    // once, and setting it to "" leaves nothing to release. An empty name stays listed whatever
    // its value.
    if (!name.isEmpty() && value.isEmpty())
        m_connectedProperties.removeOne(property);
    return result(payload(true));
}

// The project path comes in double quotes. Only an existing file is handed
// on, by its absolute path, so that no text can pass for an option.
void KResourceCommands::openProject(QString path) const
{
    // A lone quote character both starts and ends with a quote; the size test leaves it as it is.
    // With its quotes, "ab" has 4 characters, and mid(1, 2) gives ab.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    // A relative path is resolved against this process's working directory, not the client's.
    // Folders fail isFile() and are not opened.
    const QFileInfo project(path);
    if (m_designerProgram.isEmpty() || !project.isFile()) {
        qDebug().noquote() << "cmdOpenWXR: nothing opens" << path;
        return;
    }
    CommandRunner::instance()->startDetached(m_designerProgram, {project.absoluteFilePath()});
}
