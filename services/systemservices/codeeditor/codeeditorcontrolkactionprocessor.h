#ifndef CODEEDITORCONTROLKACTIONPROCESSOR_H
#define CODEEDITORCONTROLKACTIONPROCESSOR_H

#include "actionverdict.h"
#include "kactionprocessor.h"

#include <QObject>

class KCodeEditor;

// The actions of the buttons that work on a code editor of the current
// main screen, named by its object name ("Objectname", "Screen/Editor"
// names the editor Editor): open and save a file through the panel's file
// dialogs, clear, undo, redo, send the program or a key to the controller,
// copy the selection into a text tag, and turn a recipe group's recipes
// into lines of code. Without such an editor on the page the action is
// refused, and the message center says why; "FileSystem_Dialog_Show" is
// listed and refused alike: the file manager opens through the system
// actions.
//
// GUI thread only; a process-wide singleton.
class CodeEditorControlKActionProcessor : public QObject, public KActionProcessor
{
    Q_OBJECT

public:
    // The largest file "Open" reads into the editor.
    static constexpr qint64 MaxOpenedBytes = 16 * 1024 * 1024;

    static CodeEditorControlKActionProcessor *instance();

    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString version) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;
    Outcome lastOutcome() const override { return m_verdict.outcome(); }

    void processOpenFile(KCodeEditor *editor);
    void processSaveFile(KCodeEditor *editor);
    // The recipes of group `groupId` as lines of code, or nothing when the
    // recipe service does not hold the group.
    void processRecipeToCode(KCodeEditor *editor, int groupId);

private:
    CodeEditorControlKActionProcessor();

    QStringList m_descriptions;
    ActionVerdict m_verdict;
};

#endif // CODEEDITORCONTROLKACTIONPROCESSOR_H
