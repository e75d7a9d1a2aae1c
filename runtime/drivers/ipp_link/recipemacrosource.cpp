#include "recipemacrosource.h"

#include <atomic>

namespace {

class InertRecipeMacroSource : public RecipeMacroSource
{
public:
    int getRecipeItemNum(int) override { return 0; }
    int getRecipeFieldNum(int) override { return 0; }
    void getRecipeValue(int, int, int, QList<QByteArray> &, int, int, int) override {}
};

InertRecipeMacroSource inertSource;
std::atomic<RecipeMacroSource *> installedSource{nullptr};

} // namespace

RecipeMacroSource::~RecipeMacroSource() = default;

RecipeMacroSource *RecipeMacroSource::current()
{
    RecipeMacroSource *source = installedSource.load();
    return source ? source : &inertSource;
}

void RecipeMacroSource::install(RecipeMacroSource *source)
{
    installedSource.store(source);
}
