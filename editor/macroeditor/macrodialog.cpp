/*
 * Lets the user browse, edit, rename, compile and delete macros, with a tree on one side and a
 * text editor on the other. The name in a row's first column is the key between the two: the slots
 * look up the pool's macro by the name in the current row, so the tree and the pool have to change
 * together. A click fills the labels and the editor from the pool, and edited text goes back on a
 * save. Compiling works on a copy of the pool's macros, so it files nothing.
 */
#include "macrodialog.h"
#include "custommacrofunction.h"
#include "functionpool.h"
#include "macrocompilesession.h"
#include "macrocompiletools.h"
#include "macroedit.h"
#include "macrohighlighter.h"
#include "macromodel.h"
#include "macronames.h"
#include "messageboxhook.h"
#include "ui_macrodialog.h"

#include <QCompleter>
#include <QSplitter>
#include <QStringListModel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const char CustomGroup[] = "User Defined";

// The boxes of this dialog have neither parent nor title.
void tell(const QString &text)
{
    MessageBoxHook::Request request;
    request.text = text;
    MessageBoxHook::show(request);
}

// A description as one column of one line of the tree's text: its line
// breaks become line separators, which labels still break lines at.
QString treeColumn(QString description)
{
    // A tab separates columns in the tree's text, so one left in a description would start a
    // further column.
    return description.replace(QLatin1Char('\n'), QChar::LineSeparator).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

} // namespace

