#ifndef KPRIMITIVES_H
#define KPRIMITIVES_H

#include "kcontrolbaseobject.h"

// Decoration widgets that draw one primitive over their whole area in their
// theme's colours. They bind no tags and keep nothing beyond the base's
// settings, so the base's compiled form stores and restores them.

// A horizontal line through the middle row.
class KHLine : public KControlBaseObject
{
    Q_OBJECT

public:
    explicit KHLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A vertical line through the middle column.
class KVLine : public KControlBaseObject
{
    Q_OBJECT

public:
    explicit KVLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A filled, outlined rectangle along the widget border.
class KRec : public KControlBaseObject
{
    Q_OBJECT

public:
    explicit KRec(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A filled, outlined ellipse kept clear of the border by the pen width.
class KEllipse : public KControlBaseObject
{
    Q_OBJECT

public:
    explicit KEllipse(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // KPRIMITIVES_H
