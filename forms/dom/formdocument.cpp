/*
 * Reads a whole form into a DomUI tree and writes one back. read() looks for the root and leaves
 * everything below it to DomUI; an error on the stream reader discards the partial tree.
 */
#include "formdocument.h"

#include "ui4.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace FormDocument {

std::unique_ptr<DomUI> read(QIODevice &device, QString *errorMessage)
{
    std::unique_ptr<DomUI> ui;
    QXmlStreamReader reader(&device);
    // The loop goes on after the root, so malformed text behind it fails the read too.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name().compare(QLatin1String("ui"), Qt::CaseInsensitive) == 0) {
            ui = std::make_unique<DomUI>();
            ui->read(reader);
        } else {
            // The raised error makes atEnd() true, which ends the loop.
            reader.raiseError(QCoreApplication::translate("QAbstractFormBuilder", "Unexpected element <%1>")
                                      .arg(reader.name().toString()));
        }
    }
    if (reader.hasError()) {
        if (errorMessage) {
            *errorMessage = QCoreApplication::translate("QAbstractFormBuilder",
                                                        "An error has occurred while reading the UI file at line %1, column %2: %3")
                                    .arg(reader.lineNumber())
                                    .arg(reader.columnNumber())
                                    .arg(reader.errorString());
        }
        return nullptr;
    }
    // A document without a root element ends prematurely, so without an
    // error the root has been read.
    return ui;
}

void write(const DomUI &ui, QIODevice &device)
{
    // `device` must already be open for writing; nothing here opens it.
    QXmlStreamWriter writer(&device);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    writer.writeStartDocument();
    ui.write(writer);
    writer.writeEndDocument();
}

} // namespace FormDocument
