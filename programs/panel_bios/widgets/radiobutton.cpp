#include "radiobutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

RadioButton::RadioButton(QWidget *parent)
    : QRadioButton(parent)
{
}

RadioButton::RadioButton(const QString &text, QWidget *parent)
    : QRadioButton(text, parent)
{
}

void RadioButton::getIndicatorRadialGradient(const QRect &rect)
{
    // Centred on half the size, measured from the widget's corner, as the
    // page backgrounds' glow is.
    const int w2 = rect.width() / 2;
    const int h2 = rect.height() / 2;
    indicatorGradient = QRadialGradient(w2, h2, 2 * w2 - h2);
    indicatorGradient.setColorAt(0, QColor(255, 255, 255, 170));
    indicatorGradient.setColorAt(1, Qt::transparent);
}

void RadioButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect textRect = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, nullptr);
    const QRect indicator = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, nullptr);
    const QString label = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_RadioButton, option);

    const QColor shade = isChecked() ? QColor(Qt::white) : QColor(Qt::gray);
    painter.setPen(shade);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, label);
    painter.fillRect(indicator, shade);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(indicator.adjusted(1, 1, -2, -2));
    if (!isChecked())
        return;
    const QRect dot = indicator.adjusted(2, 2, -3, -3);
    painter.setBrush(Qt::green);
    painter.drawEllipse(dot);
    if (indicatorGradient == QRadialGradient())
        getIndicatorRadialGradient(dot);
    painter.setBrush(indicatorGradient);
    painter.drawEllipse(dot);
}
