#include "numinputpanel.h"

#include "messageboxhook.h"
#include "keytable.h"
#include "kkeyboardbutton.h"
#include "numerickeyadaptation.h"
#include "numericrangetext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
    : QWidget(nullptr, Qt::Tool)
    , m_baseSystem(radix(base) == -1 ? Decimal : base)
{
    if (m_baseSystem != base)
        qWarning("NumInputPanel: unknown base system %d, decimal keys instead", int(base));
    m_check.setBaseSystem(m_baseSystem);
    m_check.setNumType(numType.toInt());

    auto *formWidget = new QWidget;
    m_form = NumericFormBuilder::build(NumericForms::formFor(m_baseSystem, panelSize), formWidget);
    NumericKeyAdaptation::resizeForBase(m_baseSystem, m_form);
    formWidget->setParent(this);
    setWindowIcon(formWidget->windowIcon());
    // The entry line must never ask for a keyboard itself.
    m_form.entryLine->setAttribute(Qt::WA_InputMethodEnabled, false);
    setMinimumSize(formWidget->size());
    setMaximumSize(formWidget->size());

    NumericKeyAdaptation::adaptKeys(m_baseSystem, m_form);

    // The range shows as two lines over the form's range label.
    const QRect area = m_form.rangeLabel->geometry();
    const int half = area.height() / 2;
    m_maxLabel = new QLabel(formWidget);
    m_maxLabel->setObjectName(QStringLiteral("max_label"));
    m_maxLabel->setGeometry(area.x(), area.y(), area.width(), half);
    m_minLabel = new QLabel(formWidget);
    m_minLabel->setObjectName(QStringLiteral("min_label"));
    m_minLabel->setGeometry(area.x(), area.y() + half + 2, area.width(), half);
    m_form.rangeLabel->setText(QString());

    for (KKeyboardButton *key : qAsConst(m_form.keys))
        connect(key, &QPushButton::clicked, this, [this, key] { buttonClicked(key); });

    setRangeLabel(minimum, maximum, numType);
    setWindowTitle(tr("Numeric keyboard"));
    setWindowFlags(Qt::FramelessWindowHint);
}

NumInputPanel::~NumInputPanel() = default;

int NumInputPanel::checkType() const
{
    return m_form.spec->isDecimal() ? 1 : 2;
}

int NumInputPanel::getBase() const
{
    return radix(m_baseSystem);
}

void NumInputPanel::setNumType(NumType numType)
{
    m_check.setNumType(numType);
}

void NumInputPanel::setMaxMinVal(float max, float min, int precision)
{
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
    m_check.setDecimals(decimals);
    setIntegerLabels(integerText(qint64(min)), integerText(qint64(max)));
}

void NumInputPanel::setMaxMinVal(qulonglong max, qulonglong min, int decimals, int digits)
{
    Q_UNUSED(digits)
    m_check.setUnsignedRange(min, max);
    m_check.setDecimals(decimals);
    setIntegerLabels(integerText(quint64(min)), integerText(quint64(max)));
}

