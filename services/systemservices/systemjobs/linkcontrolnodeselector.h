#ifndef LINKCONTROLNODESELECTOR_H
#define LINKCONTROLNODESELECTOR_H

#include "systemjobitem.h"

#include <QCoreApplication>
#include <QPointer>

class CommunicatorController;

// Selects nodes through link control. A link that is already on the node
// is left alone, so that a value delivered again (each screen change
// delivers every value anew) never drops its connection; a link that does
// not exist, or a node that is not in its IP/port list, is refused with
// the reason, and the link stays where it is.
class LinkControlNodeSelector : public NodeIndexSelector
{
    Q_DECLARE_TR_FUNCTIONS(LinkControlNodeSelector)

public:
    explicit LinkControlNodeSelector(CommunicatorController *controller = nullptr);

    void setController(CommunicatorController *controller);

    bool selectNode(int linkId, int index, QString *reason) override;

private:
    QPointer<CommunicatorController> m_controller;
};

#endif // LINKCONTROLNODESELECTOR_H
