#ifndef KFRAMESTYLE_H
#define KFRAMESTYLE_H

#include <QFrame>
#include <QList>
#include <QStyleOptionFrame>
#include <QWidget>

class KColorThemeObject;

// One 40 by 40 sample tile of the frame style chooser: a standard Qt frame
// of a shadow, a shape and line widths, or a frame drawn by hand under a
// name ("ellipse" or "InputFrame" in it). It marks itself while hovered and
// while pressed and reports hover, leave and press with its option or name.
class KFrame : public QWidget
{
    Q_OBJECT

public:
    KFrame(QFrame::Shadow shadow, QFrame::Shape shape, short lineWidth, short midLineWidth, short frameWidth,
           QWidget *parent = nullptr);
    KFrame(const QString &description, QWidget *parent = nullptr);

    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    void setPress(bool pressed);
    // Null for a standard tile.
    QString description() const { return m_description; }
    bool isNamed() const { return !m_description.isNull(); }
    QFrame::Shape shape() const { return m_shape; }

    // The option the way QFrame prepares its own frame painting, drawn
    // 5 pixels in from the left and top and 6 from the right and bottom.
    void initOpt();
    // A standard tile's option; a default one for a named tile.
    QStyleOptionFrame styleOption();

    // Two options that draw the same frame: shape, rectangle, line widths
    // and state (the palette does not count).
    static bool sameFrame(const QStyleOptionFrame &a, const QStyleOptionFrame &b);

signals:
    void blockEnter(QStyleOptionFrame option);
    void blockEnter(QString description);
    void blockLeave();
    void blockPress(QStyleOptionFrame option);
    void blockPress(QString description);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintNamed(QPainter &painter);
    void paintMarks(QPainter &painter);

    QStyleOptionFrame m_option;
    QFrame::Shadow m_shadow = QFrame::Plain;
    QFrame::Shape m_shape = QFrame::HLine;
    short m_lineWidth = 0;
    short m_midLineWidth = 0;
    short m_frameWidth = 0;
    QString m_description;
    bool m_hovered = false;
    bool m_pressed = false;
};

// The frame style chooser: eight tiles in two rows, named by row and column
// ("0+0" to "1+3"), one of them selected. When it shows it selects the
// frame of the edited widget; hover and press on a tile are passed on as
// its own signals, a press after the selection has moved to that tile.
class KFrameStyleButton : public QWidget
{
    Q_OBJECT

public:
    explicit KFrameStyleButton(QWidget *parent = nullptr);

    // Not owned; the editor replaces it before that widget goes.
    void setCurrentFrame(KColorThemeObject *object) { m_currentFrame = object; }
    KColorThemeObject *currentFrame() const { return m_currentFrame; }
    // In creation order; the tiles are the panel's children.
    QList<KFrame *> frames() const { return m_frames; }
    QStyleOptionFrame currentOption() const { return m_currentOption; }
    QString currentDescription() const { return m_currentDescription; }

public slots:
    void mouseEnter(const QStyleOptionFrame &option);
    void mouseEnter(const QString &description);
    // Selects the standard tile of the option's shape and shadow.
    void mousePress(const QStyleOptionFrame &option);
    // Selects the named tile of that name.
    void mousePress(const QString &description);

signals:
    void blockEnter(QStyleOptionFrame option);
    void blockEnter(QString description);
    void blockLeave();
    void blockPress(QStyleOptionFrame option);
    void blockPress(QString description);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void initFramePanel();
    void addTile(KFrame *tile, int row, int column);
    // The option signals of a standard tile, the name signals of a named one.
    template<typename Value>
    void connectTile(KFrame *tile);

    QStyleOptionFrame m_currentOption;
    QString m_currentDescription;
    // A name was selected last: the next option is selected anew, even the
    // one selected before the name.
    bool m_nameSelected = false;
    QList<KFrame *> m_frames;
    KColorThemeObject *m_currentFrame = nullptr;
};

#endif // KFRAMESTYLE_H
