#ifndef HPIXMAPWIDGET_H
#define HPIXMAPWIDGET_H

#include "kcontrolinterface.h"

#include <QPixmap>
#include <QWidget>

// Shows a compiled vector symbol: the picture the symbol was rendered into
// when the screen was compiled, fetched from the compiled pool at the first
// paint and drawn at the top left.
class HPixmapWidget : public QWidget, public KCompiledControlPersistenceInterface
{
    Q_OBJECT

public:
    explicit HPixmapWidget(QWidget *parent = nullptr);

    int pixmapIndex() const { return m_pixmapIndex; }

    // Writes nothing: the picture belongs to the symbol it was made from.
    void compileDataExport(KDataStream &) override {}
    // The symbol's record: geometry, object name, picture index.
    void initWidget(KDataStream &stream) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // -1 once the picture is fetched, or when there is none.
    int m_pixmapIndex = -1;
    QPixmap m_pixmap;
};

#endif // HPIXMAPWIDGET_H
