#ifndef LISTTESTING_H
#define LISTTESTING_H

#include <QJsonObject>
#include <QStringList>

#include <memory>

class KList;
class QWidget;

// Shared steps of the list tests.
namespace ListTesting {

// The tags of the list tests, all on link 2 (no driver loaded).
enum Tag { BitTag = 1, Int8Tag, WordTag, DWordTag };
QJsonObject projectDescription();

// A selector built in code with `texts` mapped to `values`.
void fill(KList &list, const QStringList &texts, const QList<int> &values);

// The selector a screen restores from what `built` compiles (its record,
// its items and the objects it pooled), shown when `parent` is.
std::unique_ptr<KList> restored(KList &built, QWidget *parent = nullptr);

// Presses and releases the left button on row `row` of `list`'s rows.
void clickRow(KList &list, int row);

} // namespace ListTesting

#endif // LISTTESTING_H
