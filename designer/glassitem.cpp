/*
 * Writes short text notes over the visible widgets of a form, and supplies some small helper
 * widgets and a widget grab. Each paint starts from nothing: paint() calls notes(), which walks
 * the form's widgets and lets three helpers append tag, text id and key lines, and then draws
 * them. No note is cached, so a changed option or tag shows at the next repaint. The glass widget,
 * the carrying widget and the pixmap helper further down don't depend on the notes.
 */
#include "glassitem.h"

#include "kcontrolinterface.h"
#include "tagconnectionclientinterface.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesignerFormWindowInterface>
#include <QFontMetrics>
#include <QGraphicsSceneContextMenuEvent>
#include <QKeySequence>
#include <QPainter>

namespace {

// The option properties the editor sets on the application object.
const char ShowAddressOption[] = "__zqeditor_taglist_showaddress";
const char LabelFontOption[] = "__zqeditor_taglist_labelfont";
const char FontColourOption[] = "__zqeditor_taglist_fontcolor";
const char BackgroundOption[] = "__zqeditor_taglist_backgroundcolor";
const char ShowTypeOption[] = "__zqeditor_taglist_showtype";
const char ShowTextIdsOption[] = "__zqeditor_taglist_showlanguage_id";
const char ShowKeyBindOption[] = "__zqeditor_taglist_showkeybind";

// An option that was never set comes back as an invalid QVariant. toBool() makes that false and
// toString() an empty string, so its notes are left out; the colour options are tested with
// isValid() instead. The application object must exist by then.
QVariant option(const char *name)
{
    return QCoreApplication::instance()->property(name);
}

// Ties the number passed to getUsedTagId() to the letter that switches the kind on and the text
// that opens its lines. The table sets the order, not the option: "RW" still lists the W: lines
// before the R: lines. The letters are matched with case, so "rw" selects nothing.
struct TagKind
{
    int kind;
    QChar letter;
    const char *prefix;
};

// Write notes come first.
const TagKind TagKinds[] = {{2, QLatin1Char('W'), "W:"},
                            {1, QLatin1Char('R'), "R:"},
                            {3, QLatin1Char('C'), "C:"},
                            {4, QLatin1Char('N'), "N:"}};

constexpr int TextIdsPerRow = 5;

void appendTagLines(QWidget *widget, QStringList &lines)
{
    // qt_metacast() returns a void pointer already adjusted to the interface, so the cast must
    // name the very type whose id is asked for. A widget without the interface gives null and gets
    // no tag lines.
    auto *tags = static_cast<TagConnectionClientInterface *>(
            widget->qt_metacast(qobject_interface_iid<TagConnectionClientInterface *>()));
    if (!tags)
        return;
    const QString showType = option(ShowTypeOption).toString();
    const bool showAddress = option(ShowAddressOption).toBool();
    TagSystem *database = nullptr;
    for (const TagKind &kind : TagKinds) {
        if (!showType.contains(kind.letter))
            continue;
        for (int id : tags->getUsedTagId(kind.kind)) {
            if (id == -1)
                continue;
            // Asked only once a note needs it: without a project the
            // database is missing, and the names with it.
            if (!database && !(database = TagSystem::instance()))
                return;
            // With the name "Speed" and the address "D100" a write note reads "W:Speed:D100". With
            // addresses switched off, or an empty address, it stays "W:Speed" with no colon at the
            // end.
            QString line = QLatin1String(kind.prefix) + database->getTagNameById(id);
            const QString address = showAddress ? database->getAddressByID(id) : QString();
            if (!address.isEmpty())
                line += QLatin1Char(':') + address;
            lines.append(line);
        }
    }
}

// Seven ids from 1 to 7 give two lines, "L:1,2,3,4,5" and "6,7": the prefix marks the first row,
// and qMin() ends the last one early. Without ids no line is added.
void appendTextIdRows(KControlInterface *control, QStringList &lines)
{
    const QVector<int> ids = control->getI18nStringIds();
    for (int first = 0; first < ids.size(); first += TextIdsPerRow) {
        QStringList row;
        for (int i = first; i < qMin(first + TextIdsPerRow, ids.size()); ++i)
            row.append(QString::number(ids.at(i)));
        lines.append((first == 0 ? QStringLiteral("L:") : QString()) + row.join(QLatin1Char(',')));
    }
}

void appendKeyBinding(QWidget *widget, QStringList &lines)
{
    const QVariant keyBind = widget->property("keyBind");
    if (!keyBind.isValid())
        return;
    QStringList keys;
    // The property holds decimal key codes separated by commas. Each becomes a key sequence of its
    // own, so "65,66" reads "A+B".
    for (const QString &code : keyBind.toString().split(QLatin1Char(',')))
        keys.append(QKeySequence(code.toInt(nullptr, 10)).toString(QKeySequence::NativeText));
    lines.append(keys.join(QLatin1Char('+')));
}

} // namespace

