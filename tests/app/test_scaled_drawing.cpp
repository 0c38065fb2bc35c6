// The self-drawn pictures on screens of 1 to 2 device pixels to each of
// ours, read back from the pixels: frames whole, text drawn at the device's
// pixels rather than magnified.
#include <QFontMetrics>
#include <QTest>
#include <cmath>
#include <functional>

#include "models/neuron/NeuronDialogs.h"
#include "models/neuron/NeuronPictures.h"
#include "models/neuron/SynapseView.h"
#include "models/patch/PatchCartoons.h"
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
        // Along the edge, clear of the edges across it by a device pixel (a
        // child window starts half-way into one at 1.5).
        const int lo = band(e.horizontal ? frame.left() : frame.top()).second + 1;
        const int hi = band(e.horizontal ? frame.right() : frame.bottom()).first - 1;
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

// The frames of the patch histograms, as the Results view shows them and in
// the sojourn analysis, are whole at every scale.
TEST_F(ScaledDrawingTest, HistogramFramesAreWholeAtEveryScale) {
    auto* patch = dynamic_cast<CResultsPatch*>(ResultsOf(ID_MODEL_PATCH));
    ASSERT_NE(patch, nullptr);
    const std::vector<float> sojourns(50, 2.0f);
    CSojournAnalysisDlg analysis("Open-Time Sojurn Analysis", sojourns.data(), 50, 2.0, 4.0, 150);
    const auto check = [](QWidget* shown, const std::vector<QWidget*>& framed) {
        for (const double scale : kScales) {
            const QImage img = RenderAt(shown, scale);
            for (QWidget* w : framed) {
                const QRect frame(w->mapTo(shown, QPoint(0, 0)), w->size());
                EXPECT_EQ(FrameFaults(img, scale, frame, qRgb(0, 0, 0)), "")
                    << w->objectName().toStdString() << " at " << scale;
            }
        }
    };
    check(patch, {patch->OpenHistogram(), patch->ClosedHistogram()});
    ScopedModalHook hook([&](CDialog& d) {
        QCoreApplication::processEvents();
        check(&d, {analysis.Histogram()});
        d.OnOK();
        return IDOK;
    });
    static_cast<void>(analysis.DoModal());
}

// The channel cartoons' and the histograms' frames are whole at every scale
// and at pane sizes of either parity as the main window shows them, where
// the pane and the view start part-way into a device pixel.
TEST_F(ScaledDrawingTest, PatchFramesAreWholeInTheMainWindow) {
    auto* patch = dynamic_cast<CResultsPatch*>(ResultsOf(ID_MODEL_PATCH));
    ASSERT_NE(patch, nullptr);
    Main()->show();
    Main()->ActivateFrame(Doc()->ResultsFrame());
    QWidget* pane = Doc()->ResultsFrame();
    const QSize base = pane->size();
    for (const QSize grow : {QSize(0, 0), QSize(1, 1), QSize(2, 3), QSize(3, 2)}) {
        pane->resize(base + grow);
        QCoreApplication::processEvents();
        for (int scheme = 0; scheme < 4; ++scheme) {
            std::vector<QWidget*> framed = {patch->Cartoon(scheme), patch->OpenHistogram(),
                                            patch->ClosedHistogram()};
            patch->Cartoon(scheme)->show();
            for (const double scale : kScales) {
                const QImage img = RenderAt(Main(), scale);
                for (QWidget* w : framed) {
                    const QRect frame(w->mapTo(Main(), QPoint(0, 0)), w->size());
                    EXPECT_EQ(FrameFaults(img, scale, frame, qRgb(0, 0, 0)), "")
                        << w->objectName().toStdString() << " at " << scale << ", view "
                        << patch->width() << "x" << patch->height();
                }
            }
            patch->Cartoon(scheme)->hide();
        }
    }
}

