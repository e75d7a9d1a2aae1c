/*
 * Connects a panel of buttons, check boxes and spin boxes to a WorkingArea and carries the area's
 * results to a device tag, a recipe store and the control's own records. The area holds the
 * strokes, edge values, glue points and settings; the slots here pass input on to it or read from
 * it. Load, Save and Write ask for access before they touch a recipe or the device. Load and Save
 * then go through chooseRecipe, which refreshes m_recipes, so they use that pointer only after it
 * returned true.
 */
#include "ktracepad.h"

#include "abstracti18nengine.h"
#include "abstractservicefactory.h"
#include "kactionioaccessparameterhelper.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "khost.h"
#include "loaddatadialog.h"
#include "messageboxhook.h"
#include "recipeserviceinterfaceforwidget.h"
#include "tagsystem.h"
#include "workingarea.h"

#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A spin box stepped by its own "U" and "D" buttons.
QSpinBox *steppedSpinBox(QVBoxLayout *panel, const QString &prefix, int value)
{
    auto *box = new QSpinBox;
    box->setPrefix(prefix);
    // The range has to be set before the value: setValue clips to the range in force, which for a
    // new QSpinBox is 0 to 99.
    box->setRange(WorkingArea::MinimumSize, WorkingArea::MaximumSize);
    box->setSingleStep(1);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setValue(value);
    panel->addWidget(box);
    auto *row = new QHBoxLayout;
    auto *up = new QPushButton(QStringLiteral("U"));
    auto *down = new QPushButton(QStringLiteral("D"));
    row->addWidget(up);
    row->addWidget(down);
    panel->addLayout(row);
    // stepUp and stepDown stop at the ends of the range, so a click there changes nothing and
    // emits no valueChanged.
    QObject::connect(up, &QPushButton::clicked, box, &QSpinBox::stepUp);
    QObject::connect(down, &QPushButton::clicked, box, &QSpinBox::stepDown);
    return box;
}

} // namespace

const QString &KTracePad::deviceTagName()
{
    static const QString name = QStringLiteral("TracePadTag");
    return name;
}

KTracePad::KTracePad(QWidget *parent)
    : KControlBaseObject(parent)
    , m_area(new WorkingArea(this))
{
    m_area->setMinimumSize(100, 100);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(m_area);
    layout->addWidget(buildPanel());
    // Connected only after buildPanel has run, because the slot writes to m_regionLabel, which is
    // created there.
    connect(m_area, &WorkingArea::sigRegionChanged, this, &KTracePad::slotShowRegionLabel);
}

KTracePad::~KTracePad()
{
    qDebug() << "virtual KTracePad::~KTracePad()";
}

