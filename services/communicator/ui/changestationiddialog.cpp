/*
 * Shows a link and one of its stations and reports the operator's choice through changeStationID.
 * The setters store the ids that the signal later carries, so they are called before the dialog is
 * shown.
 */
#include "changestationiddialog.h"

#include "ui_changestationiddialog.h"

#include <QDebug>

ChangeStationIDDialog::ChangeStationIDDialog(QWidget *parent)
    : QDialog(parent),
      ui(new Ui::ChangeStationIDDialog)
{
    setFont(QFont(QStringLiteral("unifont")));
    ui->setupUi(this);
    connect(ui->btnOK, &QPushButton::clicked, this, &ChangeStationIDDialog::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &ChangeStationIDDialog::btnCancelClick);
}

// Defined here because deleting the form through unique_ptr needs its full type, which the header
// only declares.
ChangeStationIDDialog::~ChangeStationIDDialog() = default;

void ChangeStationIDDialog::setLinkName(int linkId, const QString &name)
{
    m_linkId = linkId;
    ui->labLinkName->setText(name);
}

void ChangeStationIDDialog::setStationID(int stationId, const QString &text)
{
    m_stationId = stationId;
    ui->labStationID->setText(text);
}

void ChangeStationIDDialog::btnOKClick(bool)
{
    qDebug() << "void ChangeStationIDDialog::btnOKClick(bool b)";
    m_newStationId = ui->spinBox->value();
    // Sent before the dialog closes, so directly connected slots run while it is still open.
    emit changeStationID(true, m_linkId, m_stationId, m_newStationId);
    accept();
}

void ChangeStationIDDialog::btnCancelClick(bool)
{
    qDebug() << "void ChangeStationIDDialog::btnCancelClick(bool b)";
    m_newStationId = -1;
    emit changeStationID(false, m_linkId, m_stationId, -1);
    reject();
}
