/*
 * Runs a numeric keypad: it builds the form for the base and panel size, shows the allowed range
 * and turns key clicks into changes of the entry line. m_check holds the number type, range and
 * decimal places; the setMaxMinVal() overloads update it together with the labels. "ENT" reaches
 * InputPanel::buttonClicked() only after m_check has accepted the entry. The point key carries
 * state of its own: its text tells whether it offers the point or an "e", and it is disabled once
 * used up. buttonClicked() moves that state on, afterDelete() takes it back and restorePointKey()
 * resets it.
 */
#include "numinputpanel.h"

#include "keyboardhandler.h"
#include "keypadpanel.h"
#include "kkeyboardbutton.h"
#include "numerickeyadaptation.h"
#include "numericrangetext.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

using namespace NumericKeypad;

namespace {

const QLatin1String pointValue(".");

// The point key's label, as the decimal forms translate it.
QString pointDisplay()
{
    return QCoreApplication::translate("InputPanelForm_Num_D", "\u2022");
}

} // namespace

NumInputPanel::NumInputPanel(BaseSystem base, const QVariant &numType, const QVariant &minimum,
                             const QVariant &maximum, const QSize &panelSize)
    : m_baseSystem(radix(base) == -1 ? Decimal : base)
{
    if (m_baseSystem != base)
        qWarning("NumInputPanel: unknown base system %d, decimal keys instead", int(base));
    // m_check needs its base and type before setRangeLabel() runs further down.
    m_check.setBaseSystem(m_baseSystem);
    m_check.setNumType(numType.toInt());

    m_formWidget = new QWidget;
    m_form = NumericFormBuilder::build(NumericForms::formFor(m_baseSystem, panelSize), m_formWidget);
    NumericKeyAdaptation::resizeForBase(m_baseSystem, m_form);
    m_formWidget->setParent(this);
    setWindowIcon(m_formWidget->windowIcon());
    m_lineEdit = m_form.entryLine;
    // The entry line must never ask for a keyboard itself.
    m_lineEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    if (KeypadPanel::isKeypadModel())
        KeypadPanel::hideKeyButtons(m_formWidget);
    // Equal limits pin the keypad to the form's size. For BCD that is the reduced one, 450 instead
    // of 559 wide on the largest form.
    setMinimumSize(m_formWidget->size());
    setMaximumSize(m_formWidget->size());
    m_keyBoardHandler = new KeyBoardHandler(this);

    NumericKeyAdaptation::adaptKeys(m_baseSystem, m_form);

    // The range shows as two lines over the form's range label.
    const QRect area = m_form.rangeLabel->geometry();
    // An area 51 high gives two lines of 25, the second starting 27 below the first.
    const int half = area.height() / 2;
    m_maxLabel = new QLabel(m_formWidget);
    m_maxLabel->setObjectName(QStringLiteral("max_label"));
    m_maxLabel->setGeometry(area.x(), area.y(), area.width(), half);
    m_minLabel = new QLabel(m_formWidget);
    m_minLabel->setObjectName(QStringLiteral("min_label"));
    m_minLabel->setGeometry(area.x(), area.y() + half + 2, area.width(), half);
    m_form.rangeLabel->setText(QString());

    setSignalMap();
    // Writes into the two labels, so it has to follow their creation.
    setRangeLabel(minimum, maximum, numType);
    setWindowIcon(QIcon(QStringLiteral(":/inputpanel/keyboard_icon")));
    setWindowTitle(tr("Numeric keyboard"));
    setWindowFlags(Qt::FramelessWindowHint);
}

NumInputPanel::~NumInputPanel() = default;

// Tells the kind of form, not the base: octal reports the decimal type and BCD the hexadecimal
// one.
int NumInputPanel::checkType() const
{
    return m_form.spec->isDecimal() ? DecimalNumeric : HexNumeric;
}

// Returns the radix, not the BaseSystem value, so it can go straight to QString::number(); BCD
// gives 16.
int NumInputPanel::getBase() const
{
    return radix(m_baseSystem);
}

