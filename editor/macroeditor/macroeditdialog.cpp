/*
 * Edits the function pool live: each change in the editor goes straight into the selected macro,
 * and a copy of names and bodies taken in the constructor is what Cancel and closing put back. The
 * macro list is the hub, because its items carry pointers to the pool's macros and without a
 * current item nothing is saved. Adding, renaming, deleting or importing therefore changes the
 * pool first, then rebuilds the list with refreshComboBox() and selects a row again. A syntax
 * check hands a macro name to the shared compile thread and ends in compileComplete() or
 * compileTimeout().
 */
#include "macroeditdialog.h"
#include "custommacrofunction.h"
#include "functionpool.h"
#include "hmiapplicationinterface.h"
#include "macrocompilethread.h"
#include "macroedit.h"
#include "macroexamples.h"
#include "macrohighlighter.h"
#include "macronames.h"
#include "macrotextfile.h"
#include "messageboxhook.h"
#include "ui_macroeditdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QToolTip>

namespace {

// Given to macros created here and again to those restoreFunctions() rebuilds, since the backup
// holds names and bodies but neither of these two.
const QString Group = QStringLiteral("User Defined");
const QString Description = QStringLiteral("Description");
const char *const TextFileFilter = "Text files (*.txt);;All Files (*.*)";

kmacro::FunctionPool &pool()
{
    return *kmacro::FunctionPool::getInstance();
}

// Returns an empty string when the user cancels; export and import both take that as "do nothing".
QString chooseWithDialog(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                         bool save)
{
    return save ? QFileDialog::getSaveFileName(parent, caption, folder, filter)
                : QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

// Hands out a reference to one chooser shared by all dialogs of the process, so that
// setFileChooser() can replace it by assignment. It starts as the real file dialog on first use.
MacroEditDialog::FileChooser &fileChooser()
{
    static MacroEditDialog::FileChooser chooser = chooseWithDialog;
    return chooser;
}

} // namespace

// The order matters. The snippet tables must be filled before the completer's words and the lists
// are built from them, and the editor and highlighter must exist before refreshComboBox() touches
// both. Signals are linked last, so filling the lists triggers no slot, and the backup is taken
// before the user can edit anything.
MacroEditDialog::MacroEditDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::MacroEditDialog>())
{
    // Besides creating the widgets, setupUi() connects slots named on_<object>_<signal> by name.
    // The add, delete and test buttons work that way, so renaming such a widget or its slot cuts
    // the link without a compile error.
    ui->setupUi(this);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    // The dialog filters its own events; see eventFilter() for the keys this holds back.
    installEventFilter(this);

    initControlFlow();
    initCondition();
    initExample();
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));

    m_compileTimer = new QTimer(this);
    m_compileTimer->setSingleShot(true);
    m_compileTimer->setInterval(CompileTimeoutMs);
    connect(m_compileTimer, &QTimer::timeout, this, &MacroEditDialog::compileTimeout);

    ui->labelDescription->setReadOnly(true);
    ui->labelDescription->installEventFilter(this);
    ui->labelDescription->setContextMenuPolicy(Qt::NoContextMenu);

    m_editor = new MacroEdit;
    ui->horizontalLayout_5->insertWidget(0, m_editor);
    ui->horizontalLayout_5->setStretch(0, 5);
    ui->horizontalLayout_4->setStretch(0, 4);
    m_highlighter = new MacroHighlighter(m_editor->document());

    // The completer offers function names, the full snippets and the bare keywords. The keywords
    // are added separately because the tables hold them only as part of a longer text, such as "if
    // then".
    QStringList words = pool().getFunctionNames();
    for (const MacroSnippet &snippet : qAsConst(m_controlFlow))
        words << snippet.insertText;
    for (const MacroSnippet &snippet : qAsConst(m_conditions))
        words << snippet.insertText;
    words << QStringLiteral("if") << QStringLiteral("then") << QStringLiteral("elseif") << QStringLiteral("while")
          << QStringLiteral("do") << QStringLiteral("for");
    m_functionCompleter = new QCompleter(words, this);
    m_editor->setCompleter(m_functionCompleter);

    initialSystemFunctionList();
    fillSnippetList(ui->listWidget_2, m_controlFlow);
    fillSnippetList(ui->listWidget_3, m_conditions);
    refreshComboBox();
    updateHighlighter();
    linkConnections();
    backupFunctions();
    // Selecting the first macro waits until the event loop runs. The delay is shorter than the one
    // in showEvent(), so a macro requested through setMacroName() is selected after this one and
    // stays selected.
    QTimer::singleShot(100, this, &MacroEditDialog::initialPlainText);
}