// The returned widget has no parent yet; the constructor's layout adopts it. The area must exist
// before this runs, since the check boxes and spin boxes start from its settings.
QWidget *KTracePad::buildPanel()
{
    auto *side = new QWidget;
    side->setMaximumWidth(150);
    auto *panel = new QVBoxLayout(side);
    m_regionLabel = new QLabel(QStringLiteral("0: Regions"));
    m_regionLabel->setAlignment(Qt::AlignCenter);
    panel->addWidget(m_regionLabel);
    // Takes only slots without parameters, so the clicked signal's bool is dropped.
    auto addButton = [panel, this](const QString &text, void (KTracePad::*slot)()) {
        auto *button = new QPushButton(text);
        connect(button, &QPushButton::clicked, this, slot);
        panel->addWidget(button);
    };
    addButton(QStringLiteral("Load"), &KTracePad::slotLoadData);
    addButton(QStringLiteral("Save"), &KTracePad::slotSaveData);
    addButton(QStringLiteral("Write"), &KTracePad::slotWritePLC);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    panel->addWidget(line);
    addButton(QStringLiteral("Clear"), &KTracePad::slotClear);
    addButton(QStringLiteral("Create"), &KTracePad::slotCreateCurve);
    panel->addSpacing(10);

    auto *arrows = new QHBoxLayout;
    // Each arrow needs a parameterless slot: connected directly, slotMLeft(int) would receive the
    // clicked signal's bool as its distance. The double arrows move by 5, the single ones by 1.
    const QList<QPair<QString, void (KTracePad::*)()>> moves{{QStringLiteral("<<"), &KTracePad::slotMLeft2},
                                                              {QStringLiteral("<"), &KTracePad::slotMLeft1},
                                                              {QStringLiteral(">"), &KTracePad::slotMRight1},
                                                              {QStringLiteral(">>"), &KTracePad::slotMRight2}};
    for (const auto &move : moves) {
        auto *button = new QPushButton(move.first);
        connect(button, &QPushButton::clicked, this, move.second);
        arrows->addWidget(button);
    }
    panel->addLayout(arrows);

    auto *showFill = new QCheckBox(QStringLiteral("Show Fill"));
    // Set before the connect, so that showing the present state doesn't call the slot.
    showFill->setChecked(m_area->showFillPointMarker());
    connect(showFill, &QCheckBox::toggled, this, &KTracePad::slotShowFillPointMarker);
    panel->addWidget(showFill);
    auto *showRaw = new QCheckBox(QStringLiteral("Show Raw Data"));
    showRaw->setChecked(m_area->showRawData());
    connect(showRaw, &QCheckBox::toggled, this, &KTracePad::slotShowRawData);
    panel->addWidget(showRaw);

    // The box already has its value when valueChanged is connected, so building the panel sends no
    // size back to the area.
    QSpinBox *indent = steppedSpinBox(panel, QStringLiteral("Indent:"), m_area->indentSize());
    connect(indent, qOverload<int>(&QSpinBox::valueChanged), this, &KTracePad::slotIndentSize);
    QSpinBox *region = steppedSpinBox(panel, QStringLiteral("Region Size:"), m_area->regionSize());
    connect(region, qOverload<int>(&QSpinBox::valueChanged), this, &KTracePad::slotRegionSize);
    return side;
}

// Returns null while no project is current and tries again on the next call. Once found, the
// pointer is kept and the project is not asked for again, so callers need to test only for null.
TagSystem *KTracePad::tagSystem()
{
    if (!m_tagSystem) {
        const QString project = KHost::currentProject();
        if (!project.isEmpty())
            m_tagSystem = TagSystem::instance(project);
    }
    return m_tagSystem;
}

// A lookup that yields -1 is repeated on the next call; any other id, whether found or set through
// setTagID, ends the lookups.
int KTracePad::getTagID()
{
    if (m_tagId == -1) {
        if (TagSystem *tags = tagSystem())
            m_tagId = tags->getIdByTagName(deviceTagName());
    }
    return m_tagId;
}

QList<int> KTracePad::getTags()
{
    const int id = getTagID();
    return id == -1 ? QList<int>() : QList<int>{id};
}

// Only the first id counts, and an empty list leaves the present id as it is.
void KTracePad::setTags(QList<int> &ids)
{
    if (!ids.isEmpty())
        m_tagId = ids.first();
}

void KTracePad::slotClear()
{
    m_area->slotClear();
}

void KTracePad::slotCreateCurve()
{
    m_area->slotCreateCurve();
}

void KTracePad::slotMRight(int i)
{
    m_area->slotMRight(i);
}

// The area moves the selected band's edge and keeps it in its half: with the split line at 150, a
// right edge at 153 moved left by 5 stops at 150.
void KTracePad::slotMLeft(int i)
{
    m_area->slotMLeft(i);
}

void KTracePad::slotShowFillPointMarker(bool show)
{
    m_area->slotShowFillPointMarker(show);
}

void KTracePad::slotShowRawData(bool show)
{
    m_area->slotShowRawData(show);
}

void KTracePad::slotIndentSize(int size)
{
    m_area->slotIndentSize(size);
}

void KTracePad::slotRegionSize(int size)
{
    m_area->slotRegionSize(size);
}

