// What a damaged document says, the same way in every model: a value that
// is no number is said to be one whatever range it had to lie in, and a
// signed number is shown with its sign. And a pane code the program does
// not know is saved back as the pane that is active.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/ModelRegistry.h"
#include "framework/Dib.h"
#include "models/hh/HHData.h"
#include "models/network/NetworkData.h"
#include "models/patch/PatchData.h"
#include "platform/archive/Archive.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A document of `model` whose block is `data` as it stores itself.
template <class Data> Bytes DocumentOf(uint32_t model, Data& data, uint32_t pane = 2) {
    CArchive block(CArchive::store, {});
    data.Serialize(block);
    DocBytes d;
    d.model = model;
    d.pane = pane;
    d.modelBlock = block.Buffer();
    return d.Build();
}

class LoadMessagesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
    }
    // The message shown when `bytes` is opened as a document.
    QString MessageFor(const Bytes& bytes) {
        const std::string path = Path(QString("damaged-%1.vtx").arg(++m_files));
        WriteFile(path, bytes);
        dialogs.Clear();
        EXPECT_FALSE(App()->OpenDocumentFile(path));
        FlushDeferredDeletes();
        return dialogs.messages.size() == 1 ? dialogs.messages[0] : QString();
    }
    int m_files = 0;
};

TEST_F(LoadMessagesTest, ANumberThatIsNoneAndASignedNumberAreSaidSo) {
    DocBytes minusOne;
    minusOne.model = 0xFFFFFFFF;
    CHHData capacitance, temperature, duration;
    capacitance.m_dCapacitance = kNaN; // a value with a range
    temperature.m_dTemperature = kNaN; // a value with none
    duration.m_dDuration = kNaN;       // the sweep's own block
    CPatchData rate;
    *PatchSchemeValue(rate, 0) = -kNaN;
    Bytes position = OneAnnotation();
    position[19] = 0x00, position[20] = 0x00, position[21] = 0xC0, position[22] = 0x7F;
    DocBytes annotation;
    annotation.model = MODEL_GOLDMAN;
    annotation.annotations = position;
    BaseDataFor base(MODEL_GOLDMAN);
    CHHData infinite;
    infinite.m_dKOut = std::numeric_limits<double>::infinity();

    const struct {
        const char* name;
        Bytes bytes;
        const char* says;
    } cases[] = {
        {"model -1", minusOne.Build(), "the model number -1 is not one of 0 to 5"},
        {"ranged", DocumentOf(MODEL_HH, capacitance),
         "the Hodgkin-Huxley membrane capacitance is not a number"},
        {"unranged", DocumentOf(MODEL_HH, temperature),
         "the Hodgkin-Huxley temperature is not a number"},
        {"sweep", DocumentOf(MODEL_HH, duration), "the sweep duration is not a number"},
        {"patch rate", DocumentOf(MODEL_PATCH, rate), "is not a number"},
        {"infinite", DocumentOf(MODEL_HH, infinite),
         "the Hodgkin-Huxley external K concentration is not a number"},
        {"annotation", annotation.Build(), "an add-in position is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString m = MessageFor(c.bytes);
        EXPECT_TRUE(m.contains(c.says)) << m.toStdString();
        EXPECT_FALSE(m.contains("not between")) << m.toStdString();
        EXPECT_FALSE(m.contains("4294967295")) << m.toStdString();
    }
    // Out of its range but a number: the range is named.
    CHHData low;
    low.m_dCapacitance = 0.001;
    EXPECT_TRUE(
        MessageFor(DocumentOf(MODEL_HH, low))
            .contains("the Hodgkin-Huxley membrane capacitance is not between 0.01 and 100"));
}

TEST_F(LoadMessagesTest, AZeroedPictureSaysWhichPictureAndWhatIsWrong) {
    // A network background: its stored picture record, every byte zeroed.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    CNetworkData net;
    net.m_pBackground = CScopeData::NewPicture();
    ASSERT_NE(net.m_pBackground, nullptr);
    *net.m_pBackground = CDib(image, 24, FALSE);
    CArchive record(CArchive::store, {});
    net.m_pBackground->Serialize(record);
    Bytes doc = DocumentOf(MODEL_NETWORK, net);
    const auto at =
        std::search(doc.begin(), doc.end(), record.Buffer().begin(), record.Buffer().end());
    ASSERT_NE(at, doc.end());
    std::fill_n(at, record.Buffer().size(), uint8_t(0));
    const QString m = MessageFor(doc);
    EXPECT_TRUE(m.contains("the network's background picture does not begin with its marker"))
        << m.toStdString();
    EXPECT_FALSE(m.contains("DIB")) << m.toStdString();
    // Its bitmap damaged instead: the picture is named and what is wrong with it.
    std::copy(record.Buffer().begin(), record.Buffer().end(), at);
    *(at + 6) = 'X';
    EXPECT_TRUE(MessageFor(doc).contains(
        "the network's background picture is no bitmap that can be read: "))
        << MessageFor(doc).toStdString();
}

TEST_F(LoadMessagesTest, AnUnknownPaneCodeIsSavedBackAsThePaneThatIsActive) {
    for (uint32_t pane : {0xFFFFFFFFu, 5u, 0x80000000u, 4u}) { // 4: no synapse pane here
        SCOPED_TRACE(pane);
        CHHData hh;
        const std::string path = Path(QString("pane-%1.vtx").arg(pane));
        WriteFile(path, DocumentOf(MODEL_HH, hh, pane));
        ToolBarButton(ID_VIEW_SETUP);
        ASSERT_EQ(Main()->ActiveFrame(), Doc()->SetupFrame());
        ASSERT_TRUE(App()->OpenDocumentFile(path));
        EXPECT_EQ(Main()->ActiveFrame(), Doc()->SetupFrame());

        const std::string saved = Path(QString("saved-%1.vtx").arg(pane));
        SaveAs(saved);
        const Bytes b = ReadFile(saved);
        ASSERT_GT(b.size(), 27u);
        const uint32_t code =
            uint32_t(b[23]) | uint32_t(b[24]) << 8 | uint32_t(b[25]) << 16 | uint32_t(b[26]) << 24;
        EXPECT_EQ(code, 2u) << "the Setup pane";
    }
}

} // namespace
} // namespace apptest
