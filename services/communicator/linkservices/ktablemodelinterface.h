#ifndef KTABLEMODELINTERFACE_H
#define KTABLEMODELINTERFACE_H

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

// The row source of a table widget: the widget asks for the heads, the
// row count and each cell's text, and for row colours; an invalid colour
// together with false from the isCustom... operations leaves the widget's
// own colours, which is what a model answers unless it colours its rows.
// The order of the operations is fixed.
class KTableModelInterface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual int rowCount() = 0;
    virtual int columnCount() = 0;
    virtual QList<QString> headStrings() = 0;
    virtual QColor rowBackgroundColorAt(int) { return QColor(); }
    virtual QColor rowFontColorAt(int) { return QColor(); }
    virtual bool isCustomRowBackground(int) { return false; }
    virtual bool isCustomRowFontColor(int) { return false; }
    virtual QString dataAt(int row, int col) = 0;
    // The row's longer text; none unless the model has one.
    virtual QString detailAt(int) { return QString(); }

signals:
    void dataChanged(int row, int col);
    void rowCountChanged();
    void rowChanged(int index);
    void updateTable();
};

#endif // KTABLEMODELINTERFACE_H
