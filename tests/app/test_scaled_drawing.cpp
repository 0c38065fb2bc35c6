// The self-drawn pictures on screens of 1 to 2 device pixels to each of
// ours, read back from the pixels: frames whole, text drawn at the device's
// pixels rather than magnified.
#include <QFontMetrics>
#include <QTest>
#include <cmath>
#include <functional>

#include "models/patch/PatchHistogram.h"
#include "models/patch/ResultsPatch.h"
#include "models/patch/SojournAnalysisDlg.h"
#include "scope/ScopeView.h"
#include "tests/support/AppFixture.h"
#include "tests/support/Render.h"

namespace apptest {
namespace {

const double kScales[] = {1.0, 1.25, 1.5, 1.75, 2.0};

// Where the one-pixel frame `frame` (logical, inclusive) is not whole in
// `img` rendered at `scale`: every device column of a horizontal edge and
// every device row of a vertical one holds `colour` within the edge's
// device pixels, equally thick along the edge. Empty when whole.
std::string FrameFaults(const QImage& img, double scale, const QRect& frame, QRgb colour) {
    std::string faults;
    const auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < img.width() && y < img.height() &&
               (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    };
    const auto band = [scale](int logical) {
        return std::pair<int, int>(int(std::floor(logical * scale)),
                                   int(std::ceil((logical + 1) * scale)));
    };
    struct Edge {
        const char* name;
        int at;
        bool horizontal;
    } edges[] = {{"top", frame.top(), true},
                 {"bottom", frame.bottom(), true},
                 {"left", frame.left(), false},
                 {"right", frame.right(), false}};
    for (const Edge& e : edges) {
        const auto [from, to] = band(e.at);
        // Along the edge, between the bands of the edges across it.
        const int lo = band(e.horizontal ? frame.left() : frame.top()).second;
        const int hi = band(e.horizontal ? frame.right() : frame.bottom()).first;
        int thickness = -1;
        for (int i = lo; i < hi; ++i) {
            int n = 0;
            for (int j = from; j < to; ++j)
                n += e.horizontal ? ink(i, j) : ink(j, i);
            if (thickness < 0) thickness = n;
            if (n == 0 || n != thickness) {
                faults += std::string(e.name) + " edge " + (n ? "uneven" : "broken") +
                          " at device " + std::to_string(i) + "; ";
                break;
            }
        }
    }
    return faults;
}

class ScaledDrawingTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
    }
    QWidget* ResultsOf(UINT model) {
        Menu(model);
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
        return Doc()->ResultsFrame()->GetActiveView();
    }
};

// The plot frame of every sweep Results view stays whole at every scale and
// at pane sizes of either parity (a frame edge on an odd logical row starts
// half-way into a device pixel at 1.5).
TEST_F(ScaledDrawingTest, SweepResultsFramesAreWholeAtEveryScale) {
    const struct {
        UINT model;
        const char* name;
    } views[] = {{ID_MODEL_HH, "HH"},
                 {ID_MODEL_CABLE, "cable"},
                 {ID_MODEL_NEURON, "nerve-cell"},
                 {ID_MODEL_NETWORK, "network"}};
    for (const auto& v : views) {
        auto* view = dynamic_cast<CScopeView*>(ResultsOf(v.model));
        ASSERT_NE(view, nullptr) << v.name;
        QWidget* pane = Doc()->ResultsFrame();
        const QSize base = pane->size();
        for (const QSize grow : {QSize(0, 0), QSize(1, 1), QSize(2, 3)}) {
            pane->resize(base + grow);
            QCoreApplication::processEvents();
            const CRect& t = view->TraceRect();
            const QRect frame(QPoint(t.left - 1, t.top - 1), QPoint(t.right, t.bottom));
            for (const double scale : kScales) {
                const std::string faults =
                    FrameFaults(RenderAt(view, scale), scale, frame, qRgb(0, 0, 0));
                EXPECT_EQ(faults, "") << v.name << " at " << scale << ", size " << view->width()
                                      << "x" << view->height();
            }
        }
    }
}

} // namespace
} // namespace apptest