// The labels keep their texts until a range is set again.
void NumInputPanel::setNumType(NumType numType)
{
    m_check.setNumType(numType);
}

void NumInputPanel::setMaxMinVal(float max, float min, int precision)
{
    // The parameters come maximum first, but m_check takes the minimum first. Both have the same
    // type, so the compiler would not notice a swap.
    m_check.setFloatRange(min, max);
    setRealLabels(max, min, precision);
}

void NumInputPanel::setMaxMinVal(double max, double min, int precision)
{
    m_check.setDoubleRange(min, max);
    setRealLabels(max, min, precision);
}

void NumInputPanel::setMaxMinVal(qulonglong max, qulonglong min)
{
    m_check.setUnsignedRange(min, max);
    setLabels(QString::number(min, getBase()), QString::number(max, getBase()));
}

void NumInputPanel::setMaxMinVal(qlonglong max, qlonglong min, int decimals, int digits)
{
    Q_UNUSED(digits)
    m_check.setSignedRange(min, max);
    // Has to come before integerText(), which reads the decimal places back from m_check.
    m_check.setDecimals(decimals);
    setIntegerLabels(integerText(min), integerText(max));
}

void NumInputPanel::setMaxMinVal(qulonglong max, qulonglong min, int decimals, int digits)
{
    Q_UNUSED(digits)
    m_check.setUnsignedRange(min, max);
    m_check.setDecimals(decimals);
    setIntegerLabels(integerText(min), integerText(max));
}

void NumInputPanel::setRangeLabel(const QVariant &minimum, const QVariant &maximum, const QVariant &numType)
{
    // Stored first because forRange() below is given the type that m_check holds.
    m_check.setNumType(numType.toInt());
    const NumericRangeText::Labels labels =
        NumericRangeText::forRange(m_baseSystem, m_check.numType(), minimum, maximum, m_check);
    if (labels.min)
        m_minLabel->setText(*labels.min);
    if (labels.max)
        m_maxLabel->setText(*labels.max);
    // The range shown is the range checked; it has no decimal places.
    if (labels.keptSigned) {
        m_check.setSignedRange(labels.keptSigned->min, labels.keptSigned->max);
        m_check.setDecimals(0);
    } else if (labels.keptUnsigned) {
        m_check.setUnsignedRange(labels.keptUnsigned->min, labels.keptUnsigned->max);
        m_check.setDecimals(0);
    }
}

void NumInputPanel::buttonClicked(QWidget *widget)
{
    auto *key = qobject_cast<QPushButton *>(widget);
    if (!key)
        return;
    // The key value stays "." even while the key shows "e", so the tests below need both the value
    // and the text.
    const QString value = keyValue(key);
    if (getBase() != -1) {
        if (value == pointValue) {
            // The first press relabels the key for the next one but still types the point, because
            // the entry has no point yet. With "1.5" in the entry, the next press appends the "e"
            // further down.
            if (m_check.numType() == Float || m_check.numType() == Double)
                key->setText(QStringLiteral("e"));
            else
                key->setEnabled(false);
        } else if (value == QLatin1String("ENT")) {
            // A refused entry ends here and is not passed on. Paths that return early reset
            // m_idleSeconds themselves, since they bypass InputPanel::buttonClicked().
            if (!checkEntry()) {
                m_idleSeconds = 0;
                return;
            }
        } else if (value == QLatin1String("ESC")) {
            restorePointKey();
        }
    }

    // The point and sign keys of a decimal form type more than themselves.
    if (value == pointValue && m_form.pointKey && m_lineEdit->text().contains(pointValue)
        && key->text() == QLatin1String("e")) {
        m_idleSeconds = 0;
        m_lineEdit->setText(m_lineEdit->text() + key->text());
        // A number has one exponent, so the key stays off until the "e" is deleted or the key is
        // reset.
        key->setEnabled(false);
        return;
    }
    if (value == QLatin1String("-")) {
        m_idleSeconds = 0;
        typeSign();
        return;
    }
    InputPanel::buttonClicked(key);
    // Runs after the base class has handled the key, because afterDelete() judges by the text that
    // is left.
    if (value == QLatin1String("DEL"))
        afterDelete();
    else if (value == QLatin1String("CLR") && m_baseSystem == Decimal)
        restorePointKey();
}

