#include "settingsbutton.h"

#include <QPainter>

SettingsButton::SettingsButton(const QString &text, const int &pixelSize, const bool &rounded, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_roundedBackground(rounded)
{
    init();
    setFontPixelSize(pixelSize);
}

SettingsButton::SettingsButton(const QString &text, const bool &rounded, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_roundedBackground(rounded)
{
    init();
}

SettingsButton::SettingsButton(const QString &text, const int &pixelSize, QWidget *parent)
    : SettingsButton(text, pixelSize, false, parent)
{
}

SettingsButton::SettingsButton(const QString &text, QWidget *parent)
    : SettingsButton(text, false, parent)
{
}

SettingsButton::SettingsButton(QWidget *parent)
    : SettingsButton(QString(), false, parent)
{
}

void SettingsButton::init()
{
    m_fontPixelSize = font().pixelSize();
}

void SettingsButton::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    update();
}

void SettingsButton::setFontPixelSize(const int &pixelSize)
{
    m_fontPixelSize = pixelSize;
    if (font().pixelSize() == pixelSize)
        return;
    QFont sized = font();
    sized.setPixelSize(pixelSize);
    setFont(sized);
    update();
}

void SettingsButton::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    update();
}

bool SettingsButton::isHomeKey() const
{
    return m_text == tr("Home Key");
}

void SettingsButton::mousePressEvent(QMouseEvent *event)
{
    if (m_pressEnabled)
        setPressed(true);
    QWidget::mousePressEvent(event);
}

void SettingsButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressEnabled) {
        setPressed(false);
        emit buttonClicked();
    }
    QWidget::mouseReleaseEvent(event);
}

void SettingsButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    if (m_roundedBackground) {
        painter.save();
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(0, 0, width(), height()), 20, 15, Qt::AbsoluteSize);
        painter.restore();
    } else {
        painter.fillRect(r, Qt::black);
    }
    const bool lit = isEnabled() && !isHomeKey();
    if (!m_pressed) {
        drawShadow(painter, r);
        drawBarShadow(painter, r);
        drawLinearGradient(painter, r);
        if (lit)
            drawHighlight(painter, r);
    }
    painter.save();
    painter.setPen(lit ? Qt::white : Qt::gray);
    painter.drawText(r, Qt::AlignCenter, m_text);
    painter.restore();
}
