#ifndef KFORMWINDOWEXTRAS_H
#define KFORMWINDOWEXTRAS_H

#include "kdesigngrid.h"

#include <QObject>
#include <QRect>
#include <QString>

class DecorationInterface;
class QDesignerFormWindowInterface;

// What a form window of the editor holds beside Qt's form window: the colour
// theme and background screen of the screen it edits, the host's decoration
// with the rectangle it paints in, and the colour of the grid points. One
// lives as a child of each form window; the decoration is not owned.
class KFormWindowExtras : public QObject
{
    Q_OBJECT

public:
    // The extras of `formWindow`, made on first use; null for null.
    static KFormWindowExtras *of(QDesignerFormWindowInterface *formWindow);

    QDesignerFormWindowInterface *formWindow() const { return m_formWindow; }

    QString colorThemeName() const { return m_colorThemeName; }
    void setColorThemeName(const QString &name);
    QString backgroundScreenUri() const { return m_backgroundScreenUri; }
    void setBackgroundScreenUri(const QString &uri) { m_backgroundScreenUri = uri; }

    // Attaching a decoration neither repaints nor tells the previous one.
    DecorationInterface *getDecoration() const { return m_decoration; }
    void setDecoration(DecorationInterface *decoration) { m_decoration = decoration; }
    QRect decorationRect() const { return m_decorationRect; }
    void setDecorationRect(const QRect &rect) { m_decorationRect = rect; }

    // The form window's grid, with the colour its points are drawn in.
    KDesignGrid grid() const;
    void setGrid(const KDesignGrid &grid);

signals:
    void colorThemeChanged(const QString &name);

private:
    explicit KFormWindowExtras(QDesignerFormWindowInterface *formWindow);

    QDesignerFormWindowInterface *m_formWindow;
    QString m_colorThemeName;
    QString m_backgroundScreenUri;
    DecorationInterface *m_decoration = nullptr;
    QRect m_decorationRect;
    QColor m_gridColour = KDesignGrid().colour;
};

#endif // KFORMWINDOWEXTRAS_H
