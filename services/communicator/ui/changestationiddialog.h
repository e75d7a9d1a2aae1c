#ifndef CHANGESTATIONIDDIALOG_H
#define CHANGESTATIONIDDIALOG_H

#include <QDialog>

#include <memory>

namespace Ui {
class ChangeStationIDDialog;
}

// Asks the operator for a replacement id of one station of a link.
class ChangeStationIDDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChangeStationIDDialog(QWidget *parent = nullptr);
    ~ChangeStationIDDialog() override;

    void setLinkName(int linkId, const QString &name);
    void setStationID(int stationId, const QString &text);
    // The id confirmed last; -1 before that and after Cancel.
    int newStationId() const { return m_newStationId; }

signals:
    // accept: OK was pressed; replaceStationID is -1 on Cancel.
    void changeStationID(bool accept, int linkid, int stationid, int replaceStationID);

private slots:
    void btnOKClick(bool b);
    void btnCancelClick(bool b);

private:
    std::unique_ptr<Ui::ChangeStationIDDialog> ui;
    int m_newStationId = -1;
    int m_linkId = -1;
    int m_stationId = -1;
};

#endif // CHANGESTATIONIDDIALOG_H
