/*
 * Lives on the thread it owns, so slots called through queued connections run there and block only
 * that thread. Whole-group transfers end with transferDone, whereas transfers of one recipe report
 * through a signal of their own.
 */
#include "recipeplcreaderwriter.h"

#include "threadstart.h"

RecipePLCReaderWriter::RecipePLCReaderWriter(RecipeRuntimeProcessor *processor)
    : m_processor(processor)
{
    // The outcome crosses to the requester's thread.
    qRegisterMetaType<RecipeRuntimeProcessor::Transfer>();
    m_thread.setObjectName(QStringLiteral("RecipePLCReaderWriter"));
    // Moving needs an object without a parent, which is why the processor is kept as a plain
    // pointer and not made the parent.
    moveToThread(&m_thread);
    connect(processor, &RecipeRuntimeProcessor::processReadRcpFromPLCSignal, this,
            &RecipePLCReaderWriter::processReadRcpFromPLC);
    connect(processor, &RecipeRuntimeProcessor::processWriteRcpToPLCSignal, this,
            &RecipePLCReaderWriter::processWriteRcpToPLC);
    ThreadStart::startTold(&m_thread, QStringLiteral("recipe transfer"), QThread::currentThread()->priority());
}

RecipePLCReaderWriter::~RecipePLCReaderWriter()
{
    quit();
    // The thread is a member and must have finished before it is destroyed. Quitting ends only the
    // event loop, so a running slot completes first.
    m_thread.wait();
}

void RecipePLCReaderWriter::quit()
{
    m_thread.quit();
}

void RecipePLCReaderWriter::processWriteRcpToPLC(int rcpGrpID)
{
    m_processor->processWriteRcpToPLC(rcpGrpID);
    // Called directly, hence on the transfer thread, and whatever the transfer's outcome.
    m_processor->transferDone();
}

void RecipePLCReaderWriter::processReadRcpFromPLC(int rcpGrpID)
{
    m_processor->processReadRcpFromPLC(rcpGrpID);
    m_processor->transferDone();
}

void RecipePLCReaderWriter::updateRecipeValuesFromPLC(int rcpGrpID, int rcpID, bool updateObserver,
                                                      bool useDBTransaction)
{
    const bool result = m_processor->updateRecipeValuesFromPLC(rcpGrpID, rcpID, updateObserver, useDBTransaction);
    emit RuntimeRecipeValueConfigDialog_UpdateRecipeValuesFromPLC_Result(rcpGrpID, rcpID, result);
}

void RecipePLCReaderWriter::writeRecipeValuesToPLC(int rcpGrpID, int rcpID)
{
    const RecipeRuntimeProcessor::WriteResult result = m_processor->writeRecipe(rcpGrpID, rcpID);
    emit recipeValuesWrittenToPLC(rcpGrpID, rcpID, result.outcome, RecipeRuntimeProcessor::writeReport(result));
}
