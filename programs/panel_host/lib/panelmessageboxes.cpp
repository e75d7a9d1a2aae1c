#include "panelmessageboxes.h"

#include <QTextStream>

PanelMessageBoxes::PanelMessageBoxes(QTextStream &err, std::function<void()> beforeWaiting)
    : m_err(err)
    , m_beforeWaiting(std::move(beforeWaiting))
    , m_previous(MessageBoxHook::setHandler([this](const MessageBoxHook::Request &request) { return show(request); }))
{
}

PanelMessageBoxes::~PanelMessageBoxes()
{
    MessageBoxHook::setHandler(m_previous);
}

QMessageBox::StandardButton PanelMessageBoxes::show(const MessageBoxHook::Request &request)
{
    m_err << "hmi_panel_host: " << request.title << ": " << request.text << '\n';
    m_err.flush();
    if (!m_window)
        return MessageBoxHook::unattendedAnswer(request);
    MessageBoxHook::Request onPanel = request;
    if (!onPanel.parent)
        onPanel.parent = m_window;
    if (m_beforeWaiting)
        m_beforeWaiting();
    return m_previous ? m_previous(onPanel) : MessageBoxHook::showDefault(onPanel);
}