void KTracePad::slotShowRegionLabel(int bands)
{
    m_regionLabel->setText(QStringLiteral("%1 regions").arg(bands));
}

QList<int> KTracePad::glueData() const
{
    QList<int> data;
    // Pointers to the area's own lists avoid copies and fix the order, left before right. With 14
    // points a side the result has 2 * 2 * 14 = 56 numbers.
    for (const QList<QPoint> *glue : {&m_area->glueLeft(), &m_area->glueRight()}) {
        for (const QPoint &point : *glue)
            data << point.x() << point.y();
    }
    return data;
}

void KTracePad::slotWritePLC()
{
    // Asked before anything else, so an operator without access sees no data warning either.
    if (!askSecurityPass())
        return;
    if (m_area->curveState() == 0) {
        MessageBoxHook::warning(this, tr("Data Error"), tr("Panen Data Error"));
        return;
    }
    TagSystem *tags = tagSystem();
    // Looked up by name on each write instead of taken from m_tagId, so an id set through setTagID
    // doesn't redirect the glue points. A null tag system also ends up as -1, which makes the
    // return below cover both cases.
    const int tagId = tags ? tags->getIdByTagName(deviceTagName()) : -1;
    if (tagId == -1)
        return;
    const QList<int> data = glueData();
    // A curve can have no glue points, for example with an indent of 0.
    if (data.isEmpty())
        return;
    const int linkId = tags->getCommunicatorID(tagId);
    // Commands for exactly the glue data, so every command gets a whole
    // buffer.
    const QList<CommunicatorCommand> commands = tags->getContinuousCommand(tagId, data.size());
    // Counts the values already packed, across all commands. If 56 values were split into commands
    // of 50 and 6, it would go from 0 to 50 to 56.
    int next = 0;
    for (const CommunicatorCommand &command : commands) {
        // Stops before a command that wants more values than are left; without this, data.at would
        // run past the end.
        if (command.length <= 0 || next + command.length > data.size())
            break;
        QByteArray buffer;
        for (int i = 0; i < command.length; ++i) {
            // Each value is cut to 16 bits and sent low byte first: 300 is 0x012c and goes out as
            // 2c 01.
            const quint16 word = quint16(data.at(next++));
            buffer.append(char(word & 0xff)).append(char(word >> 8));
        }
        emit KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(&command, buffer, linkId));
    }
}

bool KTracePad::chooseRecipe(RecipeChoice &choice)
{
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    m_recipes = services ? services->recipeServiceInterfaceForWidget() : nullptr;
    if (!m_recipes)
        return false;
    const QList<int> groups = m_recipes->getRecipeGroupIDList();
    QList<int> suitable;
    for (const int group : groups) {
        // A group fits only if its field count equals totalRegion exactly; one field more or less
        // rules it out.
        if (m_recipes->getRecipeFieldDataMapDataCache(group).size() == m_area->totalRegion())
            suitable << group;
    }
    if (suitable.isEmpty()) {
        MessageBoxHook::warning(this, tr("Recipe Error"), tr("No suitable data"));
        return false;
    }
    LoadDataDialog dialog(suitable,
                          m_recipes->getRecipeGroupDisplayNameMapDataCache(
                              AbstractI18NEngine::findCurrentLocaleIndex(this)),
                          m_recipes, this);
    dialog.init();
    // The position is negative when the chosen group has no recipes, so OK on an empty list counts
    // as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.recipePosition() < 0)
        return false;
    // The dialog knows only the suitable groups and returns an id, while the recipe service counts
    // positions in the full list. With groups 3, 5 and 6 of which only 5 fits, the dialog's first
    // entry is id 5 and its position here is 1.
    choice.groupPosition = groups.indexOf(dialog.groupId());
    choice.recipePosition = dialog.recipePosition();
    return choice.groupPosition >= 0;
}