// An ignored entry is left untouched and gives no warning. Any other result rewrites the entry
// line and resets the point key, even when the entry is refused.
bool NumInputPanel::checkEntry()
{
    const NumericEntryCheck::Result result = m_check.check(m_lineEdit->text());
    if (result.outcome == NumericEntryCheck::Ignored)
        return false;
    m_lineEdit->setText(result.entryText);
    restorePointKey();
    if (result.outcome == NumericEntryCheck::Accepted)
        return true;
    showWarning(NumericEntryCheck::message(result.outcome));
    return false;
}

void NumInputPanel::typeSign()
{
    // A preset text is replaced, not negated: the sign starts a new entry.
    if (m_defaultTextPending) {
        m_lineEdit->clear();
        m_defaultTextPending = false;
    }
    // Negates the number, or the exponent right after an "e".
    const QString text = m_lineEdit->text();
    if (text.startsWith(QLatin1Char('-')))
        return;
    const QLatin1Char sign('-');
    // An empty entry becomes "-", "12" becomes "-12" and "1.5e" becomes "1.5e-".
    m_lineEdit->setText(text.isEmpty() || text.endsWith(QLatin1Char('e')) ? text + sign : sign + text);
}

void NumInputPanel::afterDelete()
{
    KKeyboardButton *point = m_form.pointKey;
    if (!point)
        return;
    const QString text = m_lineEdit->text();
    // While the key still shows the point, it comes back as soon as the entry has none. A blanked
    // octal key matches neither branch and stays disabled.
    if (point->text() == pointDisplay() && !text.contains(pointValue)) {
        point->setEnabled(true);
    } else if (point->text() == QLatin1String("e")) {
        // Deleting from "1.5e" leaves "1.5", so an "e" can be typed again; deleting from "1."
        // leaves "1", and the key turns back into the point.
        if (!text.contains(QLatin1Char('e')))
            point->setEnabled(true);
        if (!text.contains(pointValue)) {
            point->setEnabled(true);
            point->setText(pointDisplay());
        }
    }
}

void NumInputPanel::restorePointKey()
{
    // The base test keeps the blanked point key of an octal keypad from coming back.
    if (!m_form.pointKey || m_baseSystem != Decimal)
        return;
    m_form.pointKey->setText(pointDisplay());
    m_form.pointKey->setEnabled(true);
}

void NumInputPanel::setLabels(const QString &minText, const QString &maxText)
{
    m_minLabel->setText(NumericRangeText::minLabel(minText));
    m_maxLabel->setText(NumericRangeText::maxLabel(maxText));
}

void NumInputPanel::setIntegerLabels(const QString &minText, const QString &maxText)
{
    setLabels(minText, maxText);
    // Integer texts are not shortened to the label's width as reals are, so the tooltip repeats
    // them in full.
    m_minLabel->setToolTip(m_minLabel->text());
    m_maxLabel->setToolTip(m_maxLabel->text());
}

template<typename Real>
void NumInputPanel::setRealLabels(Real max, Real min, int precision)
{
    // Both texts are measured with the maximum label's font, so the two labels have to share one
    // font.
    const QFontMetrics metrics(m_maxLabel->font());
    setLabels(NumericRangeText::real(min, precision, metrics, m_minLabel->width()),
              NumericRangeText::real(max, precision, metrics, m_maxLabel->width()));
}

template<typename Integer>
QString NumInputPanel::integerText(Integer value) const
{
    // Decimal places apply in base 10 only; 255 on a hexadecimal keypad reads "ff" whatever
    // m_check holds.
    if (getBase() != 10)
        return QString::number(value, getBase());
    // With 2 places a bound of 100 reads "100.00" for Float, where it is a whole number, and
    // "1.00" otherwise. The number type must therefore be set before the range.
    return NumericRangeText::withDecimals(value, m_check.decimals(), m_check.numType() == Float);
}
