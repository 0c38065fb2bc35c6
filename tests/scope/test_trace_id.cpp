// Trace labels drawn as the current sweep view shows them: only for shown
// traces, in the colour the model data holds now, transparent inside the
// trace rectangle and on a white patch where they reach out of it.
#include <QColor>
#include <QFontMetrics>
#include <QImage>

#include "app/ModelRegistry.h"
#include "models/ModelRegistration.h"
#include "platform/ui/DC.h"
#include "scope/TraceID.h"
#include "tests/scope/SyntheticView.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

class LabelData : public CSyntheticData {
public:
    BOOL IsTraceShown(int n) override { return n >= 0 && n < 3 && m_shown[n]; }
    int m_shown[3] = {1, 1, 0};
};

class TraceIDTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RegisterSyntheticModel<LabelData>();
        Start();
        view = dynamic_cast<CSyntheticView*>(Doc()->ResultsFrame()->GetActiveView());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(g_pScopeView, view);
        ASSERT_FALSE(view->TraceRect().IsRectEmpty());
    }
    void TearDown() override {
        AppTest::TearDown();
        RegisterModels();
    }

    // Pixels inside r that pass `test`.
    template <class Test> static int Count(const QImage& img, const CRect& r, Test test) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += test(QColor(img.pixel(x, y)));
        return n;
    }
    static int Count(const QImage& img, const CRect& r, QRgb c) {
        return Count(img, r, [c](const QColor& p) { return p.rgb() == c; });
    }
    // Text pixels are smoothed, so a colour is told by its strongest channel.
    static bool Reddish(const QColor& p) {
        return p.red() > 160 && p.green() < 110 && p.blue() < 110;
    }
    static bool Bluish(const QColor& p) {
        return p.blue() > 160 && p.red() < 110 && p.green() < 110;
    }

    CSyntheticView* view = nullptr;
};

TEST_F(TraceIDTest, DrawnOnlyForShownTracesInTheirCurrentColour) {
    const CRect trace = view->TraceRect();
    const std::string name = "Vm";
    COLORREF colour = RGB(255, 0, 0);
    CTraceID inside(&name, &colour, nullptr), across(&name, &colour, nullptr),
        hidden(&name, &colour, nullptr);

    // Measured in the application's 8-point font.
    const QFontMetrics fm(CTraceID::LabelFont());
    EXPECT_EQ(inside.Extent(), CSize(fm.horizontalAdvance("Vm"), fm.height()));
    EXPECT_EQ(CTraceID::LabelFont(), App()->m_fontNormal);

    inside.SetPosition(trace.left + 20, trace.top + 20);
    across.SetPosition(trace.right - 5, trace.top + 40); // reaches out on the right
    hidden.SetPosition(trace.right - 5, trace.top + 60);
    EXPECT_EQ(inside.Rect(),
              CRect(trace.left + 20, trace.top + 20, trace.left + 20 + inside.Extent().cx,
                    trace.top + 20 + inside.Extent().cy));

    const QRgb teal = qRgb(0, 128, 128), white = qRgb(255, 255, 255);
    auto draw = [&] {
        QImage img(view->size(), QImage::Format_RGB32);
        img.fill(teal);
        CDC dc(&img);
        inside.Draw(&dc, 0);
        across.Draw(&dc, 1);
        hidden.Draw(&dc, 2); // trace 2 is not shown
        return img;
    };
    QImage img = draw();
    // Inside: the text on what was there, no patch.
    EXPECT_GT(Count(img, inside.Rect(), Reddish), 0);
    EXPECT_EQ(Count(img, inside.Rect(), white), 0);
    // Reaching out: on white.
    EXPECT_GT(Count(img, across.Rect(), Reddish), 0);
    EXPECT_GT(Count(img, across.Rect(), white), across.Rect().Width() * across.Rect().Height() / 2);
    // Hidden: nothing at all.
    EXPECT_EQ(Count(img, hidden.Rect(), teal), hidden.Rect().Width() * hidden.Rect().Height());

    // A changed trace colour shows at the next drawing; a trace shown again
    // brings its label back.
    colour = RGB(0, 0, 255);
    dynamic_cast<LabelData*>(view->ScopeData())->m_shown[2] = 1;
    img = draw();
    EXPECT_EQ(Count(img, inside.Rect(), Reddish), 0);
    EXPECT_GT(Count(img, inside.Rect(), Bluish), 0);
    EXPECT_GT(Count(img, hidden.Rect(), Bluish), 0);

    // The prefix goes before the name.
    inside.m_strPrefix = "I ";
    EXPECT_EQ(inside.Text(), "I Vm");
}

} // namespace
} // namespace apptest
