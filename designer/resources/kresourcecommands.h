#ifndef KRESOURCECOMMANDS_H
#define KRESOURCECOMMANDS_H

#include "kresourceframe.h"

#include <QList>
#include <QString>

class KConnectedProperties;
class KResource;

// Carries out the commands of one connection to the resource server and
// says what to answer. Keeps the names of the connected properties this
// connection set, and removes them when it ends.
class KResourceCommands
{
public:
    static const QString ServerVersion;

    struct Outcome
    {
        bool replies = false;
        KResourceFrame::Frame reply;
        // The client asked the server to stop.
        bool shutdown = false;
    };

    // `designerProgram` is what opens a project; empty: nothing does.
    KResourceCommands(KResource *store, KConnectedProperties *properties, const QString &designerProgram);
    ~KResourceCommands();

    KResourceCommands(const KResourceCommands &) = delete;
    KResourceCommands &operator=(const KResourceCommands &) = delete;

    Outcome execute(const KResourceFrame::Frame &request);

    QList<QByteArray> connectedProperties() const { return m_connectedProperties; }

private:
    Outcome setConnectProperty(const QString &name, const QString &value);
    void openProject(QString path) const;

    KResource *m_store;
    KConnectedProperties *m_properties;
    QString m_designerProgram;
    QList<QByteArray> m_connectedProperties;
};

#endif // KRESOURCECOMMANDS_H
