#ifndef STATESEDITDIALOG_H
#define STATESEDITDIALOG_H

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class KControlInterface;
class QAbstractSpinBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

// Edits the states of a control, one row per state: its number, its text in
// the chosen language and its value. Texts go straight into the control's
// translatable texts while the user types; the values stay here for a
// derived dialog, which fills the table and stores what it wants in
// saveProperties() (on a successful accept) and rollBack() (on reject).
class StatesEditDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StatesEditDialog(QWidget *parent = nullptr);

    // The control whose states are edited; not owned.
    void setControl(QObject *control) { m_control = control; }
    QObject *control() const { return m_control; }

    QTableWidget *table() const { return m_table; }
    QComboBox *languageBox() const { return m_languages; }
    QComboBox *mappingBox() const { return m_mapping; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    virtual void setStateItem(int row);
    virtual void setTextItem(int row, QString text);
    virtual QSpinBox *setValueItem(int row);
    virtual QSpinBox *setValueItem(int row, int value);
    virtual QAbstractSpinBox *setValueItem(int row, QAbstractSpinBox *box);
    virtual int defaultValueForRow(int row);
    virtual void saveProperties() {}
    virtual void rollBack() {}
    // One message per value shared by two or more rows.
    virtual QStringList checkValue();

    // The value of a row's spin box, when it has one.
    QSpinBox *valueBox(int row) const;

signals:
    void totalStates(int count);
    void actionValueChange(QString name, QVariant value);

public slots:
    void setLanguage(QStringList languages);
    void accept() override;
    void reject() override;
    virtual void addRow(bool valueEnabled);
    virtual void deleteRows();
    virtual void stateMappingTypeChanged(int index);
    void checkRowsAfterDelete();
    void setStateText(QTableWidgetItem *item);
    void reLoadText(int language);

private:
    // The control's texts, null when there is no control or it has none.
    KControlInterface *texts() const;
    int columnHeaded(const QString &header) const;
    void setItemQuietly(int row, int column, QTableWidgetItem *item);
    QString textOf(KControlInterface *texts, int id, int language) const;

    QPointer<QObject> m_control;
    QTableWidget *m_table;
    QComboBox *m_languages;
    QComboBox *m_mapping;
    QPushButton *m_add;
    QPushButton *m_delete;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

#endif // STATESEDITDIALOG_H
