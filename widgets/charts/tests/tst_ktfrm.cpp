// The phasor diagram: its ten tag slots, the updates the links deliver, its
// compiled record and compile check, and what it paints.

#include "controllertesting.h"
#include "imagetesting.h"
#include "kcompileddata.h"
#include "ktfrm.h"
#include "phasortesting.h"
#include "streamtesting.h"

#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A diagram on the project's tags 1 to 10, slot by slot.
void bindAllSlots(KTfrm &diagram)
{
    // The head of the list belongs to no slot. The ten ids after it go to slots 0 to 9, so slot n
    // gets tag n + 1: Va gets 2 and angle C gets 10.
    QList<int> ids{-1};
    for (int id = 1; id <= 10; ++id)
        ids << id;
    // The ids must be stored before the setters below run. Passing -1 to a setter keeps the stored
    // id, as the compile check test shows: after this helper it finds every slot bound.
    diagram.setTags(ids);
    diagram.setTag(-1);  // rebuilds each slot's command from its id
    diagram.setVaTag(-1);
    diagram.setIaTag(-1);
    diagram.setAngleATag(-1);
    diagram.setVbTag(-1);
    diagram.setIbTag(-1);
    diagram.setAngleBTag(-1);
    diagram.setVcTag(-1);
    diagram.setIcTag(-1);
    diagram.setAngleCTag(-1);
}

