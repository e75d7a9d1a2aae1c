#ifndef ALARMCONTROLPANEL_H
#define ALARMCONTROLPANEL_H

#include <QModelIndex>
#include <QWidget>

class AlarmOperationGate;
class AlarmService;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableWidget;

// Page 2 of the alarm management screen: every alarm in a table of seven
// columns (row i is the service's alarm i), and for the alarm on the
// current row: enable it, let it close by itself, acknowledge it, close it
// by force. The table refreshes when asked, and a row whenever the service
// says its alarm changed (on, off, acknowledged, enabled) or an operation
// acted on it.
class AlarmControlPanel : public QWidget
{
    Q_OBJECT

public:
    explicit AlarmControlPanel(AlarmService *service, QWidget *parent = nullptr);

    void updateRow(int row);
    void updateToolbarStatus();

public slots:
    void selectChanged(const QModelIndex &current, const QModelIndex &previous);
    void enableChanged();
    void autocloseChanged();
    void closePress();
    void updateAllAlarms();
    void ack();

private:
    int currentRow() const;
    void fillRow(int row);
    void retranslate();

    QCheckBox *m_enableBox;
    QCheckBox *m_autoCloseBox;
    QPushButton *m_closeButton;
    QGroupBox *m_operations;
    QPushButton *m_ackButton;
    QTableWidget *m_table;
    AlarmService *m_service;
    AlarmOperationGate *m_gate;
};

#endif // ALARMCONTROLPANEL_H