MacroEditDialog::~MacroEditDialog()
{
    // A compile that ends later reaches nothing.
    stopWaitingForCompile();
    // The children outlive ui and are torn down after this body: a line
    // edit losing its focus then would rename the macro through a freed ui.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

// The name and line are only stored here; they take effect from showEvent() once exec() has shown
// the dialog. The dialog deletes itself on closing, so the pointer must not be used after exec()
// returns.
int MacroEditDialog::JumptoCompileError(QString &name, int line)
{
    auto *dialog = new MacroEditDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMacroName(name);
    dialog->setErrorLine(line);
    return dialog->exec();
}

MacroEditDialog::FileChooser MacroEditDialog::setFileChooser(FileChooser chooser)
{
    FileChooser previous = fileChooser();
    // A default-constructed std::function would throw when called, so an empty chooser is replaced
    // by the file dialog instead of being stored.
    fileChooser() = chooser ? std::move(chooser) : FileChooser(chooseWithDialog);
    return previous;
}

// Each row is caption, inserted text, description and cursor offset. The two spaces in texts such
// as "if  then" leave room for the condition, and the offset points between them. Inserted texts
// should stay distinct, because completerActivated() finds its snippet by text and takes the first
// match.
void MacroEditDialog::initControlFlow()
{
    m_controlFlow = {
        {QStringLiteral("break"), QStringLiteral("break"), tr("Breaks a loop"), -1},
        {QStringLiteral("end"), QStringLiteral("end"), tr("End of a flow or block"), -1},
        {QStringLiteral("if [contidion] then"), QStringLiteral("if  then"),
         tr("If contidion happens, process the following statements"), 3},
        {QStringLiteral("elseif [condition] then"), QStringLiteral("elseif  then"),
         tr("Used within if block.\nWhen condition happens process the following statements"), 7},
        {QStringLiteral("else"), QStringLiteral("else"),
         tr("Used within if block.\nIf none of above condition happens, process the following statements"), -1},
        {QStringLiteral("while [condition] do"), QStringLiteral("while  do"),
         tr("While condition happens, process the following statements"), 6},
        {QStringLiteral("goto"), QStringLiteral("goto"),
         tr("Used along with label. Performs an unconditional transfer of control to the named label"), -1},
        {QStringLiteral("::[label]::"), QStringLiteral("::::"), tr("Denotes a label"), 2},
        {QStringLiteral("for [var = start, end] do"), QStringLiteral("for  do"), tr("The for loop iteration statement."),
         4},
        {QStringLiteral("[comment]"), QStringLiteral("--"), tr("Comments are not interpreted"), -1},
    };
}

void MacroEditDialog::initCondition()
{
    const QList<QPair<QString, QString>> conditions = {
        {QStringLiteral("=="), tr("A1 == A2\nA1 is equal to A2")},
        {QStringLiteral("~="), tr("A1 ~= A2\nA1 is not equal to A2")},
        {QStringLiteral(">"), tr("A1 > A2\nA1 is greater than to A2")},
        {QStringLiteral("<"), tr("A1 < A2\nA1 is less than A2")},
        {QStringLiteral(">="), tr("A1 >= A2\nA1 is greater than or equal to A2")},
        {QStringLiteral("<="), tr("A1 <= A2\nA1 is less than or equal to A2")},
    };
    m_conditions.clear();
    // Offset 0 leaves the cursor in front of the operator after insertion, where the left operand
    // is typed. Caption and inserted text are the same here.
    for (const auto &condition : conditions)
        m_conditions.append({condition.first, condition.first, condition.second, 0});
}

// Splits the example lines into list items. A line made up of word characters and blanks in square
// brackets starts a new example: "[For loop]" has 10 characters, so mid(1, 8) gives the caption
// "For loop". The lines after it, up to the next header, become its text; lines before the first
// header are dropped.
void MacroEditDialog::initExample()
{
    static const QRegularExpression header(QStringLiteral("^\\[[\\w\\s]+\\]$"));
    ui->listWidget_4->clear();
    QListWidgetItem *example = nullptr;
    QStringList lines;
    // Stores the collected lines in the example being built, and does nothing while there is none,
    // as at the first header.
    const auto close = [&] {
        if (example)
            example->setData(Qt::UserRole, lines.join(QStringLiteral("\r\n")));
    };
    for (const QString &line : MacroExamples::instance()->exampleLines()) {
        if (header.match(line).hasMatch()) {
            close();
            example = new QListWidgetItem(line.mid(1, line.size() - 2), ui->listWidget_4);
            lines.clear();
        } else if (example) {
            lines << line;
        }
    }
    // No header follows the last example, so its text has to be stored here.
    close();
}

void MacroEditDialog::initialSystemFunctionList()
{
    ui->listWidget->clear();
    ui->listWidget->addItems(pool().getFunctionNames());
}

void MacroEditDialog::fillSnippetList(QListWidget *list, const QList<MacroSnippet> &snippets)
{
    list->clear();
    for (int index = 0; index < snippets.size(); ++index) {
        auto *item = new QListWidgetItem(snippets.at(index).caption, list);
        // The item keeps its index in the table, not a copy of the snippet. describeSnippet() and
        // insertSnippetOf() must be given the same table, and its order must not change while the
        // list exists.
        item->setData(Qt::UserRole, index);
    }
}

// Rebuilds the macro list from the pool and leaves no row selected. Callers must select one
// afterwards, or currentMacro() stays null and typing is not saved.
void MacroEditDialog::refreshComboBox()
{
    updateHighlighter();
    // Keeps the rebuild from reaching macro_selection_changed(), which would reload the name and
    // the editor halfway through.
    const QSignalBlocker blocker(ui->listWidget_macros);
    ui->listWidget_macros->clear();
    for (kmacro::CustomMacroFunction *macro : pool().getCustomFunctions()) {
        auto *item = new QListWidgetItem(macro->name(), ui->listWidget_macros);
        item->setData(MacroRole, QVariant::fromValue(static_cast<void *>(macro)));
    }
    const bool any = ui->listWidget_macros->count() > 0;
    // Clearing the editor emits textChanged, but with an empty list saveEdit() finds no current
    // macro and overwrites nothing.
    if (!any) {
        ui->lineEdit_macroname->clear();
        m_editor->clear();
    }
    ui->pushButton_test->setEnabled(any);
    ui->lineEdit_macroname->setEnabled(any);
    m_editor->setEnabled(any);
    ui->listWidget_macros->setCurrentRow(-1);
}

void MacroEditDialog::updateHighlighter()
{
    for (const QString &name : pool().getCustomFunctionNames())
        m_highlighter->addCustomFunction(name);
}

QString MacroEditDialog::getUserDocPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void MacroEditDialog::linkConnections()
{
    connect(ui->exportBtn, &QPushButton::clicked, this, &MacroEditDialog::exportMacroData);
    connect(ui->importBtn, &QPushButton::clicked, this, &MacroEditDialog::importMacroData);
    // Each catalogue list reports through two signals: currentRowChanged covers moves with the
    // arrow keys, while itemClicked covers a click on the row that is already current, where the
    // row does not change.
    connect(ui->listWidget, &QListWidget::itemClicked, this, &MacroEditDialog::setupDescription);
    connect(ui->listWidget, &QListWidget::itemDoubleClicked, this, &MacroEditDialog::selectedSysMacro);
    connect(ui->listWidget, &QListWidget::currentRowChanged, this, &MacroEditDialog::listWidgetRowChanged);
    connect(ui->listWidget_2, &QListWidget::itemClicked, this, &MacroEditDialog::setupFlowDescription);
    connect(ui->listWidget_2, &QListWidget::itemDoubleClicked, this, &MacroEditDialog::selectedFlowMacro);
    connect(ui->listWidget_2, &QListWidget::currentRowChanged, this, &MacroEditDialog::listWidgetRowChanged);
    connect(ui->listWidget_3, &QListWidget::itemClicked, this, &MacroEditDialog::setupConditionDescription);
    connect(ui->listWidget_3, &QListWidget::itemDoubleClicked, this, &MacroEditDialog::selectedConditionMacro);
    connect(ui->listWidget_3, &QListWidget::currentRowChanged, this, &MacroEditDialog::listWidgetRowChanged);
    connect(ui->listWidget_4, &QListWidget::itemClicked, this, &MacroEditDialog::setupExampleDescription);
    connect(ui->listWidget_4, &QListWidget::currentRowChanged, this, &MacroEditDialog::listWidgetRowChanged);
    connect(ui->listWidget_macros, &QListWidget::currentRowChanged, this, &MacroEditDialog::macro_selection_changed);
    connect(ui->lineEdit_macroname, &QLineEdit::editingFinished, this, &MacroEditDialog::macro_name_changed);
    // Every change of the text is stored at once, which is why OK has no text left to collect.
    connect(m_editor, &MacroEdit::textChanged, this, &MacroEditDialog::saveEdit);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &MacroEditDialog::onOkClicked);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &MacroEditDialog::onCancelClicked);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &MacroEditDialog::clearGuiStatus);
    // QCompleter::activated is overloaded for a string and a model index; QOverload picks the
    // string form.
    connect(m_functionCompleter, QOverload<const QString &>::of(&QCompleter::activated), this,
            &MacroEditDialog::completerActivated);
}