GlassItem::GlassItem(QObject *object)
    : QGraphicsWidget(nullptr, Qt::WindowFlags())
    , m_object(object)
{
    setAcceptDrops(false);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
    setPos(0, 0);
}

QList<GlassItem::Note> GlassItem::notes() const
{
    QList<Note> notes;
    // The QPointer turns null when the form window is destroyed, and casting null gives null, so a
    // late paint ends up with an empty list.
    auto *form = qobject_cast<QDesignerFormWindowInterface *>(m_object.data());
    QWidget *container = form ? form->mainContainer() : nullptr;
    if (!container)
        return notes;
    const bool showTextIds = option(ShowTextIdsOption).toBool();
    const bool showKeyBind = option(ShowKeyBindOption).toBool();
    // The search goes down through all levels but does not return the container itself, which
    // therefore gets no note.
    for (QWidget *widget : container->findChildren<QWidget *>(QString())) {
        if (!form->isManaged(widget) || !widget->isVisible())
            continue;
        Note note{widget->mapToGlobal(QPoint(2, 0)), {}};
        appendTagLines(widget, note.lines);
        // Text ids and key bindings need both this interface and their option, while the tag lines
        // above depend on their own interface and the show-type letters.
        auto *control = static_cast<KControlInterface *>(widget->qt_metacast(KControlInterface_iid));
        if (control && showTextIds)
            appendTextIdRows(control, note.lines);
        if (control && showKeyBind)
            appendKeyBinding(widget, note.lines);
        if (!note.lines.isEmpty())
            notes.append(note);
    }
    return notes;
}

void GlassItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QList<Note> all = notes();
    if (all.isEmpty())
        return;
    QFont labelFont = font();
    const QString fontText = option(LabelFontOption).toString();
    if (!fontText.isEmpty())
        labelFont.fromString(fontText);
    painter->setFont(labelFont);
    const QFontMetrics metrics(labelFont);
    const QVariant fontColour = option(FontColourOption);
    painter->setPen(fontColour.isValid() ? QColor(fontColour.toString()) : QColor(Qt::black));
    const QVariant backgroundName = option(BackgroundOption);
    // An unset option and a text that QColor can't parse both leave this colour invalid, and the
    // lines are then drawn without a background.
    const QColor background = backgroundName.isValid() ? QColor(backgroundName.toString()) : QColor();

    for (const Note &note : all) {
        int top = note.origin.y();
        for (const QString &line : note.lines) {
            if (background.isValid()) {
                const QRect bounds = metrics.boundingRect(line);
                painter->fillRect(QRect(note.origin.x(), top, bounds.width() + 4, bounds.height()), background);
            }
            // drawText() takes the baseline, not the upper edge: with top 50 and an ascent of 12
            // the text goes to y 62. The next line starts one font height below top.
            painter->drawText(QPoint(note.origin.x(), top + metrics.ascent()), line);
            top += metrics.height();
        }
    }
}

void GlassItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    event->ignore();
}

GlassWidget::GlassWidget(QWidget *parent)
    : QWidget(parent)
{
    // Qt fills the widget with its Window brush before painting; the alpha of 0 set below makes
    // that fill invisible.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    QPalette clear = palette();
    clear.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(255, 255, 255, 0)));
    setPalette(clear);
}

bool GlassWidget::event(QEvent *event)
{
    // Past the widget's own dispatch: the glass handles no input, so Qt
    // hands it on to the parent.
    return QObject::event(event);
}

void GlassWidget::paintEvent(QPaintEvent *)
{
}

void CarryWidget::closeEvent(QCloseEvent *event)
{
    qDebug() << "closeEvent";
    QWidget::closeEvent(event);
}

QPixmap KPixmap::grabWidget(QWidget *widget, const QRect &, const QTransform &transform)
{
    // A 200 by 100 widget scaled by 0.5 needs a pixmap of 100 by 50.
    const QRect mapped = transform.mapRect(QRect(0, 0, widget->width(), widget->height()));
    QPixmap pixmap(mapped.size());
    // A new pixmap has undefined content, so it must be cleared first. Rendering without
    // DrawWindowBackground then leaves the widget's own background transparent.
    pixmap.fill(QColor(0, 0, 0, 0));
    QPainter painter(&pixmap);
    painter.setTransform(transform, false);
    widget->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    return pixmap;
}
