/*
 * Routes recipe queries to the pointer that install() stores and current() reads; a null pointer
 * falls back to inertSource, so callers need no null check.
 */
#include "recipemacrosource.h"

#include <atomic>

namespace {

class InertRecipeMacroSource : public RecipeMacroSource
{
public:
    int getRecipeItemNum(int) override { return 0; }
    int getRecipeFieldNum(int) override { return 0; }
    // Leaves the caller's list as it was.
    void getRecipeValue(int, int, int, QList<QByteArray> &, int, int, int) override {}
};

// Looks the source up again on every call, so a holder of this pointer follows later install()
// calls without being told.
class ForwardingRecipeMacroSource : public RecipeMacroSource
{
public:
    int getRecipeItemNum(int group) override { return current()->getRecipeItemNum(group); }
    int getRecipeFieldNum(int group) override { return current()->getRecipeFieldNum(group); }
    void getRecipeValue(int group, int firstRecipe, int firstField, QList<QByteArray> &values, int size,
                        int fieldCount, int recipeCount) override
    {
        current()->getRecipeValue(group, firstRecipe, firstField, values, size, fieldCount, recipeCount);
    }
};

InertRecipeMacroSource inertSource;
ForwardingRecipeMacroSource forwardingSource;
std::atomic<RecipeMacroSource *> installedSource{nullptr};

} // namespace

RecipeMacroSource::~RecipeMacroSource() = default;

RecipeMacroSource *RecipeMacroSource::current()
{
    // One load serves both the test and the result; a second could see null after an
    // install(nullptr) on another thread.
    RecipeMacroSource *source = installedSource.load();
    return source ? source : &inertSource;
}

void RecipeMacroSource::install(RecipeMacroSource *source)
{
    // This copy's own forwarder would only ask itself.
    installedSource.store(source == &forwardingSource ? nullptr : source);
}

RecipeMacroSource *RecipeMacroSource::forwarder()
{
    return &forwardingSource;
}
