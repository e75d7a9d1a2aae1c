#ifndef OPTEXVALUES_H
#define OPTEXVALUES_H

#include <QByteArray>
#include <QString>

// What both OPTEX drivers hand over and report.
namespace Optex {

// An error text about a setting: `before`, the name, `after`
// ("read " + "MODE" + ": packet loss").
QString nameText(const char *before, const QByteArray &name, const char *after = "");

// A double as a tag's eight bytes, least significant first, and back: the
// first eight bytes of `data`, missing high bytes zero.
QByteArray doubleBytes(double value);
double doubleOf(const QByteArray &data);

} // namespace Optex

#endif // OPTEXVALUES_H
