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
}

KKeyboardButton::~KKeyboardButton() = default;

void KKeyboardButton::mousePressEvent(QMouseEvent *event)
{
    ButtonBuzzer::current()->makeSound(ButtonBuzzer::KeyboardKeySound);
    QPushButton::mousePressEvent(event);
}

void KKeyboardButton::paintEvent(QPaintEvent *event)
{
    // The sheet goes on when the key is first painted, not when it is made:
    // a style sheet fixes a widget's font, and a form's keys are made before
    // their page joins the form whose font they are to take.
    KColorThemeQtWidget::setStyleSheet(this);
    QPushButton::paintEvent(event);
}
