#ifndef MACROEDITORTESTING_H
#define MACROEDITORTESTING_H

#include "macrocompiletesting.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The process's function pool holding exactly `macros` (name -> text) for
// the test, and emptied after it; the tags of CompilerTagProject are the
// current project's.
class MacroPoolTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void setMacros(const QMap<QString, QString> &macros);
    QMap<QString, QString> poolMacros() const;
    // The texts of the message boxes shown since the test began.
    static QStringList messages();

    CompilerTagProject m_tags;
};

#endif // MACROEDITORTESTING_H
