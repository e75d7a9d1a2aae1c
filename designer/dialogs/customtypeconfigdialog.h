#ifndef CUSTOMTYPECONFIGDIALOG_H
#define CUSTOMTYPECONFIGDIALOG_H

#include "customtype.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

// Edits a custom type value, its id (-99 to 99) and its text. The opener
// stores the value, shows it, runs the dialog and reads the value back
// after an accepted run.
class CustomTypeConfigDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CustomTypeConfigDialog(QWidget *parent = nullptr);

    void setCustomType(const CustomType &value) { m_value = value; }
    void setCustomTypetoUi();
    CustomType getCustomType() const { return m_value; }

    QSpinBox *idSpinBox() const { return m_id; }
    QLineEdit *textLineEdit() const { return m_text; }
    QDialogButtonBox *buttonBox() const { return m_buttons; }

public slots:
    void configCustomType();

private:
    CustomType m_value;
    QSpinBox *m_id;
    QLineEdit *m_text;
    QDialogButtonBox *m_buttons;
};

#endif // CUSTOMTYPECONFIGDIALOG_H
