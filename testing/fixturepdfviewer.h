#ifndef FIXTUREPDFVIEWER_H
#define FIXTUREPDFVIEWER_H

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The description's "pdfViewer" object as the PDF viewer's settings
// (compile/pdfviewer) and its page images (pdfcache/001.png ...):
//
//   "pdfViewer": {"tag": "pdf_page", "screen": 93, "picture": "pdfPicture",
//                 "pages": ["${FIXTURE_DIR}/pdf/page1.png", ...]}
//
// "tag" is a tag name of "tags" (or a tag id); the pages are copied in
// order as pages 1, 2, ...
namespace FixturePdfViewer {

bool write(const QJsonObject &viewer, const QJsonArray &tags, const QString &appDir, QString *error);

} // namespace FixturePdfViewer

#endif // FIXTUREPDFVIEWER_H
