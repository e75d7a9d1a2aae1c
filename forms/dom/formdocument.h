#ifndef FORMDOCUMENT_H
#define FORMDOCUMENT_H

#include <memory>

class DomUI;
class QIODevice;
class QString;

// Whole form documents: the root element "ui" with everything below it.
namespace FormDocument {

// Reads the document on `device` into a tree. On failure returns null and
// sets `errorMessage` (when given) to a text naming the line and column.
std::unique_ptr<DomUI> read(QIODevice &device, QString *errorMessage = nullptr);

// Writes the tree as a document: the XML declaration, then the root,
// indented by one blank per level.
void write(const DomUI &ui, QIODevice &device);

} // namespace FormDocument

#endif // FORMDOCUMENT_H
