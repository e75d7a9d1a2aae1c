#include "kkeyboardbutton.h"

#include "buttonbuzzer.h"
#include "themeindex.h"

#include <QCommonStyle>
#include <QCoreApplication>

namespace {

constexpr int KeyFillColor = 24;

// The panel runtime marks its application object; the editor does not.
bool inEditor()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || !app->property("wxr_env").isValid();
}

} // namespace

KKeyboardButton::KKeyboardButton(QWidget *parent)
    : QPushButton(parent)
{
    if (inEditor()) {
        // The editor's own style must not change how a key looks.
        auto *style = new QCommonStyle;
        style->setParent(this);
        setStyle(style);
    }
    setPrimitive(true);
    setProperty("objID", objID());
    setFillBrush(KeyboardThemeIndex::brush(KeyFillColor));
    // This button is the theme part's widget: it takes the sheet in the
    // colours of the theme it sits in.
    KColorThemeQtWidget::setStyleSheet(this);
}

KKeyboardButton::~KKeyboardButton() = default;

void KKeyboardButton::mousePressEvent(QMouseEvent *event)
{
    ButtonBuzzer::current()->makeSound(ButtonBuzzer::KeyboardKeySound);
    QPushButton::mousePressEvent(event);
}

void KKeyboardButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
}
