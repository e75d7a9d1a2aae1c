#ifndef MACROEDITDIALOG_H
#define MACROEDITDIALOG_H

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class MacroCompileThread;
class MacroEdit;
class MacroHighlighter;
class QCompleter;
class QListWidget;
class QListWidgetItem;
class QTimer;

namespace Ui {
class MacroEditDialog;
}

namespace kmacro {
class CustomMacroFunction;
}

// A catalogue entry the dialog inserts into the editor: a control-flow
// statement or a condition operator.
struct MacroSnippet
{
    QString caption;
    QString insertText;
    QString description;
    // Where the cursor goes inside insertText once inserted; -1 after it.
    int cursorOffset = -1;
};

// The editor of the project's custom macros. It edits them in place in the
// process's function pool and keeps a copy taken when it opened, which
// Cancel and the window's close button put back; OK keeps the edits and
// marks the current project changed. Beside the macro list and the code
// editor it offers the language's catalogues (control flow, conditions,
// built-in functions, examples), a syntax check of one macro on the compile
// thread, and export and import of macro text files.
class MacroEditDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int CompileTimeoutMs = 200000;
    // Custom macros are listed with their object under this role.
    static constexpr int MacroRole = 20;

    // Asks for a file: true to save, false to open. The default is
    // QFileDialog; tests answer themselves.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &folder,
                                              const QString &filter, bool save)>;

    explicit MacroEditDialog(QWidget *parent = nullptr);
    ~MacroEditDialog() override;

    // Opens the editor on macro `name` with `line` marked as its error line;
    // QDialog::Accepted after OK.
    static int JumptoCompileError(QString &name, int line);

    // Installs a chooser; an empty one restores the file dialog. Returns the previous.
    static FileChooser setFileChooser(FileChooser chooser);

    // Taken when the dialog is next shown.
    void setMacroName(const QString &name) { m_pendingMacroName = name; }
    void setErrorLine(int line) { m_pendingErrorLine = line; }

    void initialCustomFunctionList() { refreshComboBox(); }
    void refreshComboBox();
    void updateHighlighter();
    // Where the export and import file choosers open: the user's documents.
    static QString getUserDocPath();

    MacroEdit *editor() const { return m_editor; }
    QTimer *compileTimer() const { return m_compileTimer; }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void checkAndMarckErrorLine();
    void exportMacroData();
    void importMacroData();
    void setupDescription(QListWidgetItem *item);
    void selectedSysMacro(QListWidgetItem *item);
    void setupFlowDescription(QListWidgetItem *item);
    void selectedFlowMacro(QListWidgetItem *item);
    void setupConditionDescription(QListWidgetItem *item);
    void selectedConditionMacro(QListWidgetItem *item);
    void setupExampleDescription(QListWidgetItem *item);
    void saveEdit();
    void initialPlainText();
    void clearGuiStatus();
    void onOkClicked();
    void onCancelClicked();
    void on_pushButton_test_clicked();
    void on_deleteBtn_clicked();
    void backupFunctions();
    void restoreFunctions();
    void completerActivated(const QString &text);
    void completerHighlighted(const QString &text);
    void compileComplete();
    void compileTimeout();
    void listWidgetRowChanged(int row);
    void on_addMacroButton_clicked();
    void macro_selection_changed(int row);
    void macro_name_changed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void initControlFlow();
    void initCondition();
    void initExample();
    void initialSystemFunctionList();
    void fillSnippetList(QListWidget *list, const QList<MacroSnippet> &snippets);
    void linkConnections();
    void insertSnippet(const MacroSnippet &snippet);
    // The description, and the insertion, of the snippet a list item
    // stands for (its index in `snippets`).
    void describeSnippet(const QList<MacroSnippet> &snippets, QListWidgetItem *item);
    void insertSnippetOf(const QList<MacroSnippet> &snippets, QListWidgetItem *item);
    void placeCursor(const MacroSnippet &snippet);
    kmacro::CustomMacroFunction *getCustomMacroFromListItem(QListWidgetItem *item) const;
    kmacro::CustomMacroFunction *currentMacro() const;
    void stopWaitingForCompile();

    std::unique_ptr<Ui::MacroEditDialog> ui;
    MacroEdit *m_editor = nullptr;
    QCompleter *m_functionCompleter = nullptr;
    MacroHighlighter *m_highlighter = nullptr;
    QString m_pendingMacroName;
    int m_pendingErrorLine = 0;
    QMap<QString, QString> m_backup;
    QTimer *m_compileTimer = nullptr;
    QPointer<MacroCompileThread> m_compileThread;
    QList<MacroSnippet> m_controlFlow;
    QList<MacroSnippet> m_conditions;
};

#endif // MACROEDITDIALOG_H
