/*
 * Watches the key presses of the whole application and gathers them into codes while nothing else
 * takes text. The filter first asks whether a keyboard panel or a text field wants the key; if
 * not, collect() keeps it, finishes the code or drops what was begun. Its answer is the filter's
 * own, so true keeps the key from the widget. The code begun and the timer carry over from one key
 * to the next.
 */
#include "typedcodecollector.h"

#include "inputpanelcontext.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// A widget that takes typed text. Item views also accept input methods
// (for their keyboard search) but are no text fields.
bool isTextField(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return !text->isReadOnly();
    // The line edit inside a spin box or an editable combo box hands its focus to the box, so the
    // box is what has to be recognised here.
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    if (const auto *box = qobject_cast<const QComboBox *>(widget))
        return box->isEditable();
    return false;
}

bool isPrintable(const QString &text)
{
    // all_of is true for an empty text, and keys such as the arrows give one, so emptiness is
    // asked first.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

} // namespace

TypedCodeCollector::TypedCodeCollector(int maximumPauseMs, QObject *parent)
    : QObject(parent)
    , m_maximumPauseMs(maximumPauseMs)
{
    QCoreApplication::instance()->installEventFilter(this);
}

TypedCodeCollector::~TypedCodeCollector()
{
    // The application may be gone before this object is.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TypedCodeCollector::eventFilter(QObject *watched, QEvent *event)
{
    // A key passes its window before the widget it is for: it is looked at
    // at the widget only, once.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && !textIsTakenElsewhere())
        return collect(*static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

bool TypedCodeCollector::textIsTakenElsewhere()
{
    const auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    if (context && context->currentVisibleInputPanel())
        return true;
    return isTextField(QApplication::focusWidget());
}

bool TypedCodeCollector::collect(const QKeyEvent &key)
{
    if (isModifierKey(key.key()))
        return false;
    if (m_sinceLastKey.isValid() && m_sinceLastKey.elapsed() > m_maximumPauseMs)
        m_code.clear();
    // Restarted by each key but the modifiers, which returned above. With 1000 ms allowed, a
    // letter at 0, Shift at 600 and a letter at 1200 make a pause of 1200, and the first letter is
    // dropped.
    m_sinceLastKey.start();
    const bool plain = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
        // A lone Return is the operator's, not a scan's end.
        if (m_code.isEmpty())
            return false;
        const QByteArray code = m_code.toLatin1();
        // Emptied before the emit, so that a slot that runs an event loop of its own starts with
        // no old characters.
        m_code.clear();
        emit codeTyped(code);
        return true;
    }
    if (plain && isPrintable(key.text())) {
        m_code += key.text();
        return true;
    }
    m_code.clear();
    return false;
}
