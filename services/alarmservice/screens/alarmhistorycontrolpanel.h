#ifndef ALARMHISTORYCONTROLPANEL_H
#define ALARMHISTORYCONTROLPANEL_H

#include "alarmhistory.h"

#include <QList>
#include <QWidget>

class AlarmOperationGate;
class AlarmService;
class QGroupBox;
class QPushButton;
class QTableWidget;

// Page 1 of the alarm management screen: the alarm history, newest first,
// in a table of name, time, description and state (row r is record r as of
// the last refresh), with "Export" to a USB stick or SD card and "Delete
// selected item(s)". Rows are picked one by one, each click adding or
// removing its row. A deletion removes the records the rows show, found
// again in the history when newer records came in meanwhile.
class AlarmHistoryControlPanel : public QWidget
{
    Q_OBJECT

public:
    explicit AlarmHistoryControlPanel(AlarmService *service, QWidget *parent = nullptr);

public slots:
    void updateAllAlarms();
    void exportHistroy();
    void clearSelected();

private:
    // The history medium of a chosen storage folder, or -1 for neither.
    static int mediumOf(const QString &storagePath);
    // Where the record of a row now sits in the history; -1 when it is gone.
    int historyIndexOf(int row) const;
    void retranslate();

    AlarmService *m_service;
    QPushButton *m_exportButton;
    QGroupBox *m_operations;
    QTableWidget *m_table;
    QPushButton *m_deleteButton;
    AlarmOperationGate *m_gate;
    QList<AlarmHistoryItem> m_shown;
};

#endif // ALARMHISTORYCONTROLPANEL_H
