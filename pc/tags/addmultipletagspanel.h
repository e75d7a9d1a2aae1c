#ifndef ADDMULTIPLETAGSPANEL_H
#define ADDMULTIPLETAGSPANEL_H

#include <QString>
#include <QWidget>

#include <memory>

struct AddMultipleTagsForm;

// The settings for adding a run of tags in one step: name prefix and
// suffix, numbering (a running number of some digits from a start value,
// or the PLC address itself), the address step and the number of tags.
// Every change of a setting calls toolTipChanged(), where a subclass
// refreshes the explanatory text; the panel itself computes nothing.
class AddMultipleTagsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit AddMultipleTagsPanel(QWidget *parent = nullptr);
    ~AddMultipleTagsPanel() override;

    QString prefix() const;
    void setPrefix(const QString &prefix);
    QString suffix() const;
    void setSuffix(const QString &suffix);
    bool isSequential() const;
    void setSequential(bool sequential);
    int numberOfDigits() const;
    void setNumberOfDigits(int digits);
    int startAt() const;
    void setStartAt(int start);
    bool isSameAsPLCAddress() const;
    void setSameAsPLCAddress(bool same);
    int addressIncrement() const;
    void setAddressIncrement(int increment);

protected slots:
    virtual void on_prefixLineEdit_textChanged(QString text);
    virtual void on_postfixLineEdit_textChanged(QString text);
    virtual void on_sequentialRadioButton_clicked();
    virtual void on_numberOfDigitsSpinBox_valueChanged(int value);
    virtual void on_startAtSpinBox_valueChanged(int value);
    virtual void on_sameAsPLCAddressRadioButton_clicked();
    virtual void on_addressIncrementSpinBox_valueChanged(int value);
    virtual void toolTipChanged();

private:
    std::unique_ptr<AddMultipleTagsForm> m_form;
};

#endif // ADDMULTIPLETAGSPANEL_H
