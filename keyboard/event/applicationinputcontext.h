#ifndef APPLICATIONINPUTCONTEXT_H
#define APPLICATIONINPUTCONTEXT_H

#include <QObject>

class QEvent;
class QWidget;

// The application's input context: the one object that opens on-screen
// keyboards. Qt 5 has no per-application input context object any more, so
// the keyboard registers itself here at start-up and askers find it through
// application().
class ApplicationInputContext : public QObject
{
    Q_OBJECT

public:
    explicit ApplicationInputContext(QObject *parent = nullptr);
    ~ApplicationInputContext() override;

    // The registered input context; null when no keyboard is installed.
    static ApplicationInputContext *application();
    // Registers `context` (null unregisters). A context unregisters itself
    // when it is destroyed.
    static void setApplication(ApplicationInputContext *context);

    // Drops the focus widget, so that an event request is not mixed with
    // the properties of whatever widget had the focus.
    virtual void setFocusWidget(QWidget *widget) = 0;
    // Serves a keyboard request (KInputPanelEvent); true when it was one.
    virtual bool filterEvent(const QEvent *event) = 0;
};

#endif // APPLICATIONINPUTCONTEXT_H