kmacro::CustomMacroFunction *MacroEditDialog::getCustomMacroFromListItem(QListWidgetItem *item) const
{
    if (!item)
        return nullptr;
    // The pointer was stored as void * from exactly this type in refreshComboBox(). Storing
    // another type, even a base class, would make this cast invalid.
    return static_cast<kmacro::CustomMacroFunction *>(item->data(MacroRole).value<void *>());
}

kmacro::CustomMacroFunction *MacroEditDialog::currentMacro() const
{
    return getCustomMacroFromListItem(ui->listWidget_macros->currentItem());
}

void MacroEditDialog::initialPlainText()
{
    if (ui->listWidget_macros->count() > 0)
        ui->listWidget_macros->setCurrentRow(0);
}

// Row -1 or an unknown row yields no macro and leaves the name and editor as they are. Otherwise
// setPlainText() emits textChanged, and saveEdit() writes the text just loaded back into the same
// macro, which is current by then.
void MacroEditDialog::macro_selection_changed(int row)
{
    const kmacro::CustomMacroFunction *macro = getCustomMacroFromListItem(ui->listWidget_macros->item(row));
    if (!macro)
        return;
    ui->lineEdit_macroname->setText(macro->name());
    m_editor->setPlainText(macro->body());
}

void MacroEditDialog::saveEdit()
{
    if (kmacro::CustomMacroFunction *macro = currentMacro())
        macro->setBody(m_editor->toPlainText());
}

