/*
 * Carries a keyboard request's input information and its asker, and recognises such a request
 * among plain events.
 */
#include "kinputpanelevent.h"

KInputPanelEvent::KInputPanelEvent(QEvent::Type type)
    : QEvent(type)
{
}

KInputPanelEvent::~KInputPanelEvent() = default;

void KInputPanelEvent::setInputInfo(const QMap<QString, QVariant> &info, QObject *sender)
{
    m_inputInfo = info;
    m_sender = sender;
}

const KInputPanelEvent *KInputPanelEvent::asRequest(const QEvent *event)
{
    if (!event || (event->type() != TextRequest && event->type() != TagRequest))
        return nullptr;
    // A plain QEvent can bear the same type number, so the class is checked too.
    return dynamic_cast<const KInputPanelEvent *>(event);
}
