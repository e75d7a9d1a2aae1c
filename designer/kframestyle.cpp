#include "kframestyle.h"

#include "kcolorthemeobject.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

const QSize kTileSize(40, 40);
const QColor kPressedOuter(165, 76, 3);
const QColor kPressedInner(250, 239, 18);
const int kHoverLighter = 150;
const short kTileLineWidth = 4;
const short kTileMidLineWidth = 1;
const short kTileFrameWidth = 0;

const QStyle::State kShadowFlags = QStyle::State_Sunken | QStyle::State_Raised;

// The area inside a tile's marks where its sample is drawn.
QRect sampleRect(const QWidget *tile)
{
    return QRect(QPoint(5, 5), QPoint(tile->width() - 7, tile->height() - 7));
}

} // namespace

KFrame::KFrame(QFrame::Shadow shadow, QFrame::Shape shape, short lineWidth, short midLineWidth, short frameWidth,
               QWidget *parent)
    : QWidget(parent)
    , m_shadow(shadow)
    , m_shape(shape)
    , m_lineWidth(lineWidth)
    , m_midLineWidth(midLineWidth)
    , m_frameWidth(frameWidth)
{
}

KFrame::KFrame(const QString &description, QWidget *parent)
    : QWidget(parent)
    , m_description(description.isNull() ? QLatin1String("") : description)
{
}

void KFrame::setPress(bool pressed)
{
    m_pressed = pressed;
    update();
}

void KFrame::initOpt()
{
    m_option.initFrom(this);
    m_option.frameShape = m_shape;
    m_option.rect = sampleRect(this);
    switch (m_shape) {
    case QFrame::Box:
    case QFrame::Panel:
    case QFrame::HLine:
    case QFrame::VLine:
    case QFrame::StyledPanel:
        m_option.lineWidth = m_lineWidth;
        m_option.midLineWidth = m_midLineWidth;
        break;
    default:
        m_option.lineWidth = m_frameWidth;
        break;
    }
    if (m_shadow == QFrame::Sunken)
        m_option.state |= QStyle::State_Sunken;
    else if (m_shadow == QFrame::Raised)
        m_option.state |= QStyle::State_Raised;
}

QStyleOptionFrame KFrame::styleOption()
{
    if (isNamed())
        return QStyleOptionFrame();
    if (m_option.state == QStyle::State_None)
        initOpt();
    return m_option;
}

bool KFrame::sameFrame(const QStyleOptionFrame &a, const QStyleOptionFrame &b)
{
    return a.frameShape == b.frameShape && a.rect == b.rect && a.lineWidth == b.lineWidth
           && a.midLineWidth == b.midLineWidth && a.state == b.state;
}

void KFrame::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    repaint();
    if (isNamed())
        emit blockPress(m_description);
    else
        emit blockPress(styleOption());
    QWidget::mousePressEvent(event);
}

void KFrame::enterEvent(QEvent *event)
{
    m_hovered = true;
    repaint();
    if (isNamed())
        emit blockEnter(m_description);
    else
        emit blockEnter(styleOption());
    QWidget::enterEvent(event);
}

void KFrame::leaveEvent(QEvent *event)
{
    m_hovered = false;
    repaint();
    emit blockLeave();
    QWidget::leaveEvent(event);
}

void KFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isNamed()) {
        paintNamed(painter);
    } else {
        initOpt();
        style()->drawControl(QStyle::CE_ShapedFrame, &m_option, &painter, this);
    }
    if (m_shape == QFrame::NoFrame)
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No"));
    paintMarks(painter);
}

void KFrame::paintNamed(QPainter &painter)
{
    if (m_description.contains(QLatin1String("ellipse"), Qt::CaseInsensitive)) {
        QPainterPath ellipse;
        ellipse.addEllipse(QRectF(5, 5, width() - 11, height() - 11));
        painter.setPen(Qt::black);
        painter.setBrush(QBrush(Qt::transparent, Qt::SolidPattern));
        painter.drawPath(ellipse);
    }
    if (m_description.contains(QLatin1String("InputFrame"), Qt::CaseInsensitive)) {
        // A light field with a raised button in its right-hand quarter.
        m_option.initFrom(this);
        const QRect field = sampleRect(this);
        painter.save();
        painter.fillRect(field, QColor(Qt::lightGray).lighter(110));
        painter.restore();
        m_option.rect = QRect(QPoint((width() - 1) - (width() - 11) / 4 - 5, 5), field.bottomRight());
        m_option.state &= ~QStyle::State_Enabled;
        m_option.state |= QStyle::State_Raised;
        m_option.palette.setBrush(QPalette::Dark, QColor(Qt::gray).darker(200));
        m_option.palette.setBrush(QPalette::Light, QColor(Qt::gray).lighter(150));
        m_option.lineWidth = 2;
        m_option.frameShape = QFrame::Panel;
        style()->drawControl(QStyle::CE_ShapedFrame, &m_option, &painter, this);
    }
}

