#ifndef KGROUPWIDGET_H
#define KGROUPWIDGET_H

#include "kcontrolinterface.h"

#include <QRectF>
#include <QWidget>

// A plain container of screen widgets that keeps its children where they
// are. Its compiled form is its geometry and name; the children are compiled
// as widgets of their own and put back through the container operations.
class KGroupWidget : public QWidget, public KCompiledControlPersistenceInterface
{
    Q_OBJECT

public:
    explicit KGroupWidget(QWidget *parent = nullptr);

    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;
    int countContainer() override { return 1; }
    QWidget *getContainer(int) override { return this; }
    bool addWidgetToContainer(int, QWidget *widget) override;

    void addWidget(QWidget *widget);
};

// The proportional geometry of a child of a resize group, as fractions of
// the group's width and height.
namespace KResizeGroupWidgetData {

// The dynamic property of each child that holds its proportions.
extern const char *const PropertyName;

// Null when the group rectangle has no width or height.
QRectF normalize(const QRect &group, const QRect &child);
QRect renormalize(const QSize &size, const QRectF &normalised);

} // namespace KResizeGroupWidgetData

// A group that moves and stretches its children in proportion when it is
// resized. The proportions are taken once (at the first resize, or by
// resetLayout) and kept in each child's property "kresizegroup_1".
class KResizeGroupWidget : public KGroupWidget
{
    Q_OBJECT

public:
    explicit KResizeGroupWidget(QWidget *parent = nullptr);

    // Takes the proportions of every child anew from the present geometry.
    void resetLayout();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

#endif // KGROUPWIDGET_H
