#include "columnsettingdialog.h"

#include "buttonbuzzer.h"
#include "checkschemamodel.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

ColumnSettingDialog::ColumnSettingDialog(TableSchema *schema, QWidget *parent)
    : QDialog(parent)
    , m_model(new CheckSchemaModel(schema, this))
{
    setWindowTitle(tr("Dialog"));
    resize(315, 395);

    auto *view = new QTableView(this);
    view->setObjectName(QStringLiteral("tableView"));
    view->setModel(m_model);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Cancel)->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &ColumnSettingDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ColumnSettingDialog::reject);
    connect(m_model, &CheckSchemaModel::dataChanged, this, &ColumnSettingDialog::itemChanged);
}

void ColumnSettingDialog::accept()
{
    ButtonBuzzer::keyBeep();
    QDialog::accept();
}

void ColumnSettingDialog::itemChanged(const QModelIndex &, const QModelIndex &)
{
    ButtonBuzzer::keyBeep();
}
