#ifndef MACROCOMPILETESTING_H
#define MACROCOMPILETESTING_H

#include "controllertesting.h"

#include <QJsonArray>
#include <QJsonObject>

// The tag database the compiler tests look names up in: a project whose
// tags, by name and id, are those of `Id`, on a link whose model has a
// small address dictionary (words "W", bits "B", blocks of 4 words); Memo,
// Counter and Pattern are on the project's internal-memory link (1),
// FrameText on link 0.
class CompilerTagProject
{
public:
    enum Id {
        A = 1, B = 2, P = 3, Q = 4, V = 5, Level = 7, Dotted = 8, Text = 9, Word = 10, Bit = 11, NoAddress = 12, NoTextAddress = 13,
        Memo = 14, Counter = 15, Pattern = 16, FrameText = 17,
    };

    CompilerTagProject();
    ~CompilerTagProject();

    bool isValid() const { return m_project.isValid(); }
    QString error() const { return m_project.error(); }

private:
    ControllerProject m_project;
};

#endif // MACROCOMPILETESTING_H
