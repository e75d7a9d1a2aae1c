/*
 * A plain text editor for macros with line numbers, a mark on the current or faulty line, a limit
 * on the number of lines, and completion of names. A key normally goes into the text first; then
 * the word at the cursor and the character before it decide which completer pops up, the one for
 * tags after a "#" or the one for functions. The chosen entry comes back through the completer's
 * signal and replaces that word. The line and error marks share one list of extra selections, so
 * setting either removes the other.
 */
#include "macroedit.h"
#include "tagsystem.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>

namespace {

QTextEdit::ExtraSelection lineSelection(const QTextCursor &cursor, const QColor &colour)
{
    QTextEdit::ExtraSelection selection;
    selection.format.setBackground(colour);
    // Full width paints the whole line for a cursor without a selection, which is why the
    // selection is cleared below.
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    selection.cursor = cursor;
    selection.cursor.clearSelection();
    return selection;
}

void completeInPopUp(QCompleter *completer, QWidget *editor)
{
    completer->setWidget(editor);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
}

} // namespace

MacroEdit::MacroEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_lineNumberArea(new LineNumberArea(this))
{
    setTabStopDistance(4 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    connect(this, &MacroEdit::blockCountChanged, this, &MacroEdit::updateLineNumberAreaWidth);
    connect(this, &MacroEdit::updateRequest, this, &MacroEdit::updateLineNumberArea);
    connect(this, &MacroEdit::cursorPositionChanged, this, &MacroEdit::highlightCurrentLine);
    connect(this, &MacroEdit::textChanged, this, &MacroEdit::checkLineCount);
    // A new document already has one line, so no signal has come yet to set the margin and the
    // highlight; both are done by hand once.
    updateLineNumberAreaWidth(0);
    highlightCurrentLine();

    // The names are taken once: a macro is written against the tags the
    // project had when its editor opened.
    const TagSystem *tags = TagSystem::instance();
    // Made even without a tag database, then with an empty list, so the key handling can use it
    // without a null check.
    m_tagCompleter = new QCompleter(tags ? tags->getTagNames() : QStringList(), this);
    completeInPopUp(m_tagCompleter, this);
    connect(m_tagCompleter, QOverload<const QString &>::of(&QCompleter::activated), this,
            &MacroEdit::insertTagCompletion);
}

// The previous completer is let go but not deleted, and null turns function completion off.
void MacroEdit::setCompleter(QCompleter *completer)
{
    // Without this, setting the same completer twice would connect it twice, and the old one could
    // still insert into this editor.
    if (m_functionCompleter)
        m_functionCompleter->disconnect(this);
    m_functionCompleter = completer;
    if (!completer)
        return;
    completeInPopUp(completer, this);
    connect(completer, QOverload<const QString &>::of(&QCompleter::activated), this, &MacroEdit::insertCompletion);
}

void MacroEdit::markErrorLine(int line)
{
    if (isReadOnly()) {
        setExtraSelections({});
        return;
    }
    const int target = qBound(1, line, blockCount());
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, target - 1);
    // Moving the cursor highlights the current line; the mark replaces it.
    setTextCursor(cursor);
    const QTextCursor atLine(document()->findBlockByNumber(target - 1));
    setExtraSelections({lineSelection(atLine, QColor(Qt::red).lighter(160))});
}

// Wide enough for the highest line number: 100 lines need three digits, which at 8 pixels each
// gives 6 + 24 = 30. At least one digit is reserved.
int MacroEdit::lineNumberAreaWidth() const
{
    const int digits = QString::number(qMax(1, blockCount())).size();
    return 6 + digits * fontMetrics().horizontalAdvance(QLatin1Char('9'));
}

