#include "kcontrolbaseobject.h"

#include "imagecollection.h"
#include "kcolormanagement.h"
#include "kcompileddata.h"
#include "kstandardcolortheme.h"
#include "khost.h"
#include "streamtesting.h"
#include "themetesting.h"
#include "testhost.h"

#include <QFrame>

#include <gtest/gtest.h>

using namespace StreamTesting;
using ThemeTesting::themeBrush;
using ThemeTesting::themePen;

namespace {

// A widget with every theme value set apart from the defaults.
void dress(KControlBaseObject &w)
{
    w.setGeometry(10, 20, 100, 40);
    w.setObjectName(QStringLiteral("w"));
    w.setLinePen(themePen(Qt::red, 1));
    w.setLinePenBlink(themePen(Qt::green, 2));
    w.setFontPen(themePen(Qt::blue, 1));
    w.setFontPenBlink(themePen(Qt::yellow, 1));
    w.setFillBrush(themeBrush(Qt::cyan));
    w.setFillBrushBlink(themeBrush(Qt::magenta));
    w.setFillBlinkTime(500);
    w.setFontBlinkTime(0);
    w.setLineBlinkTime(300);
    KStyleOptionFrameV3 frame;
    frame.state = QStyle::State_Raised;
    frame.frameShape = QFrame::Box;
    frame.description = QStringLiteral("ellipse");
    w.setFrameStyleOption(frame);
    w.setPrimitive(true);
    w.setActivationTag(7);
    w.setActivationTagStatus(1);
    w.setSecurityDisplayMode(KControl::Dismiss);
    w._writeAccessGroupProperty(QStringLiteral("op/admin"));
}

void expectSameTheme(KControlBaseObject &a, KControlBaseObject &b)
{
    EXPECT_EQ(a.getControlName(), b.getControlName());
    EXPECT_EQ(a.linePen(), b.linePen());
    EXPECT_EQ(a.linePenBlink(), b.linePenBlink());
    EXPECT_EQ(a.fontPen(), b.fontPen());
    EXPECT_EQ(a.fontPenBlink(), b.fontPenBlink());
    EXPECT_EQ(a.fillBrush(), b.fillBrush());
    EXPECT_EQ(a.fillBrushBlink(), b.fillBrushBlink());
    EXPECT_EQ(a.fillBlinkTime(), b.fillBlinkTime());
    EXPECT_EQ(a.lineBlinkTime(), b.lineBlinkTime());
    EXPECT_EQ(a.fontBlinkTime(), b.fontBlinkTime());
    EXPECT_EQ(a.hasPrimitiveStyle(), b.hasPrimitiveStyle());
    EXPECT_EQ(a.frameStyleOption().description, b.frameStyleOption().description);
    EXPECT_EQ(a.frameStyleOption().frameShape, b.frameStyleOption().frameShape);
}

class ControlBaseTest : public ::testing::Test
{
protected:
    void SetUp() override { ImageCollection::drop(); }
    void TearDown() override { ImageCollection::drop(); }
};

} // namespace

TEST_F(ControlBaseTest, NewControlsGetConsecutiveNames)
{
    KControlBaseObject first;
    KControlBaseObject second;
    const QString a = first.getControlName();
    ASSERT_TRUE(a.startsWith(QLatin1String("Ctl")));
    EXPECT_GE(a.size(), 7);
    EXPECT_EQ(second.getControlName(), QStringLiteral("Ctl%1").arg(a.mid(3).toInt() + 1, 4, 10, QLatin1Char('0')));
    EXPECT_TRUE(first.objectName().isEmpty());
}

TEST_F(ControlBaseTest, AnswersAsAControlToAnyQObject)
{
    KControlBaseObject control;
    QObject *object = &control;
    EXPECT_EQ(qobject_cast<KControlInterface *>(object), static_cast<KControlInterface *>(&control));
    EXPECT_NE(object->qt_metacast("zqeditor.kcontrol.KControlInterface"), nullptr);
    EXPECT_NE(object->qt_metacast("KActionSignalEmitter"), nullptr);
    EXPECT_NE(object->qt_metacast("KKeyNavigationInterface"), nullptr);
    EXPECT_EQ(control.minimumSizeHint(), QSize(81, 29));
    QObject plain;
    EXPECT_EQ(qobject_cast<KControlInterface *>(&plain), nullptr);
}

