#ifndef RECIPETAGACCESS_H
#define RECIPETAGACCESS_H

#include <QByteArray>
#include <QString>

class CommunicatorCommand;

// The recipe tags ("R>" addresses) of the running project as the panel's
// own memories see them. The recipe runtime registers itself once the
// recipe service is initialised; until then recipe tags read as empty and
// their writes fail.
class RecipeTagAccess
{
public:
    virtual ~RecipeTagAccess();

    // False when the address names no recipe field or row.
    virtual bool read(const CommunicatorCommand *command, QByteArray &out) = 0;
    virtual bool write(const CommunicatorCommand *command, const QByteArray &data) = 0;

    // Null while the recipe service is not initialised.
    static RecipeTagAccess *instance();
    // Not owned; null unregisters.
    static void setInstance(RecipeTagAccess *access);

    // "R>" or "r>".
    static bool isRecipeAddress(const QString &address);
};

#endif // RECIPETAGACCESS_H