void MacroEditDialog::on_addMacroButton_clicked()
{
    // Takes the lowest free number: with macro_1 and macro_3 in the pool, the new macro is
    // macro_2.
    int n = 1;
    while (pool().getCustomFunction(QStringLiteral("macro_%1").arg(n)))
        ++n;
    const QString name = QStringLiteral("macro_%1").arg(n);
    pool().appendCustomFunction(new kmacro::CustomMacroFunction(name, Group, Description, QString()));
    refreshComboBox();
    const QList<QListWidgetItem *> items = ui->listWidget_macros->findItems(name, Qt::MatchExactly);
    // Selecting the new item loads its name and empty body through macro_selection_changed().
    if (!items.isEmpty())
        ui->listWidget_macros->setCurrentItem(items.first());
}

void MacroEditDialog::on_deleteBtn_clicked()
{
    QListWidgetItem *item = ui->listWidget_macros->currentItem();
    if (!item)
        return;
    MessageBoxHook::Request question;
    question.icon = QMessageBox::Question;
    question.title = tr("Question");
    question.text = tr("Sure to remove this macro?");
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::Yes;
    question.buttonTexts = {{QMessageBox::Yes, tr("Yes")}, {QMessageBox::No, tr("No")}};
    if (MessageBoxHook::show(question) == QMessageBox::No)
        return;
    pool().deleteCustomFunction(item->text());
    // The old items still carry a pointer to the removed macro, so the list is rebuilt before
    // anything reads them. The first remaining macro is then selected; if none is left,
    // refreshComboBox() has already emptied and disabled the editor.
    refreshComboBox();
    initialPlainText();
}