void KFrame::paintMarks(QPainter &painter)
{
    if (!m_pressed && !m_hovered)
        return;
    const QColor outer = m_pressed ? kPressedOuter : kPressedOuter.lighter(kHoverLighter);
    const QColor inner = m_pressed ? kPressedInner : kPressedInner.lighter(kHoverLighter);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(outer);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.setPen(inner);
    painter.drawRect(1, 1, width() - 3, height() - 3);
}

KFrameStyleButton::KFrameStyleButton(QWidget *parent)
    : QWidget(parent)
{
    initFramePanel();
}

void KFrameStyleButton::initFramePanel()
{
    new QGridLayout(this);
    const QFrame::Shape shapes[] = {QFrame::Panel, QFrame::Box};
    const QFrame::Shadow shadows[] = {QFrame::Raised, QFrame::Sunken};
    for (int shape = 0; shape < 2; ++shape) {
        for (int shadow = 0; shadow < 2; ++shadow) {
            addTile(new KFrame(shadows[shadow], shapes[shape], kTileLineWidth, kTileMidLineWidth, kTileFrameWidth),
                    0, shape * 2 + shadow);
        }
    }
    addTile(new KFrame(QFrame::Plain, QFrame::Panel, kTileLineWidth, kTileMidLineWidth, kTileFrameWidth), 1, 0);
    addTile(new KFrame(QStringLiteral("drawEllipse")), 1, 1);
    addTile(new KFrame(QStringLiteral("InputFrame")), 1, 2);
    addTile(new KFrame(QFrame::Raised, QFrame::NoFrame, kTileLineWidth, kTileMidLineWidth, kTileFrameWidth), 1, 3);
}

void KFrameStyleButton::addTile(KFrame *tile, int row, int column)
{
    tile->setMinimumSize(kTileSize);
    tile->setMaximumSize(kTileSize);
    tile->setObjectName(QString::number(row) + QLatin1Char('+') + QString::number(column));
    static_cast<QGridLayout *>(layout())->addWidget(tile, row, column);
    m_frames.append(tile);
    connect(tile, &KFrame::blockLeave, this, &KFrameStyleButton::blockLeave);
    if (tile->isNamed())
        connectTile<QString>(tile);
    else
        connectTile<QStyleOptionFrame>(tile);
}

template<typename Value>
void KFrameStyleButton::connectTile(KFrame *tile)
{
    // The selection moves before the press leaves the panel.
    connect(tile, qOverload<Value>(&KFrame::blockEnter), this,
            qOverload<const Value &>(&KFrameStyleButton::mouseEnter));
    connect(tile, qOverload<Value>(&KFrame::blockPress), this,
            qOverload<const Value &>(&KFrameStyleButton::mousePress));
    connect(tile, qOverload<Value>(&KFrame::blockPress), this, qOverload<Value>(&KFrameStyleButton::blockPress));
}

void KFrameStyleButton::mouseEnter(const QStyleOptionFrame &option)
{
    emit blockEnter(option);
}

void KFrameStyleButton::mouseEnter(const QString &description)
{
    emit blockEnter(description);
}

void KFrameStyleButton::mousePress(const QStyleOptionFrame &option)
{
    if (!m_nameSelected && KFrame::sameFrame(option, m_currentOption))
        return;
    const bool noFrame = option.frameShape == QFrame::NoFrame;
    for (KFrame *tile : findChildren<KFrame *>()) {
        const QStyleOptionFrame own = tile->styleOption();
        // A named tile stands for no option, not even a default one.
        if (tile->isPressed() && (tile->isNamed() || !KFrame::sameFrame(own, option)))
            tile->setPress(false);
        // A tile unpressed for another rectangle is pressed again when it
        // draws the same shape and shadow.
        if (!tile->isPressed() && !tile->isNamed() && own.frameShape == option.frameShape
            && (noFrame || (own.state & kShadowFlags) == (option.state & kShadowFlags)))
            tile->setPress(true);
    }
    m_currentOption = option;
    m_nameSelected = false;
}

void KFrameStyleButton::mousePress(const QString &description)
{
    for (KFrame *tile : findChildren<KFrame *>()) {
        const bool named = tile->isNamed() && tile->description() == description;
        if (tile->isPressed() != named)
            tile->setPress(named);
    }
    m_currentDescription = description;
    m_nameSelected = true;
}

void KFrameStyleButton::showEvent(QShowEvent *event)
{
    if (m_currentFrame) {
        const KStyleOptionFrameV3 frame = m_currentFrame->frameStyleOption();
        if (frame.frameDrawing == KStyleOptionFrameV3::OptionDrawing)
            mousePress(static_cast<const QStyleOptionFrame &>(frame));
        else
            mousePress(m_currentFrame->frameStyleDescription());
    } else {
        for (KFrame *tile : findChildren<KFrame *>()) {
            if (tile->isPressed()) {
                tile->setPress(false);
                break;
            }
        }
    }
    QWidget::showEvent(event);
}
