#ifndef DECORATIONINTERFACE_H
#define DECORATIONINTERFACE_H

class QPainter;
class QRect;
class QWidget;

// Something the host draws over a screen: a status bar, a panel frame. The
// editor lets a form window's decoration paint over the form, the project
// keeps one for its status bar. Whoever attaches a decoration owns it.
class DecorationInterface
{
public:
    virtual ~DecorationInterface() = default;
    virtual void paint(QPainter *painter, QWidget *widget, const QRect &rect) = 0;
};

#endif // DECORATIONINTERFACE_H
