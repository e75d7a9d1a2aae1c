#ifndef LINKINFORMATION_H
#define LINKINFORMATION_H

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <memory>

class CommunicatorInterface;
class SublinkInformationView;
class SystemVariable;
class QTimer;
class QWidget;

// The stations of all links as the operator and the project see them: per
// station an optional status tag that mirrors the station's error state,
// written when the link reports a change, and one row per station in the
// sub-link information view, which comes up when a station fails.
//
// Lives in the thread of the link controller; the links' status signals
// reach it queued from their poll threads and are handled on the next
// refresh tick.
class LinkInformation : public QObject
{
    Q_OBJECT

public:
    // Limits of the refresh period.
    static constexpr int MinimumRefreshMs = 1000;
    static constexpr int MaximumRefreshMs = 600000;

    LinkInformation();
    ~LinkInformation() override;

    // Replaces the entries of the given links; keeps the others.
    void setLink(const QMap<int, CommunicatorInterface *> &links);
    // tagId -1: the station has no status tag.
    void setStatusTagData(int linkId, int stationId, int tagId);
    // The refresh period comes from its setting "sublink_status_refresh_time".
    void setSystemVariable(SystemVariable *variables);

    void setupUI();
    // Starts the refresh ticks; the argument is not used.
    void initStatus(int);
    void updateUI();
    void processLinkStatusTag();
    void addChanged(int linkId, int stationId);

    void showSublinkInformationDialog();
    void hideSublinkInformationDialog();
    void setDontShowSublinkInformationDialog(bool dontShow);
    void connectSublinkInformationWidget();

    bool isLinkDataExist(int linkId) const;
    bool isStationIDDataExist(int linkId, int stationId) const;
    bool checkCommunicatorIsValid(int linkId) const;

    // The period for a setting in seconds (-1 when missing), held within the limits.
    static int refreshPeriod(int seconds);
    // 0 while no ticks run.
    int refreshInterval() const;
    QMap<int, QMap<int, int>> statusTags() const { return m_datas; }
    SublinkInformationView *view() const { return m_view.get(); }

public slots:
    void timerout();
    void statusChanged(int linkiD, int stationID, bool status);
    void toggleConnection(int linkID, int stationID);
    void changeStationID(int linkID, int stationID, int newStationID);
    QWidget *sublinkInformationWidget();

private:
    static QString description(CommunicatorInterface *link, int stationId);
    // One row per station as the links tell it now; whether a station failed.
    bool fillRows();
    bool takeOldestChange(QPair<int, int> &change);

    QMap<int, QMap<int, int>> m_datas;
    QList<QPair<int, int>> m_pendingChanges;
    QMutex m_pendingMutex;
    QMap<int, CommunicatorInterface *> m_links;
    std::unique_ptr<SublinkInformationView> m_view;
    QTimer *m_refreshTimer;
    bool m_dontShow = false;
    QPointer<SystemVariable> m_systemVariable;
};

#endif // LINKINFORMATION_H
