#ifndef SUBLINKINFORMATIONWIDGET_H
#define SUBLINKINFORMATIONWIDGET_H

#include "changestationiddialog.h"

#include <QMap>
#include <QModelIndexList>
#include <QWidget>

#include <memory>

namespace Ui {
class SublinkInformationWidget;
}

// The panel window that lists every station of every link with its
// communication status, and takes the operator's requests to switch a
// station off or on and to give it a replacement id. It only presents and
// collects: the link information fills its rows, decides when it shows,
// and carries out the requests. It hides itself when the screen saver starts.
class SublinkInformationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SublinkInformationWidget(QWidget *parent = nullptr);
    ~SublinkInformationWidget() override;

    // Prepares the window for `rowCount` stations and sizes it to the panel.
    void init(int rowCount);
    // Replaces the three cells of a row. `status` is a CommunicatorStatus::Status;
    // a replacement id of 0 or more is shown instead of the station id.
    // `errorText` is shown for a station in error and after "Normal" for a
    // sound one (the addresses it refused).
    void setRowData(int row, int linkId, const QString &linkName, int stationId, int status,
                    int replacedStationId, const QString &errorText);
    // Empties the cells, keeping rows and heads.
    void clearTable();
    void setRowCount(int rowCount);

    // Kept per link for Detail, which shows the selected row's station and
    // status in full below the table, with this text; answers true.
    bool setErrorMessage(int linkId, const QString &text);

    // False for a row outside the table or without link and station ids.
    bool getLinkStationIDByRow(int &linkId, int &stationId, int row) const;
    // Empty for a row outside the table.
    QString getLinkName(int row) const;

    // The window was asked for; Close clears it.
    bool isShowRequested() const { return m_showRequested; }
    void setShowRequested(bool requested) { m_showRequested = requested; }
    bool isScreenSaverActive() const { return m_screenSaverActive; }

signals:
    void toggleConnection(int linkID, int stationID);
    void changeStationID(int linkID, int stationID, int newStationID);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void closeButtonClick();
    void changeStationIDButtonClick();
    void connectToggleButtonClick();
    void changeStationIDDialogResult(bool accept, int linkid, int stationid, int replaceStationid);
    void showDetailInformation();
    void screenSaverOn();
    void screenSaverOff();

private:
    void connectControls();
    void setHead();
    void registerScreenSaverSignal();
    QModelIndexList selectedRows() const;

    std::unique_ptr<Ui::SublinkInformationWidget> ui;
    bool m_showRequested = false;
    ChangeStationIDDialog m_changeStationIDDialog;
    bool m_screenSaverActive = false;
    QMap<int, QString> m_errorMessages;
};

#endif // SUBLINKINFORMATIONWIDGET_H
