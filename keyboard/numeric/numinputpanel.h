#ifndef NUMINPUTPANEL_H
#define NUMINPUTPANEL_H

#include "inputpanel.h"
#include "numericentrycheck.h"
#include "numericformbuilder.h"
#include "numerickeypad.h"

#include <QVariant>

class QLabel;

// The numeric keypad: one of the seven numeric forms, its keys adapted to
// the base system, the permitted range shown above the entry line, and the
// entry checked on "ENT". An accepted entry goes on to the keyboard's own
// "ENT", which closes it and emits characterGenerated(): hexadecimal, octal
// and BCD entries as decimal text, decimal integers with decimal places as
// the scaled integer, reals and digit strings as typed.
class NumInputPanel : public InputPanel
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

    // DecimalNumeric on a decimal form, HexNumeric on a hexadecimal one.
    int checkType() const override;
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

protected slots:
    void buttonClicked(QWidget *key) override;

private:
    bool checkEntry();
    void typeSign();
    void afterDelete();
    void restorePointKey();
    void setLabels(const QString &minText, const QString &maxText);
    void setIntegerLabels(const QString &minText, const QString &maxText);
    template<typename Real>
    void setRealLabels(Real max, Real min, int precision);
    template<typename Integer>
    QString integerText(Integer value) const;

    BaseSystem m_baseSystem;
    NumericEntryCheck m_check;
    NumericForm m_form;
    QLabel *m_maxLabel = nullptr;
    QLabel *m_minLabel = nullptr;
};

#endif // NUMINPUTPANEL_H
