#include "linkcontrolnodeselector.h"

#include "abstractdeviceinterface.h"
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "devicesetting.h"

LinkControlNodeSelector::LinkControlNodeSelector(CommunicatorController *controller)
    : m_controller(controller)
{
}

void LinkControlNodeSelector::setController(CommunicatorController *controller)
{
    m_controller = controller;
}

bool LinkControlNodeSelector::selectNode(int linkId, int index, QString *reason)
{
    CommunicatorInterface *link = m_controller ? m_controller->getCommunicatorInterface(linkId) : nullptr;
    if (!link) {
        *reason = tr("Link %1 does not exist: node %2 not selected").arg(linkId).arg(index);
        return false;
    }
    AbstractDeviceInterface *channel = link->getCommunicationInterface();
    const DeviceSetting *setting = channel ? channel->getDeviceSetting() : nullptr;
    const int nodes = setting ? setting->socketList().size() : 0;
    if (index < 0 || index >= nodes) {
        *reason = tr("%1 has no node %2 (it has %3): it stays on node %4")
                      .arg(link->getLinkName())
                      .arg(index)
                      .arg(nodes)
                      .arg(setting ? setting->currentIPIndex() : 0);
        return false;
    }
    if (setting->currentIPIndex() != index)
        m_controller->sockedNodeIndexing(linkId, index);
    return true;
}
