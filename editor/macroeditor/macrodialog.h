#ifndef MACRODIALOG_H
#define MACRODIALOG_H

#include <QDialog>

#include <memory>

class MacroEdit;
class MacroHighlighter;
class MacroModel;
class QCompleter;
class QModelIndex;
class QStringListModel;
class QToolBar;

namespace Ui {
class MacroDialog;
}

namespace kmacro {
class CustomMacroFunction;
class FunctionPool;
} // namespace kmacro

// All macros of the function pool as a tree: the built-in functions under
// "Main", the custom macros under "Custom Macro". Custom macros are added,
// deleted, renamed in the tree, compiled, and saved from the editor, each
// change straight into the pool: there is no backup and no undo. OK and
// Cancel both just close it.
class MacroDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MacroDialog(QWidget *parent = nullptr);
    ~MacroDialog() override;

    // The tree's text for `pool`: "Main" with the built-in functions, then
    // "Custom Macro" with the custom macros, in MacroModel's format.
    static QString treeText(const kmacro::FunctionPool &pool);
    // "CustomMacro" and the first number from the count of custom macros
    // plus one on that no custom macro has.
    static QString uniqueNewName(const kmacro::FunctionPool &pool);

    MacroModel *model() const { return m_model; }
    MacroEdit *editor() const { return m_editor; }
    QToolBar *toolBar() const { return m_toolBar; }

public slots:
    void setLabelText(const QModelIndex &);
    void setDescriptionText(const QModelIndex &);
    void setPlainText(const QModelIndex &);
    void insertRow();
    void removeRow();
    void compile();
    void insertChild();
    void save();
    void addNewMacro();

private:
    QModelIndex currentIndex() const;
    kmacro::CustomMacroFunction *currentMacro() const;
    // Names the new row at `index` and files its macro in the pool.
    void createMacroAt(const QModelIndex &index);
    // A new macro as the first row under `parent`, made the current one.
    void insertCurrentMacroUnder(const QModelIndex &parent);
    bool renameMacro(const QString &oldName, const QString &newName);

    std::unique_ptr<Ui::MacroDialog> ui;
    kmacro::FunctionPool *m_pool;
    MacroModel *m_model = nullptr;
    QStringListModel *m_functionNames = nullptr;
    QCompleter *m_completer = nullptr;
    MacroEdit *m_editor = nullptr;
    MacroHighlighter *m_highlighter = nullptr;
    QToolBar *m_toolBar = nullptr;
};

#endif // MACRODIALOG_H
