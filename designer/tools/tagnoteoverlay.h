#ifndef TAGNOTEOVERLAY_H
#define TAGNOTEOVERLAY_H

#include <QGraphicsView>

class GlassItem;
class QDesignerFormWindowInterface;

// The tag notes laid over a form window: a transparent view on top of it,
// letting every click through, whose scene maps onto the screen as the
// notes' item needs. It follows the form's size and repaints when the form
// changes.
class TagNoteOverlay : public QGraphicsView
{
    Q_OBJECT

public:
    explicit TagNoteOverlay(QDesignerFormWindowInterface *form);

    GlassItem *item() const { return m_item; }

    // Follows the form's place and size and paints the notes anew.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followScreen();

    QDesignerFormWindowInterface *m_form;
    GlassItem *m_item;
};

#endif // TAGNOTEOVERLAY_H
