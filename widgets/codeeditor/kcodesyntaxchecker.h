#ifndef KCODESYNTAXCHECKER_H
#define KCODESYNTAXCHECKER_H

#include <QByteArray>
#include <QtPlugin>

// A program dialect as the code editor sees it: whether a whole program
// fits the dialect before it goes to the controller, and the program with
// its comments stripped. The editor reaches it by a cast of its checker.
class KCodeSyntaxChecker
{
public:
    virtual bool validateContent(const QByteArray &content) = 0;
    virtual void filterContent(QByteArray &content) = 0;

protected:
    ~KCodeSyntaxChecker() = default;
};

Q_DECLARE_INTERFACE(KCodeSyntaxChecker, "KCodeSyntaxChecker")

#endif // KCODESYNTAXCHECKER_H