void KTracePad::slotLoadData()
{
    if (!askSecurityPass())
        return;
    RecipeChoice choice;
    if (!chooseRecipe(choice))
        return;
    const int bands = m_area->bandCount();
    TagSystem *tags = tagSystem();
    const int tagId = tags ? tags->getIdByTagName(deviceTagName()) : -1;
    const int dataSize = tags && tagId != -1 ? tags->getDataSizeByID(tagId) : 0;
    QList<QByteArray> texts;
    m_recipes->getRecipeValue(choice.groupPosition, choice.recipePosition, 0, texts, dataSize, 2 * bands, 1);
    // The loop below reads texts up to index 2 * bands - 1, so a shorter answer must leave the
    // present curve alone.
    if (texts.size() < 2 * bands) {
        qWarning() << "KTracePad: the recipe holds" << texts.size() << "of" << 2 * bands << "edge values";
        return;
    }
    const int splitX = m_area->splitX();
    QList<int> left;
    QList<int> right;
    for (int i = 0; i < bands; ++i) {
        left << qBound(0, texts.at(i).toInt(), splitX);
        right << qBound(splitX, texts.at(bands + i).toInt(), m_area->width() - 1);
    }
    m_area->setCurve(left, right);
}

void KTracePad::slotSaveData()
{
    // The curve is tested first, so without one the operator isn't asked for access.
    if (m_area->curveState() == 0 || !askSecurityPass())
        return;
    RecipeChoice choice;
    if (!chooseRecipe(choice))
        return;
    QList<QByteArray> texts;
    // All left edges and then all right ones, the order slotLoadData splits at index bands.
    for (const QList<int> *edge : {&m_area->valuesLeft(), &m_area->valuesRight()}) {
        for (const int value : *edge)
            texts << QByteArray::number(qint16(value));
    }
    m_recipes->setRecipeValue(choice.groupPosition, choice.recipePosition, 0, texts, texts.size());
}

void KTracePad::compileDataExport(KDataStream &stream)
{
    armKTracePadData record;
    record.showFillPointMarker = m_area->showFillPointMarker();
    record.showRawData = m_area->showRawData();
    record.indentSize = m_area->indentSize();
    record.regionSize = m_area->regionSize();
    // getTagID instead of m_tagId, so a tag that can be found by name is written with its id.
    record.tagId = getTagID();
    KControlBaseObject::compileDataExport(KCompiledData::getInstance(), &record.common);
    const QByteArray bytes = recordBytes(record);
    // The record goes out as raw bytes without a length, so the member order and padding of
    // armKTracePadData are the stored format.
    stream.stream()->writeRawData(bytes.constData(), bytes.size());
}

void KTracePad::initWidget(KDataStream &stream)
{
    QByteArray bytes(int(sizeof(armKTracePadData)), '\0');
    // readRawData returns -1 on failure; qMax turns that into an empty buffer, and a short read
    // shrinks the buffer to what arrived.
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    const armKTracePadData record = recordFromBytes<armKTracePadData>(bytes);
    // A copy, because the record is const and the base class takes a pointer to a writable one.
    armKControlBaseObject common = record.common;
    KControlBaseObject::initWidget(KCompiledData::getInstance(), &common);
    m_tagId = record.tagId;
    // The area clips the sizes itself: a stored indent of 1 << 30 comes out as 30 and a region
    // size of -4 as 3.
    m_area->restoreSettings(record.showFillPointMarker, record.showRawData, record.indentSize, record.regionSize);
}

void KTracePad::widgetStreamExport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamExport(stream);
    // Written in the order widgetStreamImport reads; the two must change together. The tag id goes
    // out unresolved, so a -1 stays -1 and is looked up by name after the import.
    stream << m_area->showFillPointMarker() << m_area->showRawData() << m_area->indentSize() << m_area->regionSize()
           << m_tagId;
}

void KTracePad::widgetStreamImport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamImport(stream);
    bool showFill = false;
    bool showRaw = false;
    int indent = m_area->indentSize();
    int region = m_area->regionSize();
    stream >> showFill >> showRaw >> indent >> region >> m_tagId;
    m_area->restoreSettings(showFill, showRaw, indent, region);
}
