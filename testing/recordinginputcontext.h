#ifndef RECORDINGINPUTCONTEXT_H
#define RECORDINGINPUTCONTEXT_H

#include "applicationinputcontext.h"

#include <QEvent>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QVariant>

// Stands in for the on-screen keyboard's input context while it lives: it
// is the registered context and keeps every keyboard request it is handed,
// without opening anything.
class RecordingInputContext : public ApplicationInputContext
{
public:
    struct Request
    {
        QEvent::Type type;
        QMap<QString, QVariant> info;
        QPointer<QObject> sender;
    };

    RecordingInputContext();

    void setFocusWidget(QWidget *widget) override;
    bool filterEvent(const QEvent *event) override;

    QList<Request> requests() const { return m_requests; }
    // True once a request dropped the focus widget.
    bool focusDropped() const { return m_focusDropped; }

private:
    QList<Request> m_requests;
    bool m_focusDropped = false;
};

#endif // RECORDINGINPUTCONTEXT_H
