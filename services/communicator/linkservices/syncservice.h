#ifndef SYNCSERVICE_H
#define SYNCSERVICE_H

#include "syncservicethread.h"

#include <QObject>
#include <QPair>
#include <QPointer>

class AbstractSystemVariable;

// Copies power readings between two links while certain screens show, in
// a thread of its own. It serves one kind of project: one whose tag 1611
// is named "KWH_P1". Screens 49 to 52 show the kW and kWh of a fixed
// circuit, screen 53 those of the circuit the operator pressed in a table;
// the service copies them from the link of tag 87 into tags 1615 (kW) and
// 1616 (kWh). In any other project a screen change only empties the pairs.
class SyncService : public QObject
{
    Q_OBJECT

public:
    explicit SyncService(QObject *parent = nullptr);
    ~SyncService() override;

    // Where the copy loop finds the link controller (the service registry's);
    // without one the loop ends at once.
    void setControllerSource(const SyncServiceThread::ControllerSource &source);
    // Holds the pressed circuit; not owned.
    void setSystemVariable(AbstractSystemVariable *variables);

    void setSourceLinkID(int linkId);
    void setDestnationLinkID(int linkId);
    void setSourceCommand(int pair, const CommunicatorCommand &command);
    void setDestinationCommand(int pair, const CommunicatorCommand &command);
    void clear();
    void startSession();
    void endSession();
    bool isSessionStart() const;

    // The kW and the kWh source command of the pressed circuit; two default
    // commands when tag 572's address does not carry its prefix.
    QPair<CommunicatorCommand, CommunicatorCommand> circuitKWAndKWH();
    // Chooses the pairs of the screen and starts or ends the session.
    void setCurrentScreenID(int screen);

private:
    int pressedCircuit() const;

    SyncServiceThread m_thread;
    QPointer<AbstractSystemVariable> m_variables;
};

#endif // SYNCSERVICE_H
