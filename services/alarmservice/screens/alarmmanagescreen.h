#ifndef ALARMMANAGESCREEN_H
#define ALARMMANAGESCREEN_H

#include <QPointer>
#include <QWidget>

class AlarmControlPanel;
class AlarmHistoryControlPanel;
class AlarmService;
class QTableWidget;
class QTableWidgetItem;
class Ui_AlarmManageScreen;

// The alarm management screen the alarm service shows over the whole
// panel. Page 0 is a table of all alarms (nine columns) or, after "Current
// Alarm", of the triggered ones (four columns); page 1 the history panel;
// page 2 the control panel, reached only through the service's action.
// Every head and button text is one of the service's customized words.
// Tables are rebuilt when asked (updateAll, the page buttons), not on
// every alarm change. One screen per process (instance()).
class AlarmManageScreen : public QWidget
{
    Q_OBJECT

public:
    enum Page { AlarmsPage = 0, HistoryPage = 1, ControlPage = 2 };

    // The one screen, made with `service` on the first call; later calls
    // ignore their argument. Null again once the screen is destroyed.
    static AlarmManageScreen *instance(AlarmService *service);

    explicit AlarmManageScreen(AlarmService *service, QWidget *parent = nullptr);
    ~AlarmManageScreen() override;

    void switchToManagePage();
    void showHistoryAalrms();
    void switchToContolPage();
    void showAlarms();
    void showCurrentTriggedAlarm();
    void updateAllAlarms();
    void updateAll();
    void updateHistoryTable();

    bool needUpdate() const { return m_needUpdate; }
    void setNeedUpdate(bool needUpdate) { m_needUpdate = needUpdate; }

    QString customizedWord(const QString &word) const;
    // The group's colours from the service's list (background at `group`,
    // text at `group` + 10, else black), and read-only.
    void setTableItemProperty(int group, QTableWidgetItem *item) const;

    int currentPage() const;
    QTableWidget *alarmTable() const { return m_alarmTable; }
    AlarmControlPanel *controlPanel() const { return m_controlPanel; }
    AlarmHistoryControlPanel *historyPanel() const { return m_historyPanel; }

public slots:
    void btnBackClicked();
    void btnSwitchPageClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();
    void appendRow(int alarm, const QList<int> &columns);

    Ui_AlarmManageScreen *m_ui;
    QTableWidget *m_alarmTable = nullptr;
    AlarmControlPanel *m_controlPanel = nullptr;
    AlarmHistoryControlPanel *m_historyPanel = nullptr;
    AlarmService *m_service;
    bool m_needUpdate = true;

    static QPointer<AlarmManageScreen> s_instance;
};

#endif // ALARMMANAGESCREEN_H
