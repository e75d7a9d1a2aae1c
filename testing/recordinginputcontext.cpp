/*
 * Registers itself as the application's input context and logs keyboard requests; other events
 * pass on unfiltered.
 */
#include "recordinginputcontext.h"

#include "kinputpanelevent.h"

RecordingInputContext::RecordingInputContext()
{
    setApplication(this);
}

void RecordingInputContext::setFocusWidget(QWidget *widget)
{
    // Follows the latest call: a later non-null widget sets it back to false.
    m_focusDropped = widget == nullptr;
}

bool RecordingInputContext::filterEvent(const QEvent *event)
{
    const KInputPanelEvent *request = KInputPanelEvent::asRequest(event);
    if (!request)
        return false;
    m_requests.append({request->type(), request->getInputInfo(), request->sender()});
    return true;
}
