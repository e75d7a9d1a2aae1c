#ifndef RECIPETAGOBSERVERS_H
#define RECIPETAGOBSERVERS_H

class ConnectObserverInterface;

// The observers of recipe tags ("R>" addresses), served by the recipe
// runtime. It registers itself once the recipe service is initialised;
// until then widgets showing recipe tags are not attached.
class RecipeTagObservers
{
public:
    virtual ~RecipeTagObservers();

    virtual void attachObserver(ConnectObserverInterface *observer) = 0;

    // Null while the recipe service is not initialised.
    static RecipeTagObservers *instance();
    // Not owned; null unregisters.
    static void setInstance(RecipeTagObservers *observers);
};

#endif // RECIPETAGOBSERVERS_H
