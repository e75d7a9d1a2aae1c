#ifndef LISTWIDGETLIBRARY_H
#define LISTWIDGETLIBRARY_H

#include "kwidgetlibraryinterface.h"

// A widget library that keeps its categories in a list, as an editor's
// would, and counts how often it is asked for the count.
class ListWidgetLibrary : public WidgetLibraryInterface
{
public:
    using WidgetLibraryInterface::WidgetLibraryInterface;

    int categoryCount() const override
    {
        ++countCalls;
        return categories.size();
    }
    Category category(int index) const override { return categories.value(index); }
    void addCategory(const Category &category) override { categories.append(category); }

    QList<Category> categories;
    mutable int countCalls = 0;
};

#endif // LISTWIDGETLIBRARY_H
