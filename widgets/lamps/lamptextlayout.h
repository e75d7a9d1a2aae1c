#ifndef LAMPTEXTLAYOUT_H
#define LAMPTEXTLAYOUT_H

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTextLayout>
#include <QVector>

class QPainter;

// The multi-line text of a lamp state laid out in the lamp's rectangle:
// lines before the last are padded with spaces to the width, empty lines
// leave their height, and the block is placed by the state's alignment or
// at its own position. The layout is built again only when one of its
// inputs changes, not on every paint.
class KLampTextLayout
{
public:
    struct Input
    {
        QString text;
        QFont font;
        QSize size;
        int alignment = 4;        // KMultiStateControlEnums::TextAlignment; above 8 counts as Center
        bool customPosition = false;
        QPoint position;          // the block's top-left corner with customPosition

        bool operator==(const Input &other) const;
    };

    // Lays the text out when the input differs from the last one.
    void setInput(const Input &input);
    void draw(QPainter &painter) const;

    // The Qt flags of an alignment.
    static Qt::Alignment qtFlags(int alignment);

    // What the last layout made, for tests and the painter.
    QString laidOutText() const { return m_layout.text(); }
    int lineCount() const { return m_layout.lineCount(); }
    QPointF linePosition(int line) const;
    QPointF origin() const { return m_origin; }
    qreal textHeight() const { return m_textHeight; }
    int builds() const { return m_builds; }

private:
    void build();

    Input m_input;
    bool m_valid = false;
    QTextLayout m_layout;
    QPointF m_origin;
    qreal m_textHeight = 0;
    int m_builds = 0;
};

#endif // LAMPTEXTLAYOUT_H
