#ifndef MACROCOMPILETESTING_H
#define MACROCOMPILETESTING_H

#include "controllertesting.h"

#include <QJsonArray>
#include <QJsonObject>

// The tag database the compiler tests look names up in: a project whose
// tags, by name and id, are those of `Tags`, on a link whose model has a
// small address dictionary (words "W", bits "B", blocks of 4 words).
class CompilerTagProject
{
public:
    enum Id {
        A = 1, B = 2, P = 3, Q = 4, V = 5, Level = 7, Dotted = 8, Text = 9, Word = 10, Bit = 11, NoAddress = 12, NoTextAddress = 13,
    };

    CompilerTagProject();
    ~CompilerTagProject();

    bool isValid() const { return m_project.isValid(); }
    QString error() const { return m_project.error(); }

private:
    ControllerProject m_project;
};

#endif // MACROCOMPILETESTING_H
