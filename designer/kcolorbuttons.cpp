/*
 * Ties a colour picker to the widget being edited, in both directions. Each show event asks the
 * subclass's objectColor for the widget's present colour and marks it; a press in the picker goes
 * out again as blockPress. The fill, border and font subclasses differ in the brush or pen they
 * read, and take its blink variant when editsBlink says so.
 */
#include "kcolorbuttons.h"

#include "kcolorpanelwidget.h"
#include "kcolorthemeobject.h"
#include "richtextcontrolinterface.h"

#include <QVBoxLayout>

namespace {

// The colour a fresh button marks.
const int kFirstMarkedColor = 24;

// Other brush types have no single theme colour to mark, so they yield an unset KColor.
KColor plainColorOfBrush(const KBrush &brush)
{
    return brush.type() == KBrush::ColorType ? brush.color() : KColor();
}

} // namespace

KColorButton::KColorButton(QWidget *parent)
    : KColorButton(new KColorPanelWidget, parent)
{
}

KColorButton::KColorButton(const QString &theme, QWidget *parent)
    : KColorButton(new KColorPanelWidget(theme), parent)
{
}

KColorButton::KColorButton(int themeIndex, QWidget *parent)
    : KColorButton(new KColorPanelWidget(themeIndex), parent)
{
}

KColorButton::KColorButton(KColorPanelWidget *picker, QWidget *parent)
    : QWidget(parent)
    , m_picker(picker)
{
    m_picker->setPressBlock(KColor(kFirstMarkedColor));
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_picker);
    setLayout(layout);
    // The picker connected its own marking slot while it was constructed, so that slot runs first
    // and a blockPress receiver already reads the new colour from the picker.
    connect(m_picker, &KColorPanelWidget::mousePressBlock, this, &KColorButton::blockPress);
}

KColorButton::~KColorButton()
{
    // Deleting the picker here also takes it out of the child list, so the QWidget destructor does
    // not delete it again.
    delete m_picker;
}

void KColorButton::setCurrentBlock(const KColor &color)
{
    m_picker->setPressBlock(color);
}

QString KColorButton::getColorTheme() const
{
    return m_picker->getColorTheme();
}

void KColorButton::setCurrenColor()
{
    // Without an edited widget the previous mark stays.
    if (m_object)
        m_picker->setPressBlock(objectColor(m_object));
}

KColor KColorButton::plainColorOf(const KPen &pen)
{
    return plainColorOfBrush(pen.brush());
}

void KColorButton::showEvent(QShowEvent *event)
{
    setCurrenColor();
    QWidget::showEvent(event);
}

KColor KColorFillButton::getCurrentBlock() const
{
    return picker()->getPressedBlock();
}

KColor KColorFillButton::objectColor(KColorThemeObject *object) const
{
    return plainColorOfBrush(editsBlink() ? object->fillBrushBlink() : object->fillBrush());
}

KColor KColorBorderButton::getCurrentBlockColor() const
{
    return picker()->getPressedBlock();
}

KColor KColorBorderButton::objectColor(KColorThemeObject *object) const
{
    return plainColorOf(editsBlink() ? object->linePenBlink() : object->linePen());
}

KColor KColorFontButton::getCurrentBlockColor() const
{
    return picker()->getPressedBlock();
}

KColor KColorFontButton::objectColor(KColorThemeObject *object) const
{
    if (auto *rich = dynamic_cast<RichTextControlInterface *>(object)) {
        // The state the control shows now.
        return editsBlink() ? rich->bkfontColor(-1) : rich->fontColor(-1);
    }
    return plainColorOf(editsBlink() ? object->fontPenBlink() : object->fontPen());
}
