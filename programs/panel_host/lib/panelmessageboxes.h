#ifndef PANELMESSAGEBOXES_H
#define PANELMESSAGEBOXES_H

#include "messageboxhook.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QTextStream;

// The host's message boxes while it lives: every box is logged on `err`;
// with a window the operator also sees it there, over the panel when the
// asker named no parent, and `beforeWaiting` is called first. A handler
// installed before (a test's recorder) shows it in the panel's place; the
// handler is put back at the end.
class PanelMessageBoxes
{
public:
    explicit PanelMessageBoxes(QTextStream &err, std::function<void()> beforeWaiting = {});
    ~PanelMessageBoxes();

    PanelMessageBoxes(const PanelMessageBoxes &) = delete;
    PanelMessageBoxes &operator=(const PanelMessageBoxes &) = delete;

    // From now on boxes show over `window`; null logs them only.
    void showOn(QWidget *window) { m_window = window; }

private:
    QMessageBox::StandardButton show(const MessageBoxHook::Request &request);

    QTextStream &m_err;
    QPointer<QWidget> m_window;
    std::function<void()> m_beforeWaiting;
    MessageBoxHook::Handler m_previous;
};

#endif // PANELMESSAGEBOXES_H