// Runs when the name field is left or Enter is pressed. A name that is not a word is put back
// silently, a duplicate with a tooltip at the field; only an accepted name reaches the pool.
void MacroEditDialog::macro_name_changed()
{
    kmacro::CustomMacroFunction *macro = currentMacro();
    if (!macro)
        return;
    QToolTip::hideText();
    const QString newName = ui->lineEdit_macroname->text();
    const QString oldName = macro->name();
    const auto undo = [&] {
        const QSignalBlocker blocker(ui->lineEdit_macroname);
        ui->lineEdit_macroname->setText(oldName);
    };
    switch (MacroNames::check(pool(), oldName, newName)) {
    case MacroNames::Verdict::NotAWord:
        undo();
        return;
    case MacroNames::Verdict::Duplicate:
        QToolTip::showText(ui->lineEdit_macroname->mapToGlobal(QPoint(0, 0)),
                           tr("Duplicate macro name is not allowed."), ui->lineEdit_macroname);
        undo();
        return;
    case MacroNames::Verdict::Unchanged:
        return;
    case MacroNames::Verdict::Accepted:
        break;
    }
    MacroNames::rename(pool(), macro, newName);
    refreshComboBox();
    // The rebuild left no row current, so the renamed macro is selected again to keep edits being
    // saved. Signals stay blocked because the editor already shows its body; loading it again
    // would lose the cursor position and the undo history.
    const QSignalBlocker blocker(ui->listWidget_macros);
    const QList<QListWidgetItem *> items = ui->listWidget_macros->findItems(newName, Qt::MatchExactly);
    if (!items.isEmpty())
        ui->listWidget_macros->setCurrentItem(items.first());
}

void MacroEditDialog::setupDescription(QListWidgetItem *item)
{
    if (item)
        ui->labelDescription->setPlainText(pool().getFunctionDescriptionAt(item->text()));
}

void MacroEditDialog::selectedSysMacro(QListWidgetItem *item)
{
    // insertPlainText() also works on a disabled editor, so the check is needed: with no macros in
    // the list, the text would belong to none.
    if (item && m_editor->isEnabled())
        m_editor->insertPlainText(item->text());
}

void MacroEditDialog::setupFlowDescription(QListWidgetItem *item)
{
    describeSnippet(m_controlFlow, item);
}

