#include "linkinformation.h"

#include "communicatorinterface.h"
#include "communicatorstatus.h"
#include "communicatorcommand.h"
#include "sublinkinformationview.h"
#include "systemvariable.h"
#include "tagsystem.h"

#include <QDebug>
#include <QTimer>

LinkInformation::LinkInformation()
    : m_view(SublinkInformationView::create())
    , m_refreshTimer(new QTimer(this))
{
    connect(m_refreshTimer, &QTimer::timeout, this, &LinkInformation::timerout);
}

LinkInformation::~LinkInformation()
{
    m_refreshTimer->stop();
}

void LinkInformation::setLink(const QMap<int, CommunicatorInterface *> &links)
{
    qDebug() << "LinkInformation::setLink " << links.keys();
    for (auto it = links.cbegin(); it != links.cend(); ++it)
        m_links.insert(it.key(), it.value());
}

void LinkInformation::setStatusTagData(int linkId, int stationId, int tagId)
{
    m_datas[linkId].insert(stationId, tagId);
    qDebug() << "LinkInformation::setStatusTagData" << linkId << stationId;
    qDebug() << "LinkInformation::setStatusTagData m_datas" << m_datas.keys() << "pointer" << this;
}

void LinkInformation::setSystemVariable(SystemVariable *variables)
{
    m_systemVariable = variables;
}

void LinkInformation::setupUI()
{
    int rowCount = 0;
    for (const QMap<int, int> &stations : qAsConst(m_datas))
        rowCount += stations.size();
    m_view->init(rowCount);
    connectSublinkInformationWidget();
}

void LinkInformation::connectSublinkInformationWidget()
{
    QObject *source = m_view->requestSource();
    if (!source)
        return;
    // The window lives in the UI library; its signals are known by name only.
    connect(source, SIGNAL(toggleConnection(int,int)), this, SLOT(toggleConnection(int,int)),
            Qt::UniqueConnection);
    connect(source, SIGNAL(changeStationID(int,int,int)), this, SLOT(changeStationID(int,int,int)),
            Qt::UniqueConnection);
}

int LinkInformation::refreshPeriod(int seconds)
{
    const qint64 period = qint64(seconds) * 1000;
    return int(qBound<qint64>(MinimumRefreshMs, period, MaximumRefreshMs));
}

void LinkInformation::initStatus(int)
{
    const int seconds = m_systemVariable ? m_systemVariable->settings().getIntData(SUBLINK_STATUS_REFRESH_TIME) : -1;
    const int period = refreshPeriod(seconds);
    qDebug() << "LinkInformation::initStatus " << period;
    m_refreshTimer->start(period);
}

int LinkInformation::refreshInterval() const
{
    return m_refreshTimer->isActive() ? m_refreshTimer->interval() : 0;
}

void LinkInformation::timerout()
{
    updateUI();
    processLinkStatusTag();
}

void LinkInformation::statusChanged(int linkiD, int stationID, bool)
{
    addChanged(linkiD, stationID);
}

void LinkInformation::addChanged(int linkId, int stationId)
{
    QMutexLocker locker(&m_pendingMutex);
    m_pendingChanges.append(qMakePair(linkId, stationId));
}

bool LinkInformation::takeOldestChange(QPair<int, int> &change)
{
    QMutexLocker locker(&m_pendingMutex);
    if (m_pendingChanges.isEmpty())
        return false;
    change = m_pendingChanges.takeFirst();
    return true;
}

void LinkInformation::processLinkStatusTag()
{
    {
        // Without changes there is nothing to write, and no reason to ask
        // for the tag database.
        QMutexLocker locker(&m_pendingMutex);
        if (m_pendingChanges.isEmpty())
            return;
    }
    TagSystem *tags = TagSystem::instance();
    if (!tags) {
        qDebug() << "LinkInformation::processLinkStatusTag() null tagsystem pointer!!";
        return;
    }
    QPair<int, int> change;
    while (takeOldestChange(change)) {
        const int linkId = change.first;
        const int stationId = change.second;
        if (!isStationIDDataExist(linkId, stationId))
            continue;
        const int tagId = m_datas.value(linkId).value(stationId);
        if (tagId == -1)
            continue;
        CommunicatorInterface *link = m_links.value(linkId);
        if (!link)
            continue;
        const bool failed = link->hasError(stationId);
        CommunicatorInterface *tagLink = m_links.value(tags->getLinkID(tagId));
        bool ok = false;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, ok);
        if (!ok || !tagLink)
            continue;
        tagLink->write(command, QByteArray(1, failed ? 1 : 0));
    }
}

void LinkInformation::updateUI()
{
    const bool stationFailed = fillRows();
    if (m_view->screenSaverActive())
        return;
    const bool wanted = m_view->showRequested() || (stationFailed && !m_dontShow);
    if (!wanted)
        m_view->hide();
    else if (!m_view->isShown())
        m_view->show();
}

bool LinkInformation::fillRows()
{
    int row = 0;
    bool stationFailed = false;
    for (auto link = m_datas.cbegin(); link != m_datas.cend(); ++link) {
        CommunicatorInterface *communicator = m_links.value(link.key());
        if (!communicator)
            continue;
        const QString linkName = communicator->getLinkName();
        for (auto station = link.value().cbegin(); station != link.value().cend(); ++station) {
            const int stationId = station.key();
            const int status = communicator->status(stationId);
            m_view->setRowData(row, link.key(), linkName, stationId, status,
                               communicator->getReplacedSationID(stationId), description(communicator, stationId));
            if (status == CommunicatorStatus::Error)
                stationFailed = true;
            ++row;
        }
    }
    return stationFailed;
}

// The station's error; for a sound station, the addresses it refused.
QString LinkInformation::description(CommunicatorInterface *link, int stationId)
{
    const QString error = link->getErrorDescription(stationId);
    if (!error.isEmpty())
        return error;
    const QString refused = link->refusedAddresses(stationId);
    return refused.isEmpty() ? QString() : tr("Refused %1").arg(refused);
}

// The rows are those of now, not of the last tick, which may lie minutes back.
void LinkInformation::showSublinkInformationDialog()
{
    fillRows();
    m_view->setShowRequested(true);
    // Asked for while the screen saver runs, it comes up once the saver ends.
    if (!m_view->screenSaverActive())
        m_view->show();
}

void LinkInformation::hideSublinkInformationDialog()
{
    m_view->setShowRequested(false);
    m_dontShow = true;
    m_view->hide();
}

void LinkInformation::setDontShowSublinkInformationDialog(bool dontShow)
{
    qDebug() << "LinkInformation::setDontShowSublinkInformationDialog v" << (dontShow ? "true" : "false");
    m_dontShow = dontShow;
}

bool LinkInformation::isLinkDataExist(int linkId) const
{
    return m_datas.contains(linkId);
}

bool LinkInformation::isStationIDDataExist(int linkId, int stationId) const
{
    return m_datas.contains(linkId) && m_datas.value(linkId).contains(stationId);
}

bool LinkInformation::checkCommunicatorIsValid(int linkId) const
{
    return m_links.contains(linkId);
}

void LinkInformation::toggleConnection(int linkID, int stationID)
{
    if (CommunicatorInterface *link = m_links.value(linkID))
        link->toggleStationConnect(stationID);
}

void LinkInformation::changeStationID(int linkID, int stationID, int newStationID)
{
    if (CommunicatorInterface *link = m_links.value(linkID))
        link->setReplaceStationID(stationID, newStationID);
}

QWidget *LinkInformation::sublinkInformationWidget()
{
    return m_view->widget();
}