void MacroEdit::lineNumberAreaPaintEvent(QPaintEvent *event)
{
    QPainter painter(m_lineNumberArea);
    painter.fillRect(event->rect(), Qt::lightGray);
    // Walks from the first visible block down to the lower edge of the area to be painted, so the
    // cost depends on what is shown and not on the length of the text.
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom()) {
        // A block that is hidden or above the painted area gets no text, but it is still counted
        // below, so the later numbers stay right.
        if (block.isVisible() && bottom >= event->rect().top()) {
            painter.setPen(Qt::black);
            painter.drawText(0, top, m_lineNumberArea->width() - 3, fontMetrics().height(), Qt::AlignRight,
                             QString::number(number + 1));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

// Cuts off what exceeds the limit, whether typed or pasted.
void MacroEdit::checkLineCount()
{
    if (document()->blockCount() <= MaxLineCount)
        return;
    // The last line to keep has the number MaxLineCount - 1. Removing from its end takes its line
    // break too, so exactly MaxLineCount lines remain. The removal signals a text change and leads
    // back here, where the check above then ends it.
    QTextCursor cursor(document()->findBlockByNumber(MaxLineCount - 1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void MacroEdit::insertCompletion(const QString &completion)
{
    // A completer set from outside can serve several editors; its choice belongs to the one it is
    // attached to at that moment.
    if (m_functionCompleter && m_functionCompleter->widget() == this)
        replaceWordUnderCursor(completion);
}

void MacroEdit::insertTagCompletion(const QString &completion)
{
    if (m_tagCompleter->widget() == this)
        replaceWordUnderCursor(completion);
}

void MacroEdit::updateLineNumberAreaWidth(int)
{
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

// Runs at each cursor move and replaces all extra selections, so an error mark lasts until the
// cursor next moves.
void MacroEdit::highlightCurrentLine()
{
    if (isReadOnly()) {
        setExtraSelections({});
        return;
    }
    setExtraSelections({lineSelection(textCursor(), QColor(Qt::yellow).lighter(160))});
}

void MacroEdit::updateLineNumberArea(const QRect &rect, int dy)
{
    // When the text scrolls, the numbers already painted are shifted along; otherwise just the
    // strip beside the changed part is repainted.
    if (dy)
        m_lineNumberArea->scroll(0, dy);
    else
        m_lineNumberArea->update(0, rect.y(), m_lineNumberArea->width(), rect.height());
    // A repaint of the whole viewport can follow a change such as another font, so the width is
    // worked out again.
    if (rect.contains(viewport()->rect()))
        updateLineNumberAreaWidth(0);
}

void MacroEdit::keyPressEvent(QKeyEvent *event)
{
    for (QCompleter *completer : {m_tagCompleter, m_functionCompleter}) {
        if (!completer || !completer->popup()->isVisible())
            continue;
        switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Leaving the event unaccepted hands these keys back to the completer, which takes the
            // entry or closes the list; the text must not get a line break from them.
            event->ignore();
            return;
        default:
            // Another key closes the list, which opens again below if the word still calls for it.
            completer->popup()->hide();
        }
    }
    const bool completionShortcut = event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_E;
    // Ctrl+E asks for function completion, so it is kept from the base class, which might act on
    // it.
    if (!(completionShortcut && m_functionCompleter))
        QPlainTextEdit::keyPressEvent(event);

    // Read after the key has gone into the text, so the word includes the character just typed.
    const QString prefix = wordUnderCursor();
    // With "x = #le" and the cursor at its end, 7 - 2 - 1 gives 4, the place of the "#". At the
    // start of the text the result is -1, hence the check below.
    const int before = textCursor().position() - prefix.size() - 1;
    if (before >= 0 && document()->characterAt(before) == QLatin1Char('#')) {
        popUp(m_tagCompleter, prefix);
        return;
    }
    if (!m_functionCompleter)
        return;
    // Keys without text, such as the arrows, close the list, and a function name needs two
    // characters first; a tag after "#" has no such minimum.
    if (event->text().isEmpty() || prefix.size() < 2) {
        m_functionCompleter->popup()->hide();
        return;
    }
    popUp(m_functionCompleter, prefix);
}

void MacroEdit::focusInEvent(QFocusEvent *event)
{
    // Another editor may have had this completer since; the tag completer is this editor's own and
    // stays attached.
    if (m_functionCompleter)
        m_functionCompleter->setWidget(this);
    QPlainTextEdit::focusInEvent(event);
}

void MacroEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect contents = contentsRect();
    // Lays the number area over the left margin that updateLineNumberAreaWidth keeps free of text.
    m_lineNumberArea->setGeometry(QRect(contents.left(), contents.top(), lineNumberAreaWidth(), contents.height()));
}

QString MacroEdit::wordUnderCursor() const
{
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    return cursor.selectedText();
}

void MacroEdit::replaceWordUnderCursor(const QString &completion)
{
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    // The whole word goes, not just its missing rest added: matching ignores case, so "ird" must
    // become "IRD" if the list spells it so.
    cursor.removeSelectedText();
    cursor.insertText(completion);
    setTextCursor(cursor);
}

void MacroEdit::popUp(QCompleter *completer, const QString &prefix)
{
    if (prefix != completer->completionPrefix()) {
        completer->setCompletionPrefix(prefix);
        // Puts the first match under the selection, so Enter takes it without an arrow key.
        completer->popup()->setCurrentIndex(completer->completionModel()->index(0, 0));
    }
    QRect area = cursorRect();
    // The cursor's rectangle gives the place, but it is far too narrow for the names, so the width
    // comes from the list and its scroll bar.
    area.setWidth(completer->popup()->sizeHintForColumn(0)
                  + completer->popup()->verticalScrollBar()->sizeHint().width());
    completer->complete(area);
}