void MacroEditDialog::selectedFlowMacro(QListWidgetItem *item)
{
    insertSnippetOf(m_controlFlow, item);
}

void MacroEditDialog::setupConditionDescription(QListWidgetItem *item)
{
    describeSnippet(m_conditions, item);
}

void MacroEditDialog::selectedConditionMacro(QListWidgetItem *item)
{
    insertSnippetOf(m_conditions, item);
}

void MacroEditDialog::describeSnippet(const QList<MacroSnippet> &snippets, QListWidgetItem *item)
{
    // value() returns an empty snippet for an index outside the table, which just clears the
    // description.
    if (item)
        ui->labelDescription->setPlainText(snippets.value(item->data(Qt::UserRole).toInt()).description);
}

void MacroEditDialog::insertSnippetOf(const QList<MacroSnippet> &snippets, QListWidgetItem *item)
{
    // -1 stands for "no item" and fails the range check below.
    const int index = item ? item->data(Qt::UserRole).toInt() : -1;
    if (index >= 0 && index < snippets.size())
        insertSnippet(snippets.at(index));
}

void MacroEditDialog::setupExampleDescription(QListWidgetItem *item)
{
    if (item)
        ui->labelDescription->setPlainText(item->data(Qt::UserRole).toString());
}

void MacroEditDialog::insertSnippet(const MacroSnippet &snippet)
{
    if (!m_editor->isEnabled())
        return;
    // Replaces the selected text, if there is any, and leaves the cursor at the end of the
    // insertion, which is where placeCursor() starts counting.
    m_editor->insertPlainText(snippet.insertText);
    placeCursor(snippet);
}

// Expects the cursor right behind the inserted text and steps back from there. For "if  then", 8
// characters with offset 3, it moves 5 to the left and stops between the two spaces. With offset
// -1 neither the cursor nor the focus is changed.
void MacroEditDialog::placeCursor(const MacroSnippet &snippet)
{
    if (snippet.cursorOffset == -1)
        return;
    QTextCursor cursor = m_editor->textCursor();
    cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor,
                        snippet.insertText.size() - snippet.cursorOffset);
    m_editor->setTextCursor(cursor);
    m_editor->setFocus();
}

// Serves all four catalogue lists. The signal carries only a row, so the list is found through
// sender(), and a direct call does nothing. Row -1 gives a null item, which the setup slots
// ignore.
void MacroEditDialog::listWidgetRowChanged(int row)
{
    auto *list = qobject_cast<QListWidget *>(sender());
    if (!list)
        return;
    QListWidgetItem *item = list->item(row);
    if (list == ui->listWidget)
        setupDescription(item);
    else if (list == ui->listWidget_2)
        setupFlowDescription(item);
    else if (list == ui->listWidget_3)
        setupConditionDescription(item);
    else if (list == ui->listWidget_4)
        setupExampleDescription(item);
}

void MacroEditDialog::clearGuiStatus()
{
    ui->listWidget->clearSelection();
    ui->listWidget_2->clearSelection();
    ui->listWidget_3->clearSelection();
    ui->labelDescription->clear();
}

// Places the cursor for a completed control-flow snippet; the completion must already be in the
// editor at that point. Function names, bare keywords and conditions find no match and leave the
// cursor behind the text.
void MacroEditDialog::completerActivated(const QString &text)
{
    for (const MacroSnippet &snippet : qAsConst(m_controlFlow)) {
        if (snippet.insertText == text) {
            placeCursor(snippet);
            return;
        }
    }
}

void MacroEditDialog::completerHighlighted(const QString &text)
{
    qDebug() << "completerHighlighted" << text;
}

