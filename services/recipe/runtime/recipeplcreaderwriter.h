#ifndef RECIPEPLCREADERWRITER_H
#define RECIPEPLCREADERWRITER_H

#include "reciperuntimeprocessor.h"

#include <QObject>
#include <QThread>

// Runs the processor's PLC transfers on a thread of its own, so that the
// device round trips and the pause after each field's write never hold
// up the GUI. The transfer actions reach it through the processor's
// signals, queued; dialogs and value tables call its slots the same way.
// Going, it ends its thread and waits for the transfer in progress.
class RecipePLCReaderWriter : public QObject
{
    Q_OBJECT

public:
    explicit RecipePLCReaderWriter(RecipeRuntimeProcessor *processor);
    ~RecipePLCReaderWriter() override;

    // Asks the thread to end; does not wait.
    void quit();

public slots:
    void processWriteRcpToPLC(int rcpGrpID);
    void processReadRcpFromPLC(int rcpGrpID);
    void updateRecipeValuesFromPLC(int rcpGrpID, int rcpID, bool updateObserver, bool useDBTransaction);
    void writeRecipeValuesToPLC(int rcpGrpID, int rcpID);

signals:
    void RuntimeRecipeValueConfigDialog_UpdateRecipeValuesFromPLC_Result(int rcpGrpID, int rcpID, bool retsult);
    // With the report for the operator (RecipeRuntimeProcessor::writeReport).
    void recipeValuesWrittenToPLC(int rcpGrpID, int rcpID, RecipeRuntimeProcessor::Transfer outcome,
                                  const QString &report);

private:
    RecipeRuntimeProcessor *m_processor;
    QThread m_thread;
};

#endif // RECIPEPLCREADERWRITER_H
