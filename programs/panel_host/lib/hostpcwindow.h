#ifndef HOSTPCWINDOW_H
#define HOSTPCWINDOW_H

#include "debuginformationdialog.h"
#include "hostoptions.h"

#include <QObject>
#include <QPointer>
#include <QSize>

class CommunicatorController;
class KStatusBar;
class QWidget;

// What the PC runtime adds to the panel's window: the status bar along one
// edge of the panel, above the screens and below the message center, whose
// lamps watch the first link on their port (COMn the serial port n, ETH
// Ethernet) and whose "R" button opens the debug information dialog; and,
// when asked, the usage meter under the window. GUI thread only.
class HostPcWindow : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~HostPcWindow() override;

    // `window` shows the panel of `panelSize`; the links are not owned.
    void start(const HostOptions &options, QWidget *window, QSize panelSize, CommunicatorController *links);
    // Before the links go: the lamps stop watching them.
    void shutDown();

    // The dialog the "R" button opened last; null while none is open.
    DebugInformationDialog *debugDialog() const { return m_debugDialog; }

signals:
    void message(const QString &text);

private:
    void startStatusBar(const StatusBarOptions &options, QSize panelSize);
    void giveLampsTheirLinks(KStatusBar *bar);
    void keepAboveTheScreens();
    void openDebugInformation();

    QPointer<QWidget> m_window;
    CommunicatorController *m_links = nullptr;
    QPointer<DebugInformationDialog> m_debugDialog;
    bool m_perform = false;
};

#endif // HOSTPCWINDOW_H
