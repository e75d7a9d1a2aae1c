/*
 * Draws a titled frame around child widgets and moves it to and from its compiled record. GroupBox
 * is a standard group box with a title per language, and the editor's form of KGroupBox places one
 * inside itself. The other form of KGroupBox gets its title from the record through initWidget and
 * draws the frame itself in paintEvent. Reading a record only marks the children for moving. The
 * next paint shifts them below the title, then draws the fill, the frame and the title as text or
 * image.
 */
#include "kgroupbox.h"

#include "abstracti18nengine.h"
#include "containerlooks.h"
#include "kcolormapping.h"
#include "kcompileddata.h"
#include "kgraphicsrecords.h"
#include "screenpages.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>

namespace {

QVBoxLayout *pageLayout(QWidget *owner, int margin)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    return layout;
}

int languageOf(QWidget *widget)
{
    return AbstractI18NEngine::findCurrentLocaleIndex(widget);
}

} // namespace

GroupBox::GroupBox(KColorMapping *theme, QWidget *parent)
    : QGroupBox(parent)
    , m_theme(theme)
{
}

GroupBox::GroupBox(KColorMapping *theme, const QString &text, QWidget *parent)
    : GroupBox(theme, parent)
{
    // Only the title per language is stored here. The title that QGroupBox keeps for itself is
    // brought into line by the first paint.
    m_title.setString(languageOf(this), text);
}

QString GroupBox::text() const
{
    return m_title.string(languageOf(const_cast<GroupBox *>(this)));
}

void GroupBox::setText(const QString &text)
{
    // The stored text and the title held by QGroupBox are compared separately, because after a
    // language change the stored text can already match while QGroupBox still holds the title of
    // the previous language.
    if (this->text() != text)
        m_title.setString(languageOf(this), text);
    if (QGroupBox::title() != text)
        setTitle(text);
}

void GroupBox::setText(const I18nString &text)
{
    m_title = text;
    if (QGroupBox::title() != this->text())
        setTitle(this->text());
}

void GroupBox::setFillBrush(const QBrush &brush, bool now)
{
    if (brush == m_fillBrush)
        return;
    m_fillBrush = brush;
    if (now)
        repaint();
}

void GroupBox::setFontPen(const QPen &pen, bool now)
{
    if (pen == m_fontPen)
        return;
    m_fontPen = pen;
    if (now)
        repaint();
}

void GroupBox::paintEvent(QPaintEvent *)
{
    // A language change is picked up here: text() looks up the current language at each paint, and
    // QGroupBox gets the new title before the option is filled from it.
    if (QGroupBox::title() != text())
        setTitle(text());
    QPainter painter(this);
    painter.setBrush(m_fillBrush);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // A default QPen has a valid black colour, so the title is black until setFontPen is given
    // another pen.
    if (m_fontPen.color().isValid())
        option.textColor = m_fontPen.color();
    option.text = text();
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
}

KGroupBox::KGroupBox(QWidget *parent)
    : KControlBaseObject(parent, 0)
{
    setFillBrush(ContainerLooks::themeBrush(6));
    setProperty("zq_single_page_container", true);
    m_painter = new GroupBox(defaultColorTheme(), QStringLiteral("GroupBox"), this);
    // Two nested layouts: the GroupBox fills this widget without a margin, and the page inside it
    // keeps one pixel free on each side.
    pageLayout(this, 0)->addWidget(m_painter);
    m_pageLayout = pageLayout(m_painter, 1);
}

KGroupBox::KGroupBox(bool, QWidget *parent)
    : KControlBaseObject(parent, 0)
{
    setFillBrush(ContainerLooks::themeBrush(6));
    // The frame and title are drawn the way the panel draws them.
    if (QStyle *windows = QStyleFactory::create(QStringLiteral("Windows"))) {
        // QWidget::setStyle does not take ownership, so the style is made a child of this widget
        // and is deleted with it. If the factory returns null, the current style stays.
        windows->setParent(this);
        setStyle(windows);
    }
}

int KGroupBox::currentLanguage() const
{
    return languageOf(const_cast<KGroupBox *>(this));
}

QString KGroupBox::title(int language) const
{
    // The language indexes the record's array, so a negative or too large one gives an empty title
    // instead of reading outside it.
    if (language < 0 || language >= armI18nString::Languages)
        return QString();
    return KCompiledData::getInstance()->getString(m_title.text[language]);
}

QString KGroupBox::title() const
{
    return title(currentLanguage());
}

