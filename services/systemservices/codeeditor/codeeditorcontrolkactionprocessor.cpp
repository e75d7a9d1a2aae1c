/*
 * Carries out button actions on a code editor of the page shown. process() settles the verdict
 * first, finds the editor by name, and then calls it directly or goes through a helper for
 * opening, saving or recipes. Open and save get their path from the dialogs of FileSysService,
 * where an empty path means there is nothing to do. Recipe values come as bytes, become text by
 * the tag of their field, and are joined by RecipeCode::lines().
 */
#include "codeeditorcontrolkactionprocessor.h"

#include "filesysservice.h"
#include "kcodeeditor.h"
#include "messageboxhook.h"
#include "recipecode.h"
#include "recipemacrowrapper.h"
#include "recipeservice.h"
#include "screenpages.h"
#include "servicefactory.h"
#include "tagsystem.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <unistd.h>

namespace {

// Passed to both file dialogs as well as being the processor's name.
const QString ServiceName = QStringLiteral("CodeEditorControl");

// "Screen/Editor" names the editor Editor.
QString editorName(const QMap<QString, QVariant> &parameters)
{
    // Only the piece after the first slash counts: "Main/Editor1/x" gives Editor1, while
    // "/Main/Editor1" gives Main, because the piece before the first slash is empty.
    const QString name = parameters.value(QStringLiteral("Objectname")).toString();
    return name.contains(QLatin1Char('/')) ? name.section(QLatin1Char('/'), 1, 1) : name;
}

KCodeEditor *findEditor(const QString &name)
{
    // findChild() takes a null name as "any name", so without the check an action lacking its
    // Objectname would work on whichever editor is found first.
    QWidget *page = hmiGetCurrentMainScreenPage();
    return page && !name.isEmpty() ? page->findChild<KCodeEditor *>(name) : nullptr;
}

// A value as code text: a text field's bytes up to the first zero byte,
// any other field's number as its tag shows it.
QString valueText(TagSystem *tags, int fieldTag, const QByteArray &bytes)
{
    // qstrnlen() stops at the size when there is no zero byte, so a text that fills its field is
    // not read past its end. The bytes 61 62 00 00 give "ab". Without a tag system every value is
    // read as text.
    if (!tags || tags->getDataTypeByID(fieldTag) == TagDataType::Ascii)
        return QString::fromLatin1(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
    QVariant value;
    tags->byteArray2Var(fieldTag, bytes, value);
    return value.toString();
}

} // namespace

CodeEditorControlKActionProcessor *CodeEditorControlKActionProcessor::instance()
{
    // Made on first use and never deleted, so the pointer stays valid until the process ends.
    static CodeEditorControlKActionProcessor *processor = new CodeEditorControlKActionProcessor;
    return processor;
}

CodeEditorControlKActionProcessor::CodeEditorControlKActionProcessor()
{
    m_descriptions = QStringList{tr("Code Editor - Open File "),
                                 tr("Code Editor - Save File "),
                                 tr("Code Editor - Transfer Code to PLC "),
                                 tr("Code Editor - Convert recipe data to code "),
                                 tr("Code Editor - Send key "),
                                 tr("Code Editor - Copy selected code to ascii tag "),
                                 tr("Code Editor - Undo "),
                                 tr("Code Editor - Redo "),
                                 tr("Code Editor - Clear ")};
    setSupportedKActionList();
}

// Every name but the file manager's has its own branch in process(), compared letter by letter. A
// name added here without a branch there would pass the check and do nothing.
void CodeEditorControlKActionProcessor::setSupportedKActionList()
{
    m_supportedKActionList = QStringList{
        "Code_Editor_CopyText2ASCIITag", "CODE_EDITOR_RCP2CODE", "Code_Editor_OpenFile", "Code_Editor_SaveFile",
        "Code_Editor_Code2PLC",          "Code_Editor_SendKey",  "Code_Editor_Redo",     "Code_Editor_Undo",
        "Code_Editor_Clear",             "FileSystem_Dialog_Show"};
}

QString CodeEditorControlKActionProcessor::kActionProcessorName()
{
    return ServiceName;
}

QString CodeEditorControlKActionProcessor::kActionProcessorDescription()
{
    return tr("Code Editor Control");
}

// begin() comes before any return, so the outcome of the action before does not linger. The file
// manager's action is refused ahead of the editor search and gets its own message even when no
// editor is shown.
void CodeEditorControlKActionProcessor::process(QString action, QMap<QString, QVariant> parameters, QString)
{
    bool isLog = false;
    QString description;
    QString trigger;
    unpackLogParameter(parameters, isLog, description, trigger);
    m_verdict.begin();
    if (!isSupportKAction(action)) {
        m_verdict.notAvailable();
        return;
    }
    if (action == QLatin1String("FileSystem_Dialog_Show")) {
        m_verdict.refuse(this, action, tr("The file manager opens through the system actions, not the code editor's."));
        return;
    }
    const QString name = editorName(parameters);
    KCodeEditor *editor = findEditor(name);
    if (!editor) {
        m_verdict.refuse(this, action, tr("No code editor named \"%1\" is on the screen shown.").arg(name));
        return;
    }
    if (action == QLatin1String("Code_Editor_OpenFile")) {
        processOpenFile(editor);
    } else if (action == QLatin1String("CODE_EDITOR_RCP2CODE")) {
        processRecipeToCode(editor, parameters.value(QStringLiteral("Recipe Group")).toInt());
    } else if (action == QLatin1String("Code_Editor_Clear")) {
        editor->clear();
    } else if (action == QLatin1String("Code_Editor_SaveFile")) {
        processSaveFile(editor);
    } else if (action == QLatin1String("Code_Editor_Code2PLC")) {
        editor->sendCode2Control();
    } else if (action == QLatin1String("Code_Editor_SendKey")) {
        editor->sendKeyEvent(parameters.value(QStringLiteral("KeyValue")).toInt());
    } else if (action == QLatin1String("Code_Editor_CopyText2ASCIITag")) {
        bool isNumber = false;
        // A missing or unreadable tag id converts to 0, so `isNumber` keeps the copy from going to
        // tag 0.
        const int tag = parameters.value(QStringLiteral("AccessTag")).toInt(&isNumber);
        if (isNumber)
            editor->copyCode2Tag(tag);
    } else if (action == QLatin1String("Code_Editor_Undo")) {
        editor->undo();
    } else if (action == QLatin1String("Code_Editor_Redo")) {
        editor->redo();
    }
}

void CodeEditorControlKActionProcessor::processOpenFile(KCodeEditor *editor)
{
    QString path;
    FileSysService::instance()->importDataDialogInEmbeddedLinux(ServiceName, path);
    // No file was chosen: the editor keeps its text.
    if (path.isEmpty())
        return;
    QFile file(path);
    QString text;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // The file comes from a stick: one of any size would be read whole.
        if (file.size() > MaxOpenedBytes) {
            // Shifting by 20 bits turns bytes into MiB: 16 * 1024 * 1024 gives 16.
            MessageBoxHook::warning(nullptr, tr("Open failed!"),
                                    tr("The file %1 is larger than %2 MiB.").arg(path).arg(MaxOpenedBytes >> 20));
            // Leaves before the text is replaced, so the editor's content survives a file that is
            // too large.
            return;
        }
        text = QTextStream(&file).readAll();
    }
    editor->setPlainText(text);
}