// Starts a check and returns at once. The connection is made before the work is pushed, so a quick
// answer is not missed, and it is queued so that compileComplete() runs in the dialog's thread.
// Pressing the button again restarts the timer with its full 200 seconds.
void MacroEditDialog::on_pushButton_test_clicked()
{
    const QString name = ui->lineEdit_macroname->text();
    m_compileThread = MacroCompileThread::getInstance();
    // Once: a second check while one runs waits for the same answer.
    connect(m_compileThread, &MacroCompileThread::compileCompleted, this, &MacroEditDialog::compileComplete,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    m_compileThread->threadStart();
    // The thread compiles the macros as they stand now; edits made while
    // it runs do not reach it.
    m_compileThread->pushWork(name);
    m_compileThread->processOne();
    m_compileTimer->start();
    setWindowTitle(tr("Macro Editor **checking syntax**"));
}

// Ends the wait without stopping the thread, which is shared and may go on working. The pointer is
// null before the first check and after the thread object is gone.
void MacroEditDialog::stopWaitingForCompile()
{
    if (m_compileThread)
        m_compileThread->disconnect(this);
    m_compileTimer->stop();
}

void MacroEditDialog::compileComplete()
{
    // Comes first because the message boxes below can run their own event loop, in which the timer
    // could otherwise still fire and report a timeout for a finished check.
    stopWaitingForCompile();
    if (m_compileThread) {
        // The signal carries no result, so it is read from the thread object: empty bytecode means
        // the compile failed.
        if (!m_compileThread->bytecode().isEmpty()) {
            MessageBoxHook::information(this, tr("Info"), tr("Syntax passed"));
        } else {
            const int line = m_compileThread->errorLine();
            MessageBoxHook::Request failure;
            failure.icon = QMessageBox::Information;
            failure.title = tr("Info");
            failure.text = tr("Syntax error at line %1: %2").arg(line).arg(m_compileThread->errorMessage());
            failure.buttons = QMessageBox::Ok;
            failure.buttonTexts = {{QMessageBox::Ok, tr("OK")}};
            MessageBoxHook::show(failure);
            // Marked after the box is closed, since the mark lasts only until the cursor moves.
            m_editor->markErrorLine(line);
        }
    }
    setWindowTitle(tr("Macro Editor"));
}

void MacroEditDialog::compileTimeout()
{
    if (m_compileThread) {
        // Disconnected before the termination, so that a completion signal it may cause is not
        // shown as a result besides the timeout message.
        m_compileThread->disconnect(this);
        m_compileThread->terminateOne();
    }
    setWindowTitle(tr("Macro Editor"));
    MessageBoxHook::critical(this, tr("Error"), tr("Semantic Error: Please check for possible infinite/long loop(s)."));
}

void MacroEditDialog::checkAndMarckErrorLine()
{
    if (!m_pendingMacroName.isEmpty()) {
        const QList<QListWidgetItem *> items = ui->listWidget_macros->findItems(m_pendingMacroName, Qt::MatchExactly);
        if (!items.isEmpty())
            ui->listWidget_macros->setCurrentItem(items.first());
        m_pendingMacroName.clear();
    }
    if (m_pendingErrorLine != 0) {
        m_editor->markErrorLine(m_pendingErrorLine);
        m_pendingErrorLine = 0;
    }
}

void MacroEditDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(300, this, &MacroEditDialog::checkAndMarckErrorLine);
}

// Replaces any earlier copy, so a later call would also move the state Cancel returns to.
void MacroEditDialog::backupFunctions()
{
    m_backup.clear();
    for (const kmacro::CustomMacroFunction *macro : pool().getCustomFunctions())
        m_backup.insert(macro->name(), macro->body());
}

// Empties the pool and builds new macro objects from the backup, so pointers taken before this
// call are no longer valid. The macros are appended in name order, the order in which QMap
// iterates.
void MacroEditDialog::restoreFunctions()
{
    // The list items point at the macros about to go.
    {
        // With the list empty, currentMacro() is null, so a late edit or name change finds no
        // macro to write to.
        const QSignalBlocker blocker(ui->listWidget_macros);
        ui->listWidget_macros->clear();
    }
    pool().deleteAllCustomFunction();
    for (auto entry = m_backup.cbegin(); entry != m_backup.cend(); ++entry)
        pool().appendCustomFunction(new kmacro::CustomMacroFunction(entry.key(), Group, Description, entry.value()));
}

