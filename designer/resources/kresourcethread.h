#ifndef KRESOURCETHREAD_H
#define KRESOURCETHREAD_H

#include "kresourcecommands.h"
#include "kresourceframe.h"

#include <QObject>

#include <memory>

class KConnectedProperties;
class QTcpSocket;

// Serves one connection to the resource server: cuts frames from what
// arrives, has them carried out and writes the replies. Not a thread: it
// runs from the server's event loop. A peer owned by another user, or one
// that announces a frame longer than any the server takes, is dropped.
class KResourceThread : public QObject
{
    Q_OBJECT

public:
    KResourceThread(qintptr socketDescriptor, KConnectedProperties *properties, const QString &designerProgram,
                    QObject *parent);
    ~KResourceThread() override;

protected slots:
    void slotDisconnected();
    void slotReadInput();

private:
    bool peerIsOurUser() const;
    // False when carrying it out threw; `outcome` then holds the refusal.
    bool executeGuarded(const KResourceFrame::Frame &request, KResourceCommands::Outcome &outcome);
    bool send(const KResourceFrame::Frame &reply);
    void drop();

    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<KResourceCommands> m_commands;
    KResourceFrame::Reader m_reader;
    bool m_dropped = false;
};

#endif // KRESOURCETHREAD_H
