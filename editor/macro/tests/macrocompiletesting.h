#ifndef MACROCOMPILETESTING_H
#define MACROCOMPILETESTING_H

#include "controllertesting.h"
#include "luaccheck.h"
#include "macrocompiletools.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

// The tag database the compiler tests look names up in: a project whose
// tags, by name and id, are those of `Id`, on a link whose model has a
// small address dictionary (words "W", bits "B", blocks of 4 words); Memo,
// Counter and Pattern are on the project's internal-memory link (1),
// FrameText on link 0. The words run from W0 to W999, so NearEnd (W997)
// has three left; StationWord names station 1 and Bare has no letters.
class CompilerTagProject
{
public:
    enum Id {
        A = 1, B = 2, P = 3, Q = 4, V = 5, Level = 7, Dotted = 8, Text = 9, Word = 10, Bit = 11, NoAddress = 12, NoTextAddress = 13,
        Memo = 14, Counter = 15, Pattern = 16, FrameText = 17,
        DWord = 18, NearEnd = 19, Signed64 = 20, Unsigned64 = 21, OtherUnsigned64 = 22, LongText = 23,
        StationWord = 24, Bare = 25, OtherBit = 26, SignedWord = 27,
    };

    // With these recipe groups (see FixtureRecipes) when there are any.
    explicit CompilerTagProject(const QJsonArray &recipes = {});
    ~CompilerTagProject();

    bool isValid() const { return m_project.isValid(); }
    const ControllerProject &project() const { return m_project; }
    QString error() const { return m_project.error(); }

private:
    ControllerProject m_project;
};

// A tag's reference in compiled text, and the same in double quotes.
QString tagRef(int id);
QString quotedTagRef(int id);

// One call of an instruction's expansion and what it gives.
struct Expansion
{
    QStringList arguments;
    QString expanded; // empty: refused
    QString message;
};

// Expects each case's expansion, and its message when it is refused (the
// message untouched when it is not).
void expectExpansions(const char *name, MacroCompileTools::ExpandFunction expand, const QVector<Expansion> &cases);

#endif // MACROCOMPILETESTING_H
