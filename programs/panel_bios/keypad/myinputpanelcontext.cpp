#include "myinputpanelcontext.h"

#include "myinputpanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

namespace {

const QChar backspace = QLatin1Char('#');

} // namespace

MyInputPanelContext::MyInputPanelContext(QObject *parent)
    : QObject(parent)
    , inputPanel(new MyInputPanel)
{
    connect(inputPanel, &MyInputPanel::characterGenerated, this, &MyInputPanelContext::sendCharacter);
}

MyInputPanelContext::~MyInputPanelContext()
{
    delete inputPanel;
}

bool MyInputPanelContext::eventFilter(QObject *watched, QEvent *event)
{
    // Qt 5 widgets no longer send a request for a software input panel: a
    // tap that releases on a field taking text input stands for it, and the
    // field still gets its release.
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        QWidget *focus = QApplication::focusWidget();
        auto *widget = static_cast<QWidget *>(watched);
        if (focus && focus->testAttribute(Qt::WA_InputMethodEnabled)
            && (widget == focus || focus->isAncestorOf(widget))) {
            QEvent request(QEvent::RequestSoftwareInputPanel);
            filterEvent(&request);
        }
        return false;
    }
    return filterEvent(event) || QObject::eventFilter(watched, event);
}

bool MyInputPanelContext::filterEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::RequestSoftwareInputPanel:
        lastLineEdit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!lastLineEdit)
            return false;
        updatePosition();
        inputPanel->show();
        return true;
    case QEvent::CloseSoftwareInputPanel:
        inputPanel->hide();
        return true;
    default:
        return false;
    }
}

void MyInputPanelContext::updatePosition()
{
    QWidget *widget = QApplication::focusWidget();
    if (!widget)
        return;
    // One empty pixel row below the field, or right above it when the
    // keypad would run off the bottom of the screen.
    QPoint position = widget->mapToGlobal(QPoint(0, widget->height() + 1));
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && screen->availableGeometry().bottom() < position.y() + inputPanel->height())
        position = widget->mapToGlobal(QPoint(0, -inputPanel->height()));
    inputPanel->move(position);
}

void MyInputPanelContext::sendCharacter(QChar character)
{
    QPointer<QWidget> target = QApplication::focusWidget();
    if (!target)
        target = lastLineEdit.data();
    if (!target)
        return;

    if (character == backspace) {
        // Backspace takes the last character, wherever the cursor stands.
        if (lastLineEdit && !lastLineEdit->text().isEmpty())
            lastLineEdit->setText(lastLineEdit->text().chopped(1));
        return;
    }

    QKeyEvent press(QEvent::KeyPress, character.unicode(), Qt::NoModifier, QString(character));
    QApplication::sendEvent(target, &press);
    if (!target)
        target = lastLineEdit.data();
    if (!target)
        return;
    // A second press of the same key, without text, for fields that act on
    // key codes.
    QKeyEvent again(QEvent::KeyPress, character.unicode(), Qt::NoModifier, QString());
    QApplication::sendEvent(target, &again);
}
