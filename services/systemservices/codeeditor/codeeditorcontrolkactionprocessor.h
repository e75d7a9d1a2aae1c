#ifndef CODEEDITORCONTROLKACTIONPROCESSOR_H
#define CODEEDITORCONTROLKACTIONPROCESSOR_H

#include "kactionprocessor.h"

#include <QObject>

class KCodeEditor;

// The actions of the buttons that work on a code editor of the current
// main screen, named by its object name ("Objectname", "Screen/Editor"
// names the editor Editor): open and save a file through the panel's file
// dialogs, clear, undo, redo, send the program or a key to the controller,
// copy the selection into a text tag, and turn a recipe group's recipes
// into lines of code.
//
// GUI thread only; a process-wide singleton.
class CodeEditorControlKActionProcessor : public QObject, public KActionProcessor
{
    Q_OBJECT

public:
    static CodeEditorControlKActionProcessor *instance();

    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString version) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;

    void processOpenFile(KCodeEditor *editor);
    void processSaveFile(KCodeEditor *editor);
    // The recipes of group `groupId` as lines of code, or nothing when the
    // recipe service does not hold the group.
    void processRecipeToCode(KCodeEditor *editor, int groupId);

private:
    CodeEditorControlKActionProcessor();

    QStringList m_descriptions;
};

#endif // CODEEDITORCONTROLKACTIONPROCESSOR_H
