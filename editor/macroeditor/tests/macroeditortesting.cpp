/*
 * Gives each test an empty function pool and an empty message box record, and clears both again
 * afterwards. The pool is shared by the whole process, so macros left by one test would otherwise
 * show up in the next.
 */
#include "macroeditortesting.h"
#include "custommacrofunction.h"
#include "functionpool.h"
#include "messageboxrecorder.h"

void MacroPoolTest::SetUp()
{
    // A failed assertion leaves SetUp at once, and the test body does not run.
    ASSERT_TRUE(m_tags.isValid()) << m_tags.error().toStdString();
    kmacro::FunctionPool::getInstance()->deleteAllCustomFunction();
    MessageBoxRecorder::install();
    MessageBoxRecorder::clear();
}

void MacroPoolTest::TearDown()
{
    kmacro::FunctionPool::getInstance()->deleteAllCustomFunction();
    MessageBoxRecorder::clear();
}

void MacroPoolTest::setMacros(const QMap<QString, QString> &macros)
{
    kmacro::FunctionPool *pool = kmacro::FunctionPool::getInstance();
    // Cleared first, so a second call within a test replaces the macros instead of adding to them.
    pool->deleteAllCustomFunction();
    for (auto macro = macros.cbegin(); macro != macros.cend(); ++macro)
        pool->appendCustomFunction(new kmacro::CustomMacroFunction(macro.key(), QStringLiteral("User Defined"),
                                                                   QStringLiteral("Description"), macro.value()));
}

QMap<QString, QString> MacroPoolTest::poolMacros() const
{
    // Keyed by name, so the result can be compared directly with the map given to setMacros.
    QMap<QString, QString> macros;
    for (const kmacro::CustomMacroFunction *macro : kmacro::FunctionPool::getInstance()->getCustomFunctions())
        macros.insert(macro->name(), macro->body());
    return macros;
}

QStringList MacroPoolTest::messages()
{
    QStringList texts;
    for (const MessageBoxHook::Request &request : MessageBoxRecorder::requests())
        texts << request.text;
    return texts;
}