// Builds the editor and its helpers first, then the tree over the pool, then the connections and
// the tool bar. The names offered for completion are those the pool has at this moment.
MacroDialog::MacroDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::MacroDialog>())
    , m_pool(kmacro::FunctionPool::getInstance())
{
    ui->setupUi(this);

    m_editor = new MacroEdit;
    m_functionNames = new QStringListModel(m_pool->getFunctionNames(), this);
    m_completer = new QCompleter(m_functionNames, this);
    // This promises the completer a list sorted without regard to case, which it then searches by
    // halving; names in another order would be missed.
    m_completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setWrapAround(false);
    m_editor->setCompleter(m_completer);
    m_highlighter = new MacroHighlighter(m_editor->document());
    ui->verticalLayout->insertWidget(2, m_editor);

    m_model = new MacroModel(treeText(*m_pool), this);
    // The model asks here before it takes a new name, so that a rename reaches the pool or is
    // turned down with a message.
    m_model->setRenameCheck([this](const QString &oldName, const QString &newName) {
        return renameMacro(oldName, newName);
    });
    ui->treeView->setModel(m_model);
    ui->treeView->setAnimated(true);
    ui->treeView->setSortingEnabled(true);

    // The three slots hang on clicks, and they ignore the index passed and read the current one.
    // Code that changes the current row itself has to call them, as insertCurrentMacroUnder does.
    connect(ui->treeView, &QAbstractItemView::clicked, this, &MacroDialog::setLabelText);
    connect(ui->treeView, &QAbstractItemView::clicked, this, &MacroDialog::setDescriptionText);
    connect(ui->treeView, &QAbstractItemView::clicked, this, &MacroDialog::setPlainText);
    // A rename changes the model's data without a click, so the label with the name is refreshed
    // from here.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &MacroDialog::setLabelText);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QWidget::close);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(ui->treeView);
    splitter->addWidget(ui->verticalLayoutWidget_2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    m_toolBar = new QToolBar(this);
    const auto addAction = [this](const QString &text, void (MacroDialog::*slot)()) {
        connect(m_toolBar->addAction(text), &QAction::triggered, this, slot);
        m_toolBar->addSeparator();
    };
    addAction(tr("&Add New Custom Macro"), &MacroDialog::addNewMacro);
    addAction(tr("&Delete Macro"), &MacroDialog::removeRow);
    addAction(tr("&Compile"), &MacroDialog::compile);
    addAction(tr("&Save"), &MacroDialog::save);
    // The editor was put at position 2 before; inserting the tool bar there as well moves the
    // editor down, so the bar stands above it.
    ui->verticalLayout->insertWidget(2, m_toolBar);
}

// Defined here because the unique_ptr needs the complete Ui::MacroDialog to delete it, and the
// header just declares that type.
MacroDialog::~MacroDialog() = default;

// One line per row, with name, custom flag and description parted by tabs; a leading blank makes a
// row a child. A custom macro "M1" described as "Test" gives " M1", "true" and "Test".
QString MacroDialog::treeText(const kmacro::FunctionPool &pool)
{
    QString text = QStringLiteral("Main\tfalse\tSystem\n");
    // Passing both texts to one arg call fills the places in a single pass, so a "%2" inside a
    // name is not taken for a place.
    for (const QString &name : pool.getFunctionNames())
        text += QStringLiteral(" %1\tfalse\t%2\n").arg(name, treeColumn(pool.getFunctionDescriptionAt(name)));
    // This group has to stay the second top row: addNewMacro finds it as row 1.
    text += QStringLiteral("\nCustom Macro\tfalse\tUser Defined\n");
    for (const kmacro::CustomMacroFunction *macro : pool.getCustomFunctions())
        text += QStringLiteral(" %1\ttrue\t%2\n").arg(macro->name(), treeColumn(macro->description()));
    return text;
}

QString MacroDialog::uniqueNewName(const kmacro::FunctionPool &pool)
{
    // With CustomMacro1 and CustomMacro3 in the pool the search starts at 3, finds it taken and
    // gives CustomMacro4; the gap at 2 is not filled.
    int number = pool.getCustomFunctions().size() + 1;
    while (pool.getCustomFunction(QStringLiteral("CustomMacro%1").arg(number)))
        ++number;
    return QStringLiteral("CustomMacro%1").arg(number);
}

QModelIndex MacroDialog::currentIndex() const
{
    return ui->treeView->currentIndex();
}

// Null for a row that is not custom and for a name the pool does not know, so callers check. The
// name is read from column 0, as the current cell may be in another column.
kmacro::CustomMacroFunction *MacroDialog::currentMacro() const
{
    const QModelIndex current = currentIndex();
    if (!m_model->isCustom(current))
        return nullptr;
    return m_pool->getCustomFunction(current.sibling(current.row(), 0).data().toString());
}

void MacroDialog::setLabelText(const QModelIndex &)
{
    const QModelIndex current = currentIndex();
    ui->label->setText(current.sibling(current.row(), 0).data().toString());
}

void MacroDialog::setDescriptionText(const QModelIndex &)
{
    const QModelIndex current = currentIndex();
    if (m_model->isCustom(current)) {
        ui->label_2->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                             | Qt::TextEditable);
        // Taken from the pool, not from the tree, whose copy has had its line breaks and tabs
        // replaced.
        if (const kmacro::CustomMacroFunction *macro = currentMacro())
            ui->label_2->setText(macro->description());
    } else {
        ui->label_2->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        ui->label_2->setText(m_model->description(current));
    }
}

void MacroDialog::setPlainText(const QModelIndex &)
{
    // The filed body replaces whatever the editor holds, including text not saved yet.
    if (m_model->isCustom(currentIndex())) {
        m_editor->setReadOnly(false);
        if (const kmacro::CustomMacroFunction *macro = currentMacro())
            m_editor->setPlainText(macro->body());
    } else {
        m_editor->setPlainText(tr("System Macro"));
        m_editor->setReadOnly(true);
    }
}

// The same name goes into the row and into the pool, which keeps the lookup by name working. The
// new macro is handed to the pool with an empty body, and the dialog keeps no pointer to it.
void MacroDialog::createMacroAt(const QModelIndex &index)
{
    const QString name = uniqueNewName(*m_pool);
    m_model->setData(index, name);
    m_pool->appendCustomFunction(new kmacro::CustomMacroFunction(name, QLatin1String(CustomGroup),
                                                                 QStringLiteral("Description"), QString()));
}

void MacroDialog::addNewMacro()
{
    insertCurrentMacroUnder(m_model->index(1, 0));
}

