#ifndef SCREENPAGES_H
#define SCREENPAGES_H

#include <QColor>

class QImage;
class QPainter;
class QWidget;

// The screen pages the host shows: the main screen page, a sub-screen page
// open over it, and the current page that input goes to (the sub page while
// one is open, else the main page). They live in properties of the
// application object, so every library of the process sees the same pages;
// each is held as a guarded pointer, so a deleted page reads as null.
// The setters are the host's; the runtime only reads. GUI thread only.
QWidget *hmiGetCurrentScreenPage();
QWidget *hmiGetCurrentMainScreenPage();
QWidget *hmiGetCurrentSubScreenPage();
// Null makes the main page current.
void hmiSetCurrentScreenPage(QWidget *page);
// Null closes the sub page and makes the main page current.
void hmiSetCurrentSubScreenPage(QWidget *page);
// Also closes any sub page.
void hmiSetCurrentMainScreenPage(QWidget *page);

// Draws an 8-bit indexed text image (dark text on white) at (x, y) in
// `colour`: white becomes transparent, grey edges partly transparent colour.
// Any other image format draws nothing.
void hmiDrawTextImage(QImage &image, QColor colour, QPainter &painter, int x, int y);
// The image hmiDrawTextImage paints: ARGB32, alpha 255 - grey of each pixel.
QImage hmiTextImageInColour(const QImage &image, QColor colour);

#endif // SCREENPAGES_H