// The histograms' text is drawn at the device's pixels, not magnified from
// a picture of ours: with antialiasing off, its pixels are only text or
// background, and at a fractional scale some pixel of ours shows both. The
// titles stand at (5, 5) of the histograms' logical spaces.
TEST_F(ScaledDrawingTest, HistogramTextIsDrawnAtTheDevicesPixels) {
    auto* patch = dynamic_cast<CResultsPatch*>(ResultsOf(ID_MODEL_PATCH));
    ASSERT_NE(patch, nullptr);
    for (QFont* f : {&App()->m_fontHeading, &App()->m_fontNormal})
        f->setStyleStrategy(QFont::NoAntialias);
    const auto check = [](CImageWnd* w, int logicalWidth, int logicalHeight, const QFont& font,
                          int textWidth) {
        w->Redraw();
        const QRect title(1 + LogicalDC::MapTo(5, w->ClientWidth(), logicalWidth),
                          1 + LogicalDC::MapTo(5, w->ClientHeight(), logicalHeight), textWidth,
                          QFontMetrics(font).height());
        for (const double scale : kScales) {
            const QImage img = RenderAt(w, scale);
            int ink = 0, other = 0, mixed = 0;
            for (int y = title.top(); y <= title.bottom(); ++y)
                for (int x = title.left(); x <= title.right(); ++x) {
                    bool anyInk = false, anyPaper = false;
                    for (int dy = int(std::ceil(y * scale)); dy < int(std::ceil((y + 1) * scale));
                         ++dy)
                        for (int dx = int(std::ceil(x * scale));
                             dx < int(std::ceil((x + 1) * scale)); ++dx) {
                            const QRgb c = img.pixel(dx, dy) & 0xFFFFFF;
                            anyInk |= c == 0;
                            anyPaper |= c == 0xFFFFFF;
                            ink += c == 0;
                            other += c != 0 && c != 0xFFFFFF;
                        }
                    mixed += anyInk && anyPaper;
                }
            const std::string name = w->objectName().toStdString();
            EXPECT_GT(ink, 50) << name << " at " << scale << ": the title is there";
            EXPECT_EQ(other, 0) << name << " at " << scale << ": blurred";
            if (scale != std::floor(scale)) {
                EXPECT_GT(mixed, 0) << name << " at " << scale << ": magnified";
            }
        }
    };
    check(patch->OpenHistogram(), CRuntimeHistogram::kLogicalWidth,
          CRuntimeHistogram::kLogicalHeight, App()->m_fontHeading,
          QFontMetrics(App()->m_fontHeading).horizontalAdvance("Open-Time Duration"));
    const std::vector<float> sojourns(50, 2.0f);
    CSojournAnalysisDlg analysis("Open-Time Sojurn Analysis", sojourns.data(), 50, 2.0, 4.0, 150);
    ScopedModalHook hook([&](CDialog& d) {
        QCoreApplication::processEvents();
        check(analysis.Histogram(), CAnalysisHistogram::kLogical, CAnalysisHistogram::kLogical,
              App()->m_fontNormal,
              QFontMetrics(App()->m_fontNormal).horizontalAdvance("Data count: 50"));
        d.OnOK();
        return IDOK;
    });
    static_cast<void>(analysis.DoModal());
}

