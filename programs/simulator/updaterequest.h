#ifndef UPDATEREQUEST_H
#define UPDATEREQUEST_H

#include "clock.h"

#include <QMessageBox>
#include <QObject>

#include <memory>

// A firmware or project update asked for by the runtime (events 1000 and
// 1001 posted to the application): the screen saver goes off, the operator
// confirms in a prompt that says No by itself after 10 s, and on Yes a
// request that names a local update path (the application property
// "LocalUpdatePath") tells the local updater where it lies. Handled() tells
// whether the application is to exit. Without a system tag manager (no
// project runs) a request is ignored; so is one while the prompt is open.
// GUI thread only.
class UpdateRequest : public QObject
{
    Q_OBJECT

public:
    static constexpr int UpdateEvent = 1000;
    static constexpr int LocalUpdateEvent = 1001;
    static constexpr int PromptTimeoutMs = 10000;

    explicit UpdateRequest(QObject *parent = nullptr);
    ~UpdateRequest() override;

    static bool isUpdateEvent(int type) { return type == UpdateEvent || type == LocalUpdateEvent; }

    // True when the update goes ahead and the application is to exit.
    bool handle(int type);

    // The confirmation box, never shown but by handle().
    QMessageBox *prompt() const { return m_prompt.get(); }

private:
    bool confirmed();
    void centrePrompt();

    std::unique_ptr<QMessageBox> m_prompt;
    ClockTimer m_promptTimer;
};

#endif // UPDATEREQUEST_H
