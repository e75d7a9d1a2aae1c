/*
 * Lays out a form at fixed positions and copies a value between it and m_value. The expected order
 * is setCustomType(), setCustomTypetoUi(), run, getCustomType(): storing a value doesn't refresh
 * the editors, so without the second step the form would show, and on OK save, whatever they held
 * before. OK leads to configCustomType() by way of accepted(), while Cancel leaves m_value as it
 * was.
 */
#include "customtypeconfigdialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("CustomTypeConfigDialog", text);
}

// A row of a label and its editor, placed in the group box.
QHBoxLayout *placedRow(QWidget *box, const char *name, const QRect &place)
{
    auto *holder = new QWidget(box);
    holder->setObjectName(QLatin1String(name));
    holder->setGeometry(place);
    // The layout is installed on the holder, so the parentless widgets added to it later become
    // the holder's children and are deleted with it.
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

} // namespace

CustomTypeConfigDialog::CustomTypeConfigDialog(QWidget *parent)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CustomTypeConfigDialog"));
    resize(400, 300);
    setWindowTitle(translated("Dialog"));

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->setGeometry(30, 240, 341, 32);

    auto *group = new QGroupBox(translated("CustomType"), this);
    group->setObjectName(QStringLiteral("groupBox"));
    group->setGeometry(20, 20, 351, 211);

    QHBoxLayout *idRow = placedRow(group, "horizontalLayoutWidget", QRect(170, 70, 160, 80));
    idRow->setObjectName(QStringLiteral("horizontalLayout"));
    auto *idLabel = new QLabel(translated("m_id"));
    idLabel->setObjectName(QStringLiteral("label_2"));
    m_id = new QSpinBox;
    m_id->setObjectName(QStringLiteral("idSpinBox"));
    m_id->setRange(-99, 99);
    idRow->addWidget(idLabel);
    idRow->addWidget(m_id);

    QHBoxLayout *textRow = placedRow(group, "horizontalLayoutWidget_2", QRect(10, 70, 160, 80));
    textRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *textLabel = new QLabel(translated("m_text"));
    textLabel->setObjectName(QStringLiteral("label"));
    textLabel->setCursor(Qt::ArrowCursor);
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("textLineEdit"));
    textRow->addWidget(textLabel);
    textRow->addWidget(m_text);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // accepted() is emitted before exec() returns, so the opener already finds the edited value in
    // getCustomType().
    connect(this, &QDialog::accepted, this, &CustomTypeConfigDialog::configCustomType);
}

void CustomTypeConfigDialog::setCustomTypetoUi()
{
    // The spin box clamps to its range: an id of 150 shows as 99, and OK then stores 99.
    m_id->setValue(m_value.getId());
    m_text->setText(m_value.getText());
}

void CustomTypeConfigDialog::configCustomType()
{
    m_value.setId(m_id->value());
    m_value.setText(m_text->text());
}
