#ifndef KRUNTIMEFLOWCONTROL_H
#define KRUNTIMEFLOWCONTROL_H

#include <QObject>
#include <QString>
#include <QTextStream>

#include <memory>

class CommunicatorInterface;
class HostActionReceiver;
class LogLineDevice;
class PanelHost;
class QWidget;
class ScreenController;

// The screen flow the simulator shell drives: brings a compiled project up
// as the PC runtime, with the panel host's bring-up at its defaults, and
// shows its screens, popups and global widgets in the container it is
// given. What the host would print goes to the log. Deleting it stops
// every service and closes every link. GUI thread only.
class KRuntimeFlowControl : public QObject
{
    Q_OBJECT

public:
    explicit KRuntimeFlowControl(QObject *parent = nullptr);
    ~KRuntimeFlowControl() override;

    // `projectText` is a folder holding a compiled project (its compile/
    // folder, or the application folder above it); any other text means the
    // application folder's compile/. False when the project cannot run,
    // with the reason in the log. Only once per flow control.
    bool init(const QString &projectText, QWidget *container);
    bool isLoaded() const { return m_loaded; }

    // Null until a project is loaded.
    ScreenController *screenController() const;
    // Takes the controls' security questions and their actions (slot
    // kActionSlot(KACTION_PACKDATA)), routed before the emit returns.
    HostActionReceiver *kactionReceiver() const;
    CommunicatorInterface *getCommunicatorInterface(int linkId) const;
    // For the input context, which knows the flow control as a QObject.
    Q_INVOKABLE QObject *screenControllerQObject() const;

    // What the service table did, in order (see PanelHost).
    QStringList serviceRecords() const;

private:
    std::unique_ptr<LogLineDevice> m_log;
    QTextStream m_logStream;
    std::unique_ptr<PanelHost> m_host;
    bool m_loaded = false;
    // The application folder before a project from elsewhere was loaded.
    QString m_previousAppDir;
};

#endif // KRUNTIMEFLOWCONTROL_H
