#include "kwidgetactions.h"

#include "kcolorstylepanel.h"

#include <QSignalBlocker>
#include <QSpinBox>

KSpinAction::KSpinAction(QObject *parent)
    : QWidgetAction(parent)
{
}

QWidget *KSpinAction::createWidget(QWidget *parent)
{
    auto *spinBox = new QSpinBox(parent);
    spinBox->setMinimum(m_minimum);
    spinBox->setMaximum(m_maximum);
    spinBox->setValue(m_value);
    connect(spinBox, qOverload<int>(&QSpinBox::valueChanged), this, &KSpinAction::slotValueChanged);
    spinBox->setEnabled(isEnabled());
    m_spinBoxes.append(spinBox);
    return spinBox;
}

void KSpinAction::deleteWidget(QWidget *widget)
{
    auto *spinBox = qobject_cast<QSpinBox *>(widget);
    if (!spinBox)
        return;
    m_spinBoxes.removeAll(spinBox);
    QWidgetAction::deleteWidget(widget);
}

void KSpinAction::setMaximum(int maximum)
{
    m_maximum = maximum;
    for (QSpinBox *spinBox : qAsConst(m_spinBoxes))
        spinBox->setMaximum(maximum);
}

void KSpinAction::setMinimum(int minimum)
{
    m_minimum = minimum;
    for (QSpinBox *spinBox : qAsConst(m_spinBoxes))
        spinBox->setMinimum(minimum);
}

void KSpinAction::setValue(int value)
{
    if (value == m_value)
        return;
    if (m_spinBoxes.isEmpty()) {
        m_value = value;
        return;
    }
    // A value the spin boxes clamp to what they show already changes nothing.
    bool changed = false;
    for (QSpinBox *spinBox : qAsConst(m_spinBoxes)) {
        const QSignalBlocker blocker(spinBox);
        const int before = spinBox->value();
        spinBox->setValue(value);
        changed = changed || spinBox->value() != before;
    }
    if (!changed)
        return;
    m_value = value;
    emit valueChanged(value);
}

void KSpinAction::slotValueChanged(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    for (QSpinBox *spinBox : qAsConst(m_spinBoxes)) {
        const QSignalBlocker blocker(spinBox);
        spinBox->setValue(value);
    }
    emit valueChanged(value);
}

void KSpinAction::setEnabled(bool enabled)
{
    QWidgetAction::setEnabled(enabled);
    for (QSpinBox *spinBox : qAsConst(m_spinBoxes))
        spinBox->setEnabled(enabled);
}

void KSpinAction::setDisabled(bool disabled)
{
    QWidgetAction::setDisabled(disabled);
    for (QSpinBox *spinBox : qAsConst(m_spinBoxes))
        spinBox->setDisabled(disabled);
}

void KSpinAction::setVisible(bool visible)
{
    QWidgetAction::setVisible(visible);
    for (QSpinBox *spinBox : qAsConst(m_spinBoxes))
        spinBox->setVisible(visible);
}

KColorStyleSelectorAction::KColorStyleSelectorAction(QDesignerFormEditorInterface *core, QObject *parent)
    : QWidgetAction(parent)
    , m_core(core)
{
    setText(tr("Color Theme"));
    setToolTip(tr("Choose color theme for widget."));
}

QWidget *KColorStyleSelectorAction::createWidget(QWidget *parent)
{
    auto *panel = new KColorStylePanel(m_core, parent);
    connect(panel, qOverload<int>(&KColorStylePanel::listItemClicked), this,
            &KColorStyleSelectorAction::slotItemClick);
    connect(panel, qOverload<QString, QVector<QColor>>(&KColorStylePanel::listItemClicked), this,
            qOverload<QString, QVector<QColor>>(&KColorStyleSelectorAction::itemClicked));
    connect(panel, &KColorStylePanel::mouseEnter, this, &KColorStyleSelectorAction::mouseEnterSignal);
    connect(panel, &KColorStylePanel::mouseLeave, this, &KColorStyleSelectorAction::mouseLeaveSignal);
    panel->setEnabled(isEnabled());
    m_panels.append(panel);
    return panel;
}

void KColorStyleSelectorAction::deleteWidget(QWidget *widget)
{
    auto *panel = qobject_cast<KColorStylePanel *>(widget);
    if (!panel)
        return;
    m_panels.removeAll(panel);
    QWidgetAction::deleteWidget(widget);
}

void KColorStyleSelectorAction::setEnabled(bool enabled)
{
    QWidgetAction::setEnabled(enabled);
    for (KColorStylePanel *panel : qAsConst(m_panels))
        panel->setEnabled(enabled);
}

void KColorStyleSelectorAction::slotItemClick(int row)
{
    for (KColorStylePanel *panel : qAsConst(m_panels))
        panel->setCurrentRow(row);
    emit itemClicked(row);
}

void KColorStyleSelectorAction::setListIndex(int index)
{
    if (index == m_currentIndex)
        return;
    if (m_panels.isEmpty()) {
        m_currentIndex = index;
        return;
    }
    bool changed = false;
    for (KColorStylePanel *panel : qAsConst(m_panels)) {
        const int before = panel->currentRow();
        panel->setCurrentRow(index);
        changed = changed || panel->currentRow() != before;
    }
    if (!changed)
        return;
    m_currentIndex = m_panels.first()->currentRow();
    emit itemClicked(m_currentIndex);
}