TEST_F(ControlBaseTest, AccessGroupTextTable)
{
    struct Case
    {
        const char *text;
        QStringList groups;
        const char *readBack;
    };
    const Case cases[] = {
        {"  op/admin  ", {"op", "admin"}, "op/admin"},
        {"", {}, ""},
        {"   ", {}, ""},
        {"/", {"", ""}, "/"},
        {"a//b", {"a", "", "b"}, "a//b"},
        {"Op", {"Op"}, "Op"},
    };
    KControlBaseObject control;
    for (const Case &c : cases) {
        control.setProperty("AccessGroup", QString::fromUtf8(c.text));
        EXPECT_EQ(QStringList(control.getSecurityAccessGroup()), c.groups) << c.text;
        EXPECT_EQ(control.property("AccessGroup").toString(), QString::fromUtf8(c.readBack)) << c.text;
    }
}

TEST_F(ControlBaseTest, PropertiesByNameAndTags)
{
    KControlBaseObject control;
    EXPECT_EQ(control.property("activationTag").toInt(), -1);
    control.setProperty("activationTag", 7);
    control.setProperty("activationTagStatus", 2);
    control.setProperty("securityMode", QVariant::fromValue(KControl::Symbol));
    control.setProperty("keyBind", QStringLiteral("F1"));
    EXPECT_EQ(control.getActivationTag(), 7);
    EXPECT_EQ(control.getActivationTagStatus(), 2);
    EXPECT_EQ(control.getSecurityDisplayMode(), KControl::Symbol);
    EXPECT_EQ(control.getKeyBind(), QStringLiteral("F1"));

    for (QList<int> ignored : {QList<int>{7, 8}, QList<int>{}}) {
        control.setTags(ignored);
        EXPECT_EQ(control.getTags(), QList<int>{7});
    }
    QList<int> one{9};
    control.setTags(one);
    EXPECT_EQ(control.getActivationTag(), 9);
}

TEST_F(ControlBaseTest, ProjectKeyIsCachedOnceTheHostSetsIt)
{
    TestHost host;
    KControlBaseObject control;
    EXPECT_TRUE(control.getProject_ptr().isEmpty());
    KHost::setCurrentProject(QStringLiteral("94830"));
    EXPECT_EQ(control.getProject_ptr(), QStringLiteral("94830"));
    KHost::setCurrentProject(QStringLiteral("other"));
    EXPECT_EQ(control.getProject_ptr(), QStringLiteral("94830"));
}

TEST_F(ControlBaseTest, SecurityIsDeniedUnlessAReceiverGrantsIt)
{
    KControlBaseObject control;
    EXPECT_FALSE(control.askSecurityPass()) << "nobody connected: no";
    EXPECT_FALSE(control.askSecurityDirectPass());

    TestActionReceiver receiver;
    control.connectkActions(&receiver, KActionReceiverInterface::actionSlot());
    EXPECT_FALSE(control.askSecurityPass());
    receiver.setGranted(true);
    EXPECT_TRUE(control.askSecurityPass());
    EXPECT_TRUE(control.askSecurityDirectPass());
    EXPECT_EQ(receiver.securityQueries(), 2);
    EXPECT_EQ(receiver.directSecurityQueries(), 1);

    QObject::disconnect(&control, nullptr, &receiver, nullptr);
    EXPECT_FALSE(control.askSecurityPass()) << "an earlier yes is not kept";
}

TEST_F(ControlBaseTest, ActionsReachTheReceiversSlot)
{
    KControlBaseObject control;
    TestActionReceiver receiver;
    control.connectkActions(&receiver, KActionReceiverInterface::actionSlot());
    KACTION_PACKDATA action;
    action[QStringLiteral("write")][QStringLiteral("tag")] = 12;
    emit control.KActionSignal(action);
    ASSERT_EQ(receiver.actions().size(), 1);
    EXPECT_EQ(receiver.actions().first(), action);
}

TEST_F(ControlBaseTest, SettingsTextCarriesTheThemeToAnotherWidget)
{
    KControlBaseObject source;
    dress(source);
    const QString text = source.property("__zqeditor_p_widget_stream").toString();
    EXPECT_TRUE(text.startsWith(QString::fromLatin1(versionHead().toBase64().left(4))));
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1()).left(4), hex("0000005f"));

    QByteArray expected;
    {
        KDataStream s(&expected, KDataStream::Write);
        s << source.getControlName() << source.linePen() << source.fontPen() << source.fillBrush()
          << source.linePenBlink() << source.fontPenBlink() << source.fillBrushBlink() << 300 << 0 << 500
          << true << true << true << true << true << source.frameStyleOption();
    }
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1()).toHex(), expected.toHex());

    KControlBaseObject target;
    target.setProperty("__zqeditor_p_widget_stream", text);
    expectSameTheme(source, target);
    EXPECT_TRUE(target.fillTimerRunning());
    EXPECT_TRUE(target.lineTimerRunning());
    EXPECT_FALSE(target.fontTimerRunning());
}