void MacroEditDialog::onOkClicked()
{
    if (HMIApplicationInterface *project = HMIApplicationInterface::getCurrentApplication())
        project->setDirty(true);
    accept();
}

void MacroEditDialog::onCancelClicked()
{
    // Restored before reject(), so that the pool is back in its opening state when exec() returns
    // to the caller.
    restoreFunctions();
    reject();
}

void MacroEditDialog::closeEvent(QCloseEvent *event)
{
    // Closing takes the focus from the name field, which would emit editingFinished and start a
    // rename while the macros are being put back. The block is not lifted here.
    ui->lineEdit_macroname->blockSignals(true);
    restoreFunctions();
    reject();
    QDialog::closeEvent(event);
}

// Returning true stops an event. Keys that arrive at the dialog itself, including those its child
// widgets did not use, end here, so Escape cannot reject the dialog without restoreFunctions() and
// Enter cannot press a default button.
bool MacroEditDialog::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool keyEvent = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    if (watched == ui->labelDescription) {
        if (keyEvent || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick)
            return true;
        return false;
    }
    if (watched == this && keyEvent)
        return true;
    return QDialog::eventFilter(watched, event);
}

void MacroEditDialog::exportMacroData()
{
    const QString path = fileChooser()(this, tr("Export to file"), getUserDocPath(),
                                       QLatin1String(TextFileFilter), true);
    if (path.isEmpty())
        return;
    QFile file(path);
    // Truncate empties an existing file as soon as it is opened, before the first macro is
    // written.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        MessageBoxHook::critical(this, tr("Error"), tr("Open file failed"));
        return;
    }
    const int written = MacroTextFile::write(file, pool());
    // Closing flushes what is still buffered, so a full disk may show up only now; the error is
    // therefore checked after close().
    file.close();
    if (file.error() != QFileDevice::NoError) {
        MessageBoxHook::critical(this, tr("Error"), tr("Write file failed"));
        return;
    }
    MessageBoxHook::information(this, tr("Info"), tr("Export complete! %1 macro(s) exported").arg(written));
}

void MacroEditDialog::importMacroData()
{
    // One request serves all name conflicts of the import; only its text changes from name to
    // name. The answer goes back to MacroTextFile::read() as it is, including the "to all" ones.
    MessageBoxHook::Request duplicate;
    duplicate.parent = this;
    duplicate.icon = QMessageBox::Question;
    duplicate.title = tr("Duplicate names");
    duplicate.buttons = QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll;
    const QString path = fileChooser()(this, tr("Import from file"), getUserDocPath(),
                                       QLatin1String(TextFileFilter), false);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBoxHook::critical(this, tr("Error"), tr("Open file failed"));
        return;
    }
    const MacroTextFile::ReadResult result = MacroTextFile::read(file, pool(), [&](const QString &name) {
        duplicate.text = tr("There is already an existing macro, \"%1\".\nOverwrite?").arg(name);
        return MessageBoxHook::show(duplicate);
    });
    file.close();
    // A macro with too many lines is reported, but the list is still refreshed and the number of
    // macros taken is still shown.
    if (!result.tooLong.isEmpty())
        MessageBoxHook::critical(this, tr("Error"), tr("Too many lines. (Macro name: %1)").arg(result.tooLong));
    // The import may have changed the pool, so the list is rebuilt. That leaves no row selected,
    // and the timer below picks the first one.
    refreshComboBox();
    MessageBoxHook::information(this, tr("Info"), tr("Import complete! %1 macro(s) imported.").arg(result.taken));
    QTimer::singleShot(100, this, &MacroEditDialog::initialPlainText);
}