// The two bytes a device sends for a signed word, low byte first. 231 becomes E7 00 and -15
// becomes F1 FF, so a reader that drops the sign would show 65521.
QByteArray int16Bytes(qint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The compiled form of `source` bound to tags 11 to 20, slot by slot.
QByteArray compiledOnSlots11To20(KTfrm &source)
{
    // The compile instance is a static pointer to this local object. It has to be set before
    // compileDataExport runs and cleared before the function returns, or it would point at a
    // destroyed object.
    KCompiledData compiler(KCompiledData::CompileStorage);
    KCompiledData::setCompileInstance(&compiler);
    // With -1 at the head, slot n takes id 11 + n, which differs from both the slot number and the
    // unbound value -1.
    QList<int> ids{-1, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    source.setTags(ids);
    const QByteArray written = StreamTesting::writtenBy([&](KDataStream &out) { source.compileDataExport(out); });
    KCompiledData::setCompileInstance(nullptr);
    return written;
}

} // namespace

TEST(Phasor, UpdatesReachTheirSlotsAndTheLabelTagSwitchesLabels)
{
    // The project comes before the diagram because the slots' commands are built from its tags.
    // Declared first, it is also destroyed last.
    ControllerProject project(phasorProject(1), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    KTfrm diagram;
    bindAllSlots(diagram);

    // Slot order: label, Va, Ia, angle A, Vb, Ib, angle B, Vc, Ic, angle C.
    const struct { int slot; qint16 value; int (KTfrm::*read)() const; } cases[] = {
        {KTfrm::VaSlot, 231, &KTfrm::getVoltageA},  {KTfrm::IaSlot, 12, &KTfrm::getIA},
        {KTfrm::AngleASlot, -15, &KTfrm::getAngleA}, {KTfrm::VbSlot, 229, &KTfrm::getVoltageB},
        {KTfrm::IbSlot, 14, &KTfrm::getIB},          {KTfrm::AngleBSlot, 20, &KTfrm::getAngleB},
        {KTfrm::VcSlot, 233, &KTfrm::getVoltageC},  {KTfrm::IcSlot, 9, &KTfrm::getIC},
        {KTfrm::AngleCSlot, -40, &KTfrm::getAngleC},
    };
    // The nine values all differ, so a value that lands in the wrong slot fails the comparison.
    // The two negative angles check that the sign survives.
    for (const auto &c : cases) {
        diagram.update(nullptr, diagram.commandAt(c.slot)->stringKey(), int16Bytes(c.value));
        EXPECT_EQ((diagram.*c.read)(), c.value) << "slot " << c.slot;
    }

    const QString labelKey = diagram.commandAt(KTfrm::LabelSlot)->stringKey();
    // 3 is binary 11 and 2 is binary 10. A test for any nonzero value would leave the labels on at
    // 2.
    diagram.update(nullptr, labelKey, int16Bytes(3));
    EXPECT_TRUE(diagram.isDisplayLabel());
    diagram.update(nullptr, labelKey, int16Bytes(2));
    EXPECT_FALSE(diagram.isDisplayLabel()) << "only bit 0 counts";
    // The switch is off at this point, so the change to on can only come from the bit update.
    diagram.bitupdate(nullptr, labelKey, true);
    EXPECT_TRUE(diagram.isDisplayLabel());

    diagram.update(nullptr, QStringLiteral("no such key"), int16Bytes(1));
    EXPECT_EQ(diagram.getVoltageA(), 231) << "an unknown key changes nothing";
}

TEST(Phasor, SlotsSharingARegisterAllTakeItsValue)
{
    ControllerProject project(phasorProject(1), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    KTfrm diagram;
    // Both slots hold the same tag and so the same key. The update is sent once, with Va's key,
    // and must go on past the first slot that matches.
    diagram.setVaTag(2);
    diagram.setVbTag(2);
    diagram.update(nullptr, diagram.commandAt(KTfrm::VaSlot)->stringKey(), int16Bytes(215));
    EXPECT_EQ(diagram.getVoltageA(), 215);
    EXPECT_EQ(diagram.getVoltageB(), 215);
}

TEST(Phasor, LinksAskForTheBoundSlotsOnly)
{
    ControllerProject project(phasorProject(1), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    KTfrm diagram;
    EXPECT_FALSE(diagram.hadLinkData(2));
    // An unbound slot still holds its place in the list, as -1.
    EXPECT_EQ(diagram.MultiConnectInterfaceTags(), QVector<int>(10, -1).toList());

    diagram.setIaTag(3);
    diagram.setAngleCTag(10);
    // The argument selects a kind of link data. Kind 2 is there once a slot is bound, while kind 7
    // stays absent whatever the slots hold.
    EXPECT_TRUE(diagram.hadLinkData(2));
    EXPECT_FALSE(diagram.hadLinkData(7));
    // Keys and ids come back in slot order with the unbound slots left out: Ia is slot 2 and angle
    // C is slot 9.
    EXPECT_EQ(diagram.keys(2), QStringList({tagCommand(3).stringKey(), tagCommand(10).stringKey()}));
    EXPECT_EQ(diagram.getUsedTagId(2), QList<int>({3, 10}));
    // This counts slots and not bindings: it is 10 although two are bound. Valid indexes are
    // therefore 0 to 9, and those on either side give null.
    EXPECT_EQ(diagram.numberOfCommunicateCommand(), 10);
    EXPECT_EQ(diagram.commandAt(10), nullptr);
    EXPECT_EQ(diagram.commandAt(-1), nullptr);
    EXPECT_EQ(diagram.commandAt(KTfrm::IaSlot)->stringKey(), tagCommand(3).stringKey());
}

TEST(Phasor, TagListsTakeElevenIdsOnly)
{
    KTfrm diagram;
    QList<int> ids{5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QList<int> tooShort = ids.mid(0, 10);
    QList<int> tooLong = ids + QList<int>{11};
    // Ten and twelve ids are both refused whole. Nothing is cut or padded, so all eleven entries
    // keep their initial -1.
    diagram.setTags(tooShort);
    diagram.setTags(tooLong);
    EXPECT_EQ(diagram.getTags(), QList<int>({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    diagram.setTags(ids);
    EXPECT_EQ(diagram.getTags(), ids);
    // Kind 3 answers with the single id 5, where kind 2 in the link test lists the bound slots.
    EXPECT_EQ(diagram.getUsedTagId(3), QList<int>({5}));
    EXPECT_TRUE(diagram.getUsedTagId(1).isEmpty());
}

TEST(Phasor, CompileCheckNamesEverySlotThatIsUnbound)
{
    ControllerProject project(phasorProject(1), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    KTfrm diagram;
    diagram.setObjectName(QStringLiteral("phasor1"));
    QStringList errors, warnings;
    EXPECT_FALSE(diagram.runCompile(errors, warnings));
    // One message for each slot, in slot order. Index 3 is angle A, after the label, Va and Ia.
    ASSERT_EQ(errors.size(), 10);
    EXPECT_EQ(errors.first(), QStringLiteral("Control phasor1 has invalid Tag ID (-1)!"));
    EXPECT_EQ(errors.at(3), QStringLiteral("Control phasor1 has invalid AngleA Tag ID (-1)!"));
    EXPECT_TRUE(warnings.isEmpty());

    bindAllSlots(diagram);
    // 99 is not the unbound value, yet it is refused, because the check looks the id up in the
    // project. The other nine slots must stay silent.
    diagram.setIcTag(99);  // no such tag
    errors.clear();
    EXPECT_FALSE(diagram.runCompile(errors, warnings));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Control phasor1 has invalid Ic Tag ID (99)!")});
    // 9 is the tag that bindAllSlots gave this slot, so the diagram is fully bound again.
    diagram.setIcTag(9);
    errors.clear();
    EXPECT_TRUE(diagram.runCompile(errors, warnings));
    EXPECT_TRUE(errors.isEmpty());
}

TEST(Phasor, RecordIsTheTagIdsFullScalesAndPictureThenTheCommonPart)
{
    KTfrm source;
    source.setVMax(400);
    // A negative full scale is written and restored as it stands, without being clamped.
    source.setIMax(-7);
    source.setVoltageA(1);  // values travel in no record
    const QByteArray written = compiledOnSlots11To20(source);

    const QByteArray record = written.mid(StreamTesting::versionHead().size());
    // The ten ids fill bytes 0 to 39, the voltage full scale is at 40, the current full scale at
    // 44 and the picture's number at 48. The common part ends the record.
    ASSERT_EQ(record.size(), 156);
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(qFromLittleEndian<qint32>(record.constData() + 4 * slot), 11 + slot) << slot;
    EXPECT_EQ(qFromLittleEndian<qint32>(record.constData() + 40), 400);
    EXPECT_EQ(qFromLittleEndian<qint32>(record.constData() + 44), -7);
    EXPECT_EQ(qFromLittleEndian<qint32>(record.constData() + 48), -1) << "no picture";

    // Restoring takes the whole stream with its version head. Only the offset checks above need
    // the head removed.
    KDataStream in(written);
    KTfrm restored;
    restored.initWidget(in);
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(restored.slotTag(slot), 11 + slot);
    EXPECT_EQ(restored.getVMax(), 400);
    EXPECT_EQ(restored.getIMax(), -7);
    EXPECT_EQ(restored.getVoltageA(), 200) << "a restored diagram shows the defaults until values come";
    EXPECT_FALSE(restored.isDisplayLabel());
}

TEST(Phasor, ARecordCutShortRestoresNothingOfIt)
{
    KTfrm source;
    const QByteArray written = compiledOnSlots11To20(source);

    // Cutting 60 of the 156 bytes leaves 96, so the ids and full scales are still there in full.
    // They must not be applied even so, because the record as a whole is incomplete.
    KDataStream in(written.left(written.size() - 60));
    KTfrm restored;
    restored.initWidget(in);
    EXPECT_EQ(restored.slotTag(KTfrm::VaSlot), -1);
    EXPECT_EQ(restored.getVMax(), 250);
}

TEST(Phasor, PaintsTheDialAndThePhasorsWhereTheyPoint)
{
    KTfrm diagram;
    diagram.resize(200, 200);
    diagram.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    // Lengths are value / full scale * R. The default Va of 200 against 250 gives 0.8 * 76 = 60.8.
    // Image rows grow downwards, so a phasor pointing up has its y offset subtracted.
    const QImage image = renderedOver(diagram, Qt::black);
    // R is 76 about (100, 100). Va points right, 60.8 long: red on its shaft.
    EXPECT_EQ(image.pixelColor(130, 100), QColor(Qt::red));
    // Vc points at 120 degrees, 76 long: blue at 50 along it.
    EXPECT_EQ(image.pixelColor(100 - 25, 100 - 43), QColor(Qt::blue));
    // Ib points straight down (240 + 30), 38 long: yellow at 20 along it.
    EXPECT_EQ(image.pixelColor(100, 120), QColor(Qt::yellow));
    // The outer circle is white, straight up at R, over the orange fill.
    const QColor fill = image.pixelColor(100, 100 - 60);
    // White has far more blue than orange. Asking for a rise of 60, and not for pure white, leaves
    // room for a softened line edge.
    EXPECT_GT(image.pixelColor(100, 100 - 76).blue(), fill.blue() + 60);

    // Labels show past each tip only with the label switch on; Va's lies
    // right of its tip, in red.
    diagram.setDisplayLabel(true);
    const QImage labelled = renderedOver(diagram, Qt::black);
    // The box starts 8 pixels past Va's tip, whose 60.8 is rounded to 61, and is centred on the
    // phasor's row. QRect's right and bottom are inclusive, hence the <= in the loops.
    const QRect vaLabel(100 + 61 + 8, 92, 20, 16);
    int changed = 0;
    for (int y = vaLabel.top(); y <= vaLabel.bottom(); ++y) {
        for (int x = vaLabel.left(); x <= vaLabel.right(); ++x) {
            const QColor before = image.pixelColor(x, y);
            const QColor after = labelled.pixelColor(x, y);
            if (before == after)
                continue;
            ++changed;
            // Red over the fill: never greener or bluer than before.
            EXPECT_LE(after.green(), before.green()) << x << "," << y;
            EXPECT_LE(after.blue(), before.blue()) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 10) << "the label \"Va\" is drawn";
}

TEST(Phasor, AZeroFullScaleDrawsNoVoltagePhasors)
{
    KTfrm diagram;
    diagram.resize(200, 200);
    // Lengths are divided by the full scale, so zero has no usable length. The currents have a
    // full scale of their own and are still drawn.
    diagram.setVMax(0);
    const QImage image = renderedOver(diagram, Qt::black);
    // The same point lies on Va's shaft in the painting test, where the full scale is 250.
    EXPECT_NE(image.pixelColor(130, 100), QColor(Qt::red)) << "no Va";
    EXPECT_EQ(image.pixelColor(100, 120), QColor(Qt::yellow)) << "Ib still drawn";
}