TEST_F(ControlBaseTest, DamagedSettingsTextsGiveDefaultsWithoutACrash)
{
    for (const char *text : {"", "!!!not base64", "AAAAXw==", "AAAAXwAAAP////8=", "////////////"}) {
        KControlBaseObject control;
        control.setProperty("__zqeditor_p_widget_stream", QString::fromLatin1(text));
        EXPECT_FALSE(control.fillTimerRunning()) << text;
        EXPECT_EQ(control.fillBrush(), KBrush()) << text;
    }
}

TEST_F(ControlBaseTest, StreamedCompiledFormRoundTrips)
{
    KControlBaseObject source;
    dress(source);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        source.compileDataExport(out);
    }
    KControlBaseObject target;
    KDataStream in(bytes);
    static_cast<KControlInterface &>(target).initWidget(in);
    expectSameTheme(source, target);
    EXPECT_EQ(target.geometry(), QRect(10, 20, 100, 40));
    EXPECT_EQ(target.objectName(), QStringLiteral("w"));
    EXPECT_EQ(target.getActivationTag(), 7);
    EXPECT_EQ(target.getSecurityDisplayMode(), KControl::Dismiss);
    EXPECT_EQ(target._readAccessGroupProperty(), QStringLiteral("op/admin"));
    EXPECT_FALSE(target.fillTimerRunning()) << "loading the compiled form starts no timer";
}

TEST_F(ControlBaseTest, CompiledRecordGoldenBytesAndPanelLoad)
{
    KControlBaseObject source;
    dress(source);
    KCompiledData compiler(KCompiledData::CompileStorage);
    armKControlBaseObject record;
    source.compileDataExport(&compiler, &record);
    // Texts: object name 0, control name 1, groups 2, frame description 3.
    const QByteArray expected = littleEndianInts({10, 20, 100, 40, 0, 0, 1, 7, 1, 2, 2, 0, 1, 0, 1, 2, 3, 500, 0, 300})
        + littleEndianInts({3, 0, 1, 1}) + QByteArray::fromHex("0101010101000000");
    EXPECT_EQ(recordBytes(record).toHex(), expected.toHex());

    QByteArray pool;
    {
        KDataStream out(&pool, KDataStream::Write);
        compiler.streamExport(out);
    }
    KCompiledData panel(KCompiledData::RuntimeStorage);
    KDataStream in(pool);
    panel.streamImport(in);

    KControlBaseObject target;
    armKControlBaseObject loaded = recordFromBytes<armKControlBaseObject>(recordBytes(record));
    target.initWidget(&panel, &loaded);
    expectSameTheme(source, target);
    EXPECT_EQ(target.geometry(), QRect(10, 20, 100, 40));
    EXPECT_EQ(target.objectName(), QStringLiteral("w"));
    EXPECT_EQ(target.getActivationTagStatus(), 1);
    EXPECT_EQ(target._readAccessGroupProperty(), QStringLiteral("op/admin"));
}

TEST_F(ControlBaseTest, CompiledFillBrushesAreImagesOfTheWidgetInItsTheme)
{
    KColorManagement *themes = KColorManagement::getGlobalManagement();
    KControlBaseObject source;
    source.resize(30, 12);
    KBrush texture;
    texture.setTextureIndex(0);
    source.setFillBrush(texture);
    source.setFillBrushBlink(themeBrush(Qt::red));
    KCompiledData compiler(KCompiledData::CompileStorage);
    armKControlBaseObject record;
    source.compileDataExport(&compiler, &record);

    const KBrush fill = compiler.getKBrush(record.fillBrush);
    ASSERT_EQ(fill.type(), KBrush::TextureImageType);
    EXPECT_EQ(fill.textureImage(), themes->getDefaultColorTheme()->getTextureIndex(0).toImage())
        << "the texture of the widget's theme";
    EXPECT_EQ(compiler.getKBrush(record.fillBrushBlink), themeBrush(Qt::red));
}

TEST_F(ControlBaseTest, DamagedRecordsLoadDefaultsWithoutACrash)
{
    KCompiledData panel(KCompiledData::RuntimeStorage);
    for (char fill : {char(0x7f), char(0x80), char(0xff)}) {
        armKControlBaseObject record = recordFromBytes<armKControlBaseObject>(QByteArray(104, fill));
        KControlBaseObject control;
        control.initWidget(&panel, &record);
        EXPECT_TRUE(control.objectName().isEmpty());
        EXPECT_EQ(control.fillBrush(), KBrush());
        EXPECT_EQ(control.linePen(), KPen());
        EXPECT_TRUE(control.getSecurityAccessGroup().isEmpty());
    }
    armKControlBaseObject shortRecord = recordFromBytes<armKControlBaseObject>(QByteArray(50, char(0x7f)));
    EXPECT_EQ(recordBytes(shortRecord), recordBytes(armKControlBaseObject()));
}