void NumInputPanel::setRangeLabel(const QVariant &minimum, const QVariant &maximum, const QVariant &numType)
{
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

void NumInputPanel::setDefaultText(const QString &text)
{
    QString shown = text;
    while (shown.endsWith(QChar(0)))
        shown.chop(1);
    m_form.entryLine->setText(shown);
    m_defaultTextPending = true;
}

void NumInputPanel::setCharNum(int count)
{
    m_charNum = count;
}

bool NumInputPanel::event(QEvent *event)
{
    if (event->type() == QEvent::Close) {
        if (isVisible())
            emit closeWidget(this);
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void NumInputPanel::buttonClicked(QWidget *widget)
{
    auto *key = qobject_cast<QPushButton *>(widget);
    if (!key)
        return;
    const QString value = KeyTable::keyValue(key);
    if (getBase() != -1) {
        if (value == pointValue) {
            if (m_check.numType() == Float || m_check.numType() == Double)
                key->setText(QStringLiteral("e"));
            else
                key->setEnabled(false);
        } else if (value == QLatin1String("ENT")) {
            if (!checkEntry())
                return;
        } else if (value == QLatin1String("ESC")) {
            restorePointKey();
        }
    }
    handleKey(key, value);
}

bool NumInputPanel::checkEntry()
{
    const NumericEntryCheck::Result result = m_check.check(m_form.entryLine->text());
    if (result.outcome == NumericEntryCheck::Ignored)
        return false;
    m_form.entryLine->setText(result.entryText);
    restorePointKey();
    if (result.outcome == NumericEntryCheck::Accepted)
        return true;
    showWarning(NumericEntryCheck::message(result.outcome));
    return false;
}

void NumInputPanel::handleKey(QPushButton *key, const QString &value)
{
    QLineEdit *entry = m_form.entryLine;
    if (value == QLatin1String("ENT")) {
        confirm();
    } else if (value == QLatin1String("DEL")) {
        m_defaultTextPending = false;
        QString text = entry->text();
        text.chop(1);
        entry->setText(text);
        afterDelete();
    } else if (value == pointValue && hasDecimalPointKey() && entry->text().contains(pointValue)
               && key->text() == QLatin1String("e")) {
        // The second press of a real's point key starts the exponent.
        entry->setText(entry->text() + key->text());
        key->setEnabled(false);
    } else if (value == QLatin1String("CLR")) {
        entry->clear();
        m_defaultTextPending = false;
        if (m_baseSystem == Decimal)
            restorePointKey();
    } else if (value == QLatin1String("ESC")) {
        entry->clear();
        close();
    } else {
        typeText(value);
    }
}

void NumInputPanel::confirm()
{
    QLineEdit *entry = m_form.entryLine;
    if (m_charNum < entry->text().size()) {
        showWarning(QCoreApplication::translate("InputPanel", "Out of border length"));
        return;
    }
    close();
    emit characterGenerated(entry->text());
    entry->clear();
}

void NumInputPanel::typeText(const QString &value)
{
    QLineEdit *entry = m_form.entryLine;
    if (m_defaultTextPending) {
        entry->clear();
        m_defaultTextPending = false;
    }
    if (value != QLatin1String("-")) {
        entry->setText(entry->text() + value);
        return;
    }
    // The sign key: negates the number, or the exponent right after an "e".
    const QString text = entry->text();
    if (text.startsWith(QLatin1Char('-')))
        return;
    entry->setText(text.endsWith(QLatin1Char('e')) || text.isEmpty() ? text + value : value + text);
}

void NumInputPanel::afterDelete()
{
    KKeyboardButton *point = m_form.pointKey;
    if (!point)
        return;
    const QString text = m_form.entryLine->text();
    if (point->text() == pointDisplay() && !text.contains(pointValue)) {
        point->setEnabled(true);
    } else if (point->text() == QLatin1String("e")) {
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
    if (!hasDecimalPointKey() || m_baseSystem != Decimal)
        return;
    m_form.pointKey->setText(pointDisplay());
    m_form.pointKey->setEnabled(true);
}

bool NumInputPanel::hasDecimalPointKey() const
{
    return m_form.pointKey != nullptr;
}

void NumInputPanel::showWarning(const QString &message)
{
    // The keypad's warnings use the panel's font with the widest coverage.
    const QFont applicationFont = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("unifont")));
    MessageBoxHook::warning(nullptr, QCoreApplication::translate("InputPanel", "Warning"), message);
    m_defaultTextPending = true;
    QApplication::setFont(applicationFont);
}

void NumInputPanel::setLabels(const QString &minText, const QString &maxText)
{
    m_minLabel->setText(NumericRangeText::minLabel(minText));
    m_maxLabel->setText(NumericRangeText::maxLabel(maxText));
}

void NumInputPanel::setIntegerLabels(const QString &minText, const QString &maxText)
{
    setLabels(minText, maxText);
    m_minLabel->setToolTip(m_minLabel->text());
    m_maxLabel->setToolTip(m_maxLabel->text());
}

template<typename Real>
void NumInputPanel::setRealLabels(Real max, Real min, int precision)
{
    setLabels(NumericRangeText::real(min, precision, QFontMetrics(m_maxLabel->font()), m_minLabel->width()),
              NumericRangeText::real(max, precision, QFontMetrics(m_maxLabel->font()), m_maxLabel->width()));
}

QString NumInputPanel::integerText(qint64 value) const
{
    if (getBase() != 10)
        return QString::number(value, getBase());
    return NumericRangeText::withDecimals(value, m_check.decimals(), m_check.numType() == Float);
}

QString NumInputPanel::integerText(quint64 value) const
{
    if (getBase() != 10)
        return QString::number(value, getBase());
    return NumericRangeText::withDecimals(value, m_check.decimals(), m_check.numType() == Float);
}
