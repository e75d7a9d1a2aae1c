#ifndef KBORDERSTYLECHOOSERS_H
#define KBORDERSTYLECHOOSERS_H

#include <QObject>
#include <QPixmap>
#include <QStyleOptionFrame>

#include <functional>

class KBorderDotPanel;
class KBorderMaterialPanel;
class KBorderWidthPanel;
class KColorGradientPanel;
class KColorMaterialPanel;
class KColorThemeObject;
class KFrameStyleButton;
class KGradient;
class KPen;
class KStyleChoosers;
class KStyleOptionFrameV3;
class QMenu;
class QToolBar;

// The drop-downs of a style tool bar for what is not a colour: border
// width, line style, gradient fill, fill and border material and frame
// style. Each follows the selected widget when it drops down, and each pick
// is pushed onto the form's undo stack as the style command that makes it.
// The drop-downs are opened through the colour choosers' open(), by class
// name ("KBorderWidthPanel", "KFrameStyleButton" ...).
class KBorderStyleChoosers : public QObject
{
    Q_OBJECT

public:
    KBorderStyleChoosers(KStyleChoosers *choosers, QToolBar *bar);

    KBorderWidthPanel *widthPanel() const { return m_width; }
    KBorderDotPanel *dotPanel() const { return m_dot; }
    KColorGradientPanel *gradientPanel() const { return m_gradient; }
    KColorMaterialPanel *fillMaterialPanel() const { return m_fillMaterial; }
    KBorderMaterialPanel *borderMaterialPanel() const { return m_borderMaterial; }
    KFrameStyleButton *framePanel() const { return m_frame; }

    void applyWidth(int width);
    void applyDot(Qt::PenStyle style);
    void applyGradient(const KGradient *gradient);
    void applyFillMaterial(const QPixmap &picture);
    void applyBorderMaterial(const QPixmap &picture);
    void applyFrame(const QStyleOptionFrame &option);
    void applyFrame(const QString &description);

private:
    // A drop-down of the panel; `follow`, run before it shows, tells the
    // panel the selected widget.
    QMenu *addDropDown(QToolBar *bar, QWidget *panel, const QString &text, const std::function<void()> &follow);
    // The selected widget's theme side; null for none.
    KColorThemeObject *selectedObject() const;
    void pushBorder(const QString &what, const KPen &pen);
    void pushFrame(const QString &what, const KStyleOptionFrameV3 &frame);

    KStyleChoosers *m_choosers;
    KBorderWidthPanel *m_width;
    KBorderDotPanel *m_dot;
    KColorGradientPanel *m_gradient;
    KColorMaterialPanel *m_fillMaterial;
    KBorderMaterialPanel *m_borderMaterial;
    KFrameStyleButton *m_frame;
};

#endif // KBORDERSTYLECHOOSERS_H