void CodeEditorControlKActionProcessor::processSaveFile(KCodeEditor *editor)
{
    // The check comes before the dialog, so nobody is asked for a file name when there is nothing
    // to write.
    const QString text = editor->document()->toPlainText();
    if (text.isEmpty()) {
        MessageBoxHook::information(nullptr, tr("Empty content!"), tr("The content is empty, please check it!"));
        return;
    }
    QString path;
    FileSysService::instance()->getExportDataInEmbeddedLinux(ServiceName, path);
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed save
    // leaves an earlier file of that name as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        // The stream is a temporary that ends with this statement and flushes its buffer then; a
        // stream still alive at commit() could hold back part of the text.
        QTextStream(&file) << text;
        if (file.commit()) {
            ::sync();
            return;
        }
    }
    // Reached when the file does not open and when the commit fails; errorString() tells which.
    MessageBoxHook::warning(nullptr, tr("Save failed!"),
                            tr("The file %1 could not be written: %2").arg(path, file.errorString()));
}

void CodeEditorControlKActionProcessor::processRecipeToCode(KCodeEditor *editor, int groupId)
{
    RecipeService *recipes = ServiceFactory::instance()->recipeService();
    if (!recipes)
        return;
    // The values are fetched by the group's position in the list, not by its id. An unknown id
    // gives -1 and leaves the editor's text alone.
    const int position = recipes->getRecipeGroupIDList().indexOf(groupId);
    if (position < 0)
        return;
    const int recipeCount = recipes->getRecipeItemNum(groupId);
    const int fieldCount = recipes->getRecipeFieldNum(groupId);
    // Cut to the field count, so there are never more names than fields.
    const QStringList names = recipes->getRecipeFieldDisplayNameListDataCache(0, groupId).mid(0, fieldCount);
    const QList<int> fieldTags = recipes->getRecipeConnectTagIDList(groupId);
    QList<QByteArray> values;
    RecipeMacroWrapper::instance()->getRecipeValue(position, 0, 0, values, -1, fieldCount, recipeCount);

    TagSystem *tags = TagSystem::instance();
    QList<QString> texts;
    for (int i = 0; i < values.size(); ++i) {
        // The values lie recipe after recipe, so the remainder is the field: with 2 fields, value
        // 3 is field 1 of the second recipe. qMax() prevents a division by zero for a group
        // without fields.
        const int field = i % qMax(1, fieldCount);
        texts << valueText(tags, fieldTags.value(field, -1), values.at(i));
    }
    // A known group without recipes gives an empty text, which replaces what the editor held.
    editor->setPlainText(RecipeCode::lines(fieldCount, names, texts));
}
