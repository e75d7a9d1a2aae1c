#ifndef RECORDINGINPUTCONTEXT_H
#define RECORDINGINPUTCONTEXT_H

#include "applicationinputcontext.h"
#include "kinputpanelevent.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QVariant>

// Stands in for the on-screen keyboard's input context while it lives: it
// is the registered context and keeps every keyboard request it is handed.
class RecordingInputContext : public ApplicationInputContext
{
public:
    struct Request
    {
        QEvent::Type type;
        QMap<QString, QVariant> info;
        QPointer<QObject> sender;
    };

    RecordingInputContext() { setApplication(this); }

    void setFocusWidget(QWidget *widget) override
    {
        m_focusWidget = widget;
        ++m_focusResets;
    }
    bool filterEvent(const QEvent *event) override
    {
        const KInputPanelEvent *request = KInputPanelEvent::asRequest(event);
        if (!request)
            return false;
        m_requests.append({request->type(), request->getInputInfo(), request->sender()});
        return true;
    }

    QList<Request> requests() const { return m_requests; }
    int focusResets() const { return m_focusResets; }
    QWidget *focusWidget() const { return m_focusWidget; }

private:
    QList<Request> m_requests;
    QWidget *m_focusWidget = nullptr;
    int m_focusResets = 0;
};

#endif // RECORDINGINPUTCONTEXT_H