void KGroupBox::initStyleOption(QStyleOptionGroupBox *option) const
{
    if (!option)
        return;
    option->initFrom(this);
    option->text = title();
    option->lineWidth = 1;
    option->midLineWidth = 0;
    option->textAlignment = Qt::AlignLeft;
    option->activeSubControls = QStyle::SC_None;
    option->state &= ~QStyle::State_MouseOver;
    option->subControls = QStyle::SC_GroupBoxFrame;
    // The resolve mask tells whether the palette sets WindowText itself. If it does not, the
    // style's own label colour is used; paintEvent may then replace it with the font pen's colour.
    if (!(option->palette.resolve() & (1u << QPalette::WindowText)))
        option->textColor = QColor::fromRgba(
            uint(style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, option, this)));
    // The label is requested only for a title with text, so an empty title leaves the frame
    // without a label area.
    if (!option->text.isEmpty())
        option->subControls |= QStyle::SC_GroupBoxLabel;
}

QImage KGroupBox::getTextImage(int, KColorMapping *)
{
    return QPixmap(size()).toImage().convertToFormat(QImage::Format_Indexed8);
}

void KGroupBox::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKGroupBox record;
    KControlBaseObject::compileDataExport(pool, &record.common);
    record.title = m_title;
    // The title already held is the default. A plain source title, when there is one, replaces it
    // with the same text for every language, entered in the pool.
    if (!m_sourceTitle.isEmpty()) {
        I18nString text = ContainerLooks::everyLanguage(m_sourceTitle, font());
        record.title.setString(pool, text, defaultColorTheme());
    }
    record.titleImage = m_titleImage;
    KGraphicsRecords::writeRaw(stream, record);
}

void KGroupBox::initWidget(KDataStream &stream)
{
    armKGroupBox record;
    KGraphicsRecords::readRaw(stream, record);
    KControlBaseObject::initWidget(KCompiledData::getInstance(), &record.common);
    m_title = record.title;
    m_titleImage = record.titleImage;
    // The move waits for the next paint, so children added between reading and painting are
    // shifted too.
    m_needsRelayout = true;
}

bool KGroupBox::addWidgetToContainer(int, QWidget *child)
{
    if (!child)
        return false;
    // The group box becomes the owner of the child and deletes it on its own destruction.
    child->setParent(this);
    return true;
}

bool KGroupBox::runCompile(QStringList &errors, QStringList &)
{
    return checkPanelSize(tr("Group Box"), errors, QSize(480, 272));
}

// Children are moved by the difference between the new and the last applied offset, so repeated
// calls do not add up. With a font height of 16, a titled box has the offset (3, 19) and an
// untitled one (3, 3); changing from the first to the second moves each child up by 16.
void KGroupBox::relayout()
{
    QPoint offset(3, 3);
    if (!title().isEmpty())
        offset.setY(fontMetrics().height() + 3);
    if (offset == m_childOffset)
        return;
    const QPoint by = offset - m_childOffset;
    // Only direct children are moved, since deeper ones travel with their parents.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->move(child->pos() + by);
    m_needsRelayout = false;
    m_childOffset = offset;
}

QImage KGroupBox::titleImage(int language)
{
    // One image is kept, for the language last asked for; it is fetched again when another
    // language is requested.
    if (language != m_imageLanguage) {
        m_imageCache = m_titleImage.getImageText(language, KCompiledData::getInstance());
        m_imageLanguage = language;
    }
    return m_imageCache;
}

void KGroupBox::paintEvent(QPaintEvent *)
{
    const int language = currentLanguage();
    if (m_needsRelayout || language != m_lastPaintedLanguage)
        relayout();

    KColorMapping *theme = defaultColorTheme();
    KBrush fill = currentFillBrush();
    KPen fontPen = currentFontPen();
    const QRect area = rect();
    const QBrush brush = theme->generateBrush(fill, area);
    const QPen pen = theme->generatePen(fontPen, area);
    const bool inLanguages = language >= 0 && language < armI18nString::Languages;
    // The language range is tested before isImageType is called, so a language of -1 falls back to
    // the text title.
    const bool imageTitle = m_titleImage.text[0] >= 0 && inLanguages && m_titleImage.isImageType(language);

    QPainter painter(this);
    painter.fillRect(area, brush);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // Under an image title the text is drawn transparent, not removed: the style still reserves
    // the label area, and subControlRect below gives the place where the image goes.
    if (pen.color().isValid())
        option.textColor = imageTitle ? QColor(Qt::transparent) : pen.color();
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);

    if (imageTitle) {
        const QColor colour = m_titleImage.getColor(language, !isFontBlinking(), KCompiledData::getInstance());
        QImage image = titleImage(language);
        if (!image.isNull()) {
            const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
            hmiDrawTextImage(image, colour, painter, label.left(), label.top());
        }
    } else {
        m_lastPaintedLanguage = language;
    }
}