// The nerve-cell model's pictures are drawn at the device's pixels, not
// magnified from a picture of ours: at each scale above 1 they differ from
// the picture at scale 1 enlarged, whether pixel by pixel or smoothed.
TEST_F(ScaledDrawingTest, NeuronPicturesAreDrawnAtTheDevicesPixels) {
    CSynapticPropsDlg synaptic;
    CCalciumProps calcium;
    Menu(ID_MODEL_NEURON);
    auto* view = dynamic_cast<CNeuronSynapseView*>(Doc()->SynapseFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    const struct {
        const char* name;
        QWidget* shown;
        QRect picture; // in `shown`
    } pictures[] = {
        {"synaptic block equation", FindControl(&synaptic, CSynapticPropsDlg::IDC_PICTURE), {}},
        {"calcium equation", FindControl(&calcium, CCalciumProps::IDC_PICTURE), {}},
        {"synapse pane's cell", view, QRect(10, 40, 267, 335)},
    };
    // Only the picture, its top left corner on a device pixel's.
    const auto render = [](QWidget* w, const QRect& r, double scale) {
        QImage img((QSizeF(r.size()) * scale).toSize(), QImage::Format_RGB32);
        img.setDevicePixelRatio(scale);
        img.fill(Qt::white);
        w->render(&img, QPoint(), QRegion(r));
        img.setDevicePixelRatio(1.0);
        return img;
    };
    for (const auto& c : pictures) {
        ASSERT_NE(c.shown, nullptr) << c.name;
        const QRect at = c.picture.isEmpty() ? c.shown->rect() : c.picture;
        const QImage one = render(c.shown, at, 1.0);
        int ink = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x)
                ink += (one.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(ink, 50) << c.name;
        for (const double scale : {1.25, 1.5, 2.0}) {
            const QImage drawn = render(c.shown, at, scale);
            for (const Qt::TransformationMode mode :
                 {Qt::FastTransformation, Qt::SmoothTransformation}) {
                const QImage magnified = one.scaled(drawn.size(), Qt::IgnoreAspectRatio, mode)
                                             .convertToFormat(QImage::Format_RGB32);
                int differ = 0;
                for (int y = 0; y < drawn.height(); ++y)
                    for (int x = 0; x < drawn.width(); ++x)
                        differ += drawn.pixel(x, y) != magnified.pixel(x, y);
                EXPECT_GT(differ, ink / 4) << c.name << " at " << scale << ": magnified";
            }
        }
    }
}

// Each equation picture reads as its text at every scale: along each of its
// lines no two glyphs' ink meets, so the ink columns fall into as many runs
// as the line has glyphs ("f = u/(u+b)" drawn as one string runs "u/" into
// a "w" at 1.5). A line is read over rows only it reaches.
TEST_F(ScaledDrawingTest, NeuronEquationGlyphsNeverTouch) {
    const struct {
        UINT id;
        const char* text;
        QRect rows; // in our pixels
    } lines[] = {
        {145, "k=Aexp(V/C)", QRect(0, 2, 85, 8)},
        {145, "f=u/(u+b)", QRect(0, 14, 85, 7)},
        {144, "d[Ca]", QRect(0, 2, 44, 17)},
        {144, "dt", QRect(0, 22, 44, 18)},
        {144, "=B\u00b7ICa\u2212", QRect(44, 8, 64, 30)},
        {144, "[Ca]-[Ca]min", QRect(106, 0, 98, 19)},
        {144, "\u03c4", QRect(106, 22, 98, 19)},
    };
    for (const double scale : {1.0, 1.25, 1.5, 2.0})
        for (const auto& line : lines) {
            const QString text = QString::fromUtf8(line.text);
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(scale));
            QImage img = NeuronPictures::Bitmap(line.id, scale);
            img.setDevicePixelRatio(1.0);
            const int top = int(std::ceil(line.rows.top() * scale));
            const int bottom = std::min(img.height(), int((line.rows.bottom() + 1) * scale));
            const int left = int(std::ceil(line.rows.left() * scale));
            const int right = std::min(img.width(), int((line.rows.right() + 1) * scale));
            int runs = 0;
            bool inked = false;
            for (int x = left; x < right; ++x) {
                bool ink = false;
                for (int y = top; y < bottom && !ink; ++y)
                    ink = (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
                runs += ink && !inked;
                inked = ink;
            }
            EXPECT_FALSE(inked) << "the line runs off its side";
            EXPECT_EQ(runs, text.size());
        }
}

// Every glyph of an equation picture whole at every scale: its outermost
// device rows and columns are bare, for a glyph reaching them would go on
// past the edge. Where the picture's ink lies is printed on failure.
TEST_F(ScaledDrawingTest, NeuronEquationGlyphsWholeInsideThePicture) {
    for (const UINT id : {144u, 145u})
        for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
            SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(scale));
            QImage img = NeuronPictures::Bitmap(id, scale);
            img.setDevicePixelRatio(1.0);
            ASSERT_FALSE(img.isNull());
            QRect ink;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ink |= QRect(x, y, 1, 1);
            EXPECT_TRUE(QRect(1, 1, img.width() - 2, img.height() - 2).contains(ink))
                << "ink " << ink.left() << "," << ink.top() << " to " << ink.right() << ","
                << ink.bottom() << " in " << img.width() << " x " << img.height();
        }
}

} // namespace
} // namespace apptest
