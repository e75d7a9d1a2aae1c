#ifndef MACROEDIT_H
#define MACROEDIT_H

#include <QPlainTextEdit>

class QCompleter;
class LineNumberArea;

// The plain-text editor macros are written in: line numbers in a margin,
// the current line highlighted, an error line marked, at most 500 lines,
// and two pop-up completions: tag names after "#" (from the project's tag
// database) and words of the macro language once two letters are typed
// (the list the dialog hands in with setCompleter).
class MacroEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int MaxLineCount = 500;

    explicit MacroEdit(QWidget *parent = nullptr);

    // The function completer; not owned. It completes in this editor,
    // popping up and case-insensitive.
    void setCompleter(QCompleter *completer);
    QCompleter *completer() const { return m_functionCompleter; }
    QCompleter *tagCompleter() const { return m_tagCompleter; }
    int maxLineCount() const { return MaxLineCount; }

    // Marks line `line` (from 1; limited to the document) red and puts the
    // cursor there, until the cursor moves next.
    void markErrorLine(int line);

    int lineNumberAreaWidth() const;
    void lineNumberAreaPaintEvent(QPaintEvent *event);

public slots:
    void checkLineCount();
    void insertCompletion(const QString &completion);
    void insertTagCompletion(const QString &completion);
    void updateLineNumberAreaWidth(int);
    void highlightCurrentLine();
    void updateLineNumberArea(const QRect &rect, int dy);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString wordUnderCursor() const;
    void replaceWordUnderCursor(const QString &completion);
    void popUp(QCompleter *completer, const QString &prefix);

    QCompleter *m_functionCompleter = nullptr;
    QCompleter *m_tagCompleter = nullptr;
    LineNumberArea *m_lineNumberArea = nullptr;
};

// The margin of a MacroEdit that shows its line numbers.
class LineNumberArea : public QWidget
{
    Q_OBJECT

public:
    explicit LineNumberArea(MacroEdit *editor)
        : QWidget(editor)
        , m_editor(editor)
    {
    }

    QSize sizeHint() const override { return QSize(m_editor->lineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->lineNumberAreaPaintEvent(event); }

private:
    MacroEdit *m_editor;
};

#endif // MACROEDIT_H
