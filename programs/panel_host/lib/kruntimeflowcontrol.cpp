#include "kruntimeflowcontrol.h"

#include "apppaths.h"
#include "hostactionreceiver.h"
#include "hostoptions.h"
#include "loglinedevice.h"
#include "paneldisplay.h"
#include "panelhost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The application folder of the project `text` names, or the one in use.
QString applicationFolder(const QString &text)
{
    const QFileInfo folder(text);
    if (!text.isEmpty() && folder.isDir()) {
        const QDir dir(folder.absoluteFilePath());
        if (dir.exists(QStringLiteral("compile")))
            return dir.absolutePath();
        if (folder.fileName() == QLatin1String("compile"))
            return QFileInfo(dir.absolutePath()).absolutePath();
    }
    return AppPaths::applicationDir();
}

} // namespace

KRuntimeFlowControl::KRuntimeFlowControl(QObject *parent)
    : QObject(parent)
    , m_log(std::make_unique<LogLineDevice>())
    , m_logStream(m_log.get())
{
}

KRuntimeFlowControl::~KRuntimeFlowControl()
{
    if (m_host)
        m_host->shutDown();
    m_host.reset();
    m_logStream.flush();
    if (!m_previousAppDir.isEmpty())
        AppPaths::setApplicationDir(m_previousAppDir);
}

bool KRuntimeFlowControl::init(const QString &projectText, QWidget *container)
{
    if (m_host)
        return false;
    HostOptions options;
    options.projectDir = applicationFolder(projectText);
    // Drivers, dictionaries and the compiled project all come from there,
    // while this project runs.
    if (options.projectDir != AppPaths::applicationDir()) {
        m_previousAppDir = AppPaths::applicationDir();
        AppPaths::setApplicationDir(options.projectDir);
    }
    options.pc = true;
    options.gui = true;
    // The shell's diagnostics and the runtime's go to Qt's own output, as a
    // PC runtime's do: the host does not quieten them.
    options.verbose = true;
    options.container = container;
    // The shell says whether its links are simulated.
    options.simulate = QCoreApplication::instance()->property("offline_simulation").toBool();
    m_host = std::make_unique<PanelHost>(options, m_logStream, m_logStream);
    m_loaded = m_host->start();
    if (!m_loaded)
        m_host->shutDown();
    return m_loaded;
}

ScreenController *KRuntimeFlowControl::screenController() const
{
    return m_loaded && m_host->display() ? m_host->display()->screenController() : nullptr;
}

HostActionReceiver *KRuntimeFlowControl::kactionReceiver() const
{
    return m_loaded && m_host->display() ? m_host->display()->actionReceiver() : nullptr;
}

CommunicatorInterface *KRuntimeFlowControl::getCommunicatorInterface(int linkId) const
{
    return m_loaded ? m_host->link(linkId) : nullptr;
}

QObject *KRuntimeFlowControl::screenControllerQObject() const
{
    return screenController();
}

QStringList KRuntimeFlowControl::serviceRecords() const
{
    return m_host ? m_host->serviceRecords() : QStringList();
}
