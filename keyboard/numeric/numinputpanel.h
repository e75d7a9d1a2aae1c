#ifndef NUMINPUTPANEL_H
#define NUMINPUTPANEL_H

#include "numericentrycheck.h"
#include "numericformbuilder.h"
#include "numerickeypad.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The numeric keypad: one of the seven numeric forms, its keys adapted to
// the base system, the permitted range shown above the entry line, and the
// entry checked on "ENT". An accepted entry closes the keypad and leaves
// through characterGenerated(): hexadecimal, octal and BCD entries as
// decimal text, decimal integers with decimal places as the scaled integer,
// reals and digit strings as typed.
class NumInputPanel : public QWidget
{
    Q_OBJECT

public:
    using BaseSystem = NumericKeypad::BaseSystem;
    using NumType = NumericKeypad::NumType;

    // `numType`, `minimum` and `maximum` are an asker's values; an invalid
    // bound means the number type's default range.
    NumInputPanel(BaseSystem base, const QVariant &numType, const QVariant &minimum, const QVariant &maximum,
                  const QSize &panelSize);
    ~NumInputPanel() override;

    // 1 on a decimal form, 2 on a hexadecimal one.
    int checkType() const;
    int getBase() const;
    void setNumType(NumType numType);

    void setMaxMinVal(float max, float min, int precision);
    void setMaxMinVal(double max, double min, int precision);
    void setMaxMinVal(qulonglong max, qulonglong min);
    // `digits`, the total digit count an asker knows of, is not needed here.
    void setMaxMinVal(qlonglong max, qlonglong min, int decimals, int digits);
    // For unsigned 64-bit tags, whose maximum does not fit the signed form.
    void setMaxMinVal(qulonglong max, qulonglong min, int decimals, int digits);
    void setRangeLabel(const QVariant &minimum, const QVariant &maximum, const QVariant &numType);

    // Shows the current value; the first typed key replaces it.
    void setDefaultText(const QString &text);
    // The longest entry "ENT" accepts.
    void setCharNum(int count);
    int charNum() const { return m_charNum; }

signals:
    void characterGenerated(const QString &text);
    void closeWidget(QObject *keypad);

protected:
    bool event(QEvent *event) override;

protected slots:
    void buttonClicked(QWidget *key);

private:
    void handleKey(QPushButton *key, const QString &value);
    bool checkEntry();
    void confirm();
    void typeText(const QString &value);
    void afterDelete();
    void restorePointKey();
    void showWarning(const QString &message);
    void setLabels(const QString &minText, const QString &maxText);
    void setIntegerLabels(const QString &minText, const QString &maxText);
    template<typename Real>
    void setRealLabels(Real max, Real min, int precision);
    QString integerText(qint64 value) const;
    QString integerText(quint64 value) const;
    bool hasDecimalPointKey() const;

    BaseSystem m_baseSystem;
    NumericEntryCheck m_check;
    NumericForm m_form;
    QLabel *m_maxLabel = nullptr;
    QLabel *m_minLabel = nullptr;
    bool m_defaultTextPending = false;
    int m_charNum = 2147483647;
};

#endif // NUMINPUTPANEL_H