// Adds the macro below the current row, under the same parent, and leaves the current row as it
// is. Without a current row nothing happens.
void MacroDialog::insertRow()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !m_model->insertRow(current.row() + 1, current.parent()))
        return;
    createMacroAt(m_model->index(current.row() + 1, 0, current.parent()));
}

void MacroDialog::insertChild()
{
    const QModelIndex current = currentIndex();
    insertCurrentMacroUnder(current.sibling(current.row(), 0));
}

void MacroDialog::insertCurrentMacroUnder(const QModelIndex &parent)
{
    if (!m_model->insertRow(0, parent))
        return;
    const QModelIndex row = m_model->index(0, 0, parent);
    createMacroAt(row);
    // This must come before the slots below: they read the tree's current row and would otherwise
    // show the previous macro.
    ui->treeView->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    // The editor shows the new macro's empty text, so a Save right away
    // cannot store the previous macro's text into it.
    setLabelText(row);
    setDescriptionText(row);
    setPlainText(row);
}

void MacroDialog::removeRow()
{
    // A view can keep a current index with nothing selected, so the selection is asked for first.
    if (!ui->treeView->selectionModel()->hasSelection())
        return;
    const QModelIndex current = currentIndex();
    if (!m_model->isCustom(current)) {
        tell(tr("Can't Delete This Macro"));
        return;
    }
    // The pool goes first, while the row still exists to give the name.
    m_pool->deleteCustomFunction(current.sibling(current.row(), 0).data().toString());
    m_model->removeRow(current.row(), current.parent());
}

void MacroDialog::compile()
{
    const QString text = m_editor->toPlainText();
    if (text.isEmpty()) {
        tell(tr("Empty!"));
        return;
    }
    const kmacro::CustomMacroFunction *macro = currentMacro();
    if (!macro) {
        tell(tr("Only Custom Macro could be compiled!"));
        return;
    }
    // The text as edited, saved or not, with the other macros as filed.
    QString name = macro->name();
    MacroCompileSession::CustomMacros macros = MacroCompileSession::customMacrosOf(*m_pool);
    // Replaces the filed body under this name in the copy; the pool keeps its own.
    macros.insert(name, text);
    bool compiled = false;
    int line = 0;
    QString message;
    {
        // The error line and message are class-wide state of the compiler, so they are copied out
        // before the session closes.
        MacroCompileSession session(macros);
        compiled = !MacroCompileTools::test_compile(name).isEmpty();
        // A check keeps no carry data: the dump only empties it.
        MacroCompileTools::dumpCarryData();
        line = MacroCompileTools::g_last_error_line;
        message = MacroCompileTools::g_last_error_msg;
    }
    if (compiled) {
        tell(tr("OK!"));
        return;
    }
    // The message is filled in last, so a "%" and digit in it are not taken for a place.
    tell(tr("ERROR!\nLine %1: %2").arg(line).arg(message));
    if (line > 0)
        m_editor->markErrorLine(line);
}

void MacroDialog::save()
{
    if (!m_model->isCustom(currentIndex())) {
        tell(tr("Only Custom Macro could be saved!"));
        return;
    }
    if (kmacro::CustomMacroFunction *macro = currentMacro())
        macro->setBody(m_editor->toPlainText());
}

// True means the name may stand, which includes an unchanged one; false comes after a message, or
// silently when the pool has no macro of the old name.
bool MacroDialog::renameMacro(const QString &oldName, const QString &newName)
{
    kmacro::CustomMacroFunction *macro = m_pool->getCustomFunction(oldName);
    if (!macro)
        return false;
    switch (MacroNames::check(*m_pool, oldName, newName)) {
    case MacroNames::Verdict::NotAWord:
        tell(tr("A macro name is a word of letters, digits and \"_\"."));
        return false;
    case MacroNames::Verdict::Duplicate:
        tell(tr("Duplicate macro name is not allowed."));
        return false;
    case MacroNames::Verdict::Unchanged:
        return true;
    case MacroNames::Verdict::Accepted:
        break;
    }
    MacroNames::rename(*m_pool, macro, newName);
    m_highlighter->addCustomFunction(newName);
    return true;
}
