#include "kcontrolmultistatebaseobject.h"

#include "armrecords.h"

#include "imagecollection.h"
#include "kcompileddata.h"
#include "streamtesting.h"
#include "themetesting.h"
#include "testhost.h"

#include <gtest/gtest.h>

using namespace StreamTesting;
using ThemeTesting::themeBrush;
using ThemeTesting::themePen;

namespace {

// A multi-state widget that matches none of its states.
class NullStateWidget : public KControlMultiStateBaseObject
{
public:
    using KControlMultiStateBaseObject::KControlMultiStateBaseObject;

protected:
    void paintEvent(QPaintEvent *event) override { paintNullState(event); }
};

class MultiStateTest : public ::testing::Test
{
protected:
    void SetUp() override { ImageCollection::drop(); }
    void TearDown() override { ImageCollection::drop(); }
};

} // namespace

TEST_F(MultiStateTest, DeniedUntilGrantedAndStateChangesReachTheReceiver)
{
    KControlMultiStateBaseObject control(nullptr, 3);
    EXPECT_FALSE(control.askSecurityPass());
    TestActionReceiver receiver;
    control.connectkActions(&receiver, KActionReceiverInterface::actionSlot());
    EXPECT_FALSE(control.askSecurityDirectPass());
    receiver.setGranted(true);
    EXPECT_TRUE(control.askSecurityPass());

    KACTION_PACKDATA action;
    action[QStringLiteral("state")][QStringLiteral("value")] = 2;
    emit control.statusChanged(action);
    emit control.statusChanged(2);
    emit control.KActionSignal(action);
    EXPECT_EQ(receiver.actions().size(), 2) << "the plain state number is not tied to the receiver";
}

TEST_F(MultiStateTest, SettingsTextCarriesTheStates)
{
    KControlMultiStateBaseObject source(nullptr, 4);
    source.stateData(2).fillBrush = themeBrush(Qt::red);
    source.stateData(0).fontBlinkTime = 250;
    source.setCurrentControlState(1);
    const QString text = source.property("__zqeditor_p_widget_stream").toString();

    QByteArray expected;
    {
        KDataStream s(&expected, KDataStream::Write);
        s << source.getControlName() << 1 << 4 << true << false << int(3) << source.themeStates().states.at(0)
          << source.themeStates().states.at(1) << source.themeStates().states.at(2);
    }
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1()).toHex(), expected.toHex());

    KControlMultiStateBaseObject target(nullptr, 1);
    target.setProperty("__zqeditor_p_widget_stream", text);
    EXPECT_EQ(target.getControlName(), source.getControlName());
    EXPECT_EQ(target.totalControlState(), 4);
    EXPECT_EQ(target.currentControlState(), 1);
    ASSERT_EQ(target.themeStates().states.size(), 3);
    EXPECT_EQ(target.themeStates().states.at(2).fillBrush, themeBrush(Qt::red));
    EXPECT_EQ(target.themeStates().states.at(0).fontBlinkTime, 250);
}

TEST_F(MultiStateTest, OlderListLayoutGivesOneRecordPerFillBrush)
{
    const int oldVersion = 6;
    const QByteArray body = writtenBy([](KDataStream &s) {
        s << QStringLiteral("Ctl0042") << 0 << 3
          << QList<KBrush>{themeBrush(Qt::red), themeBrush(Qt::green)} << QList<KBrush>{themeBrush(Qt::blue)}
          << QList<int>{100, 200} << QList<bool>{false, true}
          << QList<KPen>{} << QList<KPen>{} << QList<int>{} << QList<bool>{}
          << QList<KPen>{} << QList<KPen>{} << QList<int>{} << QList<bool>{}
          << true << false << QList<KStyleOptionFrameV3>{};
    }, oldVersion).mid(4);
    const QString text = QString::fromLatin1((versionHead(oldVersion) + body).toBase64());

    KControlMultiStateBaseObject control(nullptr, 1);
    control.setProperty("__zqeditor_p_widget_stream", text);
    EXPECT_EQ(control.getControlName(), QStringLiteral("Ctl0042"));
    EXPECT_EQ(control.totalControlState(), 3);
    const auto &states = control.themeStates().states;
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states.at(0).stateNumber, 0);
    EXPECT_EQ(states.at(1).fillBrush, themeBrush(Qt::green));
    EXPECT_EQ(states.at(0).fillBrushBlink, themeBrush(Qt::blue));
    EXPECT_EQ(states.at(1).fillBrushBlink, KBrush()) << "a shorter list leaves the default";
    EXPECT_EQ(states.at(1).fillBlinkTime, 200);
    // Loading switches away and back, so the current state starts blinking
    // on its normal values.
    EXPECT_TRUE(states.at(0).fillPhase);
    EXPECT_TRUE(control.fillTimerRunning());
}

TEST_F(MultiStateTest, CompiledRecordAndTheQuestionMarkWhenNoStateMatches)
{
    KControlMultiStateBaseObject source(nullptr, 2);
    source.setGeometry(5, 6, 64, 48);
    source.setObjectName(QStringLiteral("lamp"));
    source.setActivationTag(3);
    KCompiledData compiler(KCompiledData::CompileStorage);
    armKControlMultiStateBaseObject record;
    source.compileDataExport(&compiler, &record);
    QByteArray expected;
    for (int v : {5, 6, 64, 48, 0, 0, 1, 3, -1, 0, 2, 0})
        expected += QByteArray(reinterpret_cast<const char *>(&v), 4);
    EXPECT_EQ(recordBytes(record).toHex(), expected.toHex());

    NullStateWidget widget(nullptr, 2);
    widget.initWidget(&compiler, &record);
    EXPECT_EQ(widget.geometry(), QRect(5, 6, 64, 48));
    EXPECT_EQ(widget.nullStateImageId(), 0);
    const QImage shot = widget.grab().toImage();
    EXPECT_EQ(widget.nullStateImageId(), -1) << "the pool is asked once";
    const QColor inside = shot.pixelColor(8, 24);
    EXPECT_GT(inside.red(), 200);
    EXPECT_GT(inside.green(), 180);
    EXPECT_LT(inside.blue(), 60);
}

TEST_F(MultiStateTest, DamagedRecordsAndTextsLoadWithoutACrash)
{
    KCompiledData panel(KCompiledData::RuntimeStorage);
    armKControlMultiStateBaseObject record = recordFromBytes<armKControlMultiStateBaseObject>(QByteArray(48, char(0x80)));
    NullStateWidget widget;
    widget.initWidget(&panel, &record);
    widget.resize(20, 20);
    widget.grab();
    EXPECT_TRUE(widget.objectName().isEmpty());

    for (const char *text : {"", "%%%", "AAAAXw==", "AAAABgAAAAA="}) {
        KControlMultiStateBaseObject control(nullptr, 2);
        control.setProperty("__zqeditor_p_widget_stream", QString::fromLatin1(text));
        EXPECT_LE(control.themeStates().states.size(), 2) << text;
    }
}
