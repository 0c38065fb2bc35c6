#pragma once
// The network's Setup view, the circuit editor: the stimulators and the drug
// check boxes on the left, the drawing area with its grid, neurons and
// connexions on the right; menus to add, delete, zap and edit neurons and
// connexions, the synaptic types, drugs, background picture, colouring and
// the component palette. During a run it is disabled and recoloured by the
// step through CNetworkRecolour.

#include <QImage>
#include <QRegion>
#include <QString>
#include <memory>
#include <vector>

#include "framework/BaseView.h"
#include "models/network/CellMask.h"
#include "models/network/NetworkData.h"

class CComponentPalette;
class CDataExchange;
class QFontMetrics;
class QMenu;

// Controls of the Setup form.
constexpr int IDC_NETS_AMP1 = 1401, IDC_NETS_DUR1 = 1402, IDC_NETS_DELAY1 = 1403,
              IDC_NETS_TARGET1 = 1404, IDC_NETS_AMP2 = 1405, IDC_NETS_DUR2 = 1406,
              IDC_NETS_DELAY2 = 1407, IDC_NETS_TARGET2 = 1408, IDC_NETS_TTX = 1410,
              IDC_NETS_CADMIUM = 1411, IDC_NETS_DRUG1 = 1412, IDC_NETS_STIM_GROUP = 1416,
              IDC_NETS_DRUG_GROUP = 1417;

class CSetupNetwork : public CVoltarisBaseView, public CNetworkRecolour {
    Q_OBJECT
public:
    CSetupNetwork();
    ~CSetupNetwork() override;

    CNetworkData* NetData() const;
    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDraw(CDC* pDC) override;
    void OnActivateView(bool active) override;
    bool IsEditControl(int nID) const override;
    // The circuit's neurons and connexions, then the fields beside it.
    KeepLevels KeepInView() const override;

    void NeuronRecoloured(int nIndex) override;
    void SymbolRecoloured(int nIndex) override;

    void DoDataExchange(CDataExchange* pDX) override;

    CRect DrawingArea() const;
    CPoint GridOrigin() const { return CPoint(m_nOriginX, m_nMargin); }
    CPoint Snap(CPoint p) const;
    void SnapAllNeurons();
    void ArrangeNeurons();
    void DeleteNeuronAt(int n);
    // A connexion of the default kind and type between a picked pair; with
    // the dialog when bDialog.
    void AddConnexionByPick(bool bDialog);
    bool EditConnexion(int n);
    // A neuron with these properties centred at a point (a dropped palette item).
    void AddNeuronAt(const CNetworkNeuronProps& props, CPoint centre);
    CComponentPalette* Palette() const { return m_pPalette.get(); }
    // The Synapses menu's symbol bitmaps have been made.
    bool MenuBitmapsMade() const { return m_bMenuBitmaps; }
    static bool EditAllowed();

    // Form members.
    double m_dAmp[2] = {}, m_dDur[2] = {}, m_dDelay[2] = {};
    int m_nTarget[2] = {1, 1};
    int m_bDrug[6] = {};
    int m_nGridColumns = 0, m_nGridRows = 0;
    int m_nHitIndex = -1;
    int m_nHitKind = 0; // 1 neuron, 2 connexion

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void CreateForm();
    void RegisterNetworkCommands();
    // What the commands may do now, and their picks.
    bool AddDelAllowed() const;
    bool PropsAllowed() const;
    bool ConnexionsAllowed() const;
    int PickNeuron();
    int PickConnexion();
    // The commands of the menus and of the context menu.
    void OnNeuronAdd();
    void OnNeuronMultiAdd();
    void OnNeuronDelete();
    void OnNeuronDeleteAll();
    void OnNeuronProperties();
    void OnNeuronTonicInput();
    void OnNeuronZap(bool zap);
    void OnConnexionMultiAdd();
    void OnConnexionDelete();
    void OnConnexionDeleteAll();
    void OnConnexionProperties();
    void OnSynapseTypes(int k);
    void OnDefineDrugs();
    void OnLoadBackground();
    void OnDeleteBackground();
    void OnArrange();
    void OnConfigureView();
    void OnNeuronColour(bool fromId);
    void OnSynapseColour(bool fromId);
    void OnShowDescriptions();
    void OnColourMap();
    void OnContextDelete();
    void OnContextProperties();
    void OnContextToPalette();
    void RefreshFromModel();
    void RefreshDrugs();
    void ShowDrugs();
    // A stimulus field left: checked, and stored; false when refused.
    bool StoreStimulus(int nID);
    bool StoreField(int nID) override;
    void StoreDrugs();
    bool MemoryQuestion();
    void MakeMenuBitmaps();
    void InvalidateRect(const CRect& r);
    void SetModified();
    // A change of the circuit: the document is modified, the drawing redrawn.
    void SetModifiedAndRedraw();
    // What a neuron or a connexion's symbol covers when drawn: its shape,
    // number or letter and description, with a margin for the pen.
    struct TextBox {
        explicit TextBox(const QFontMetrics& fm) : maxWidth(fm.maxWidth()), height(fm.height()) {}
        // Around a point on a text's baseline: `chars` glyphs of any width
        // and `extra` pixels more, centred.
        QRect Around(int x, int baseline, int chars, int extra = 0) const;
        int maxWidth, height;
    };
    QRect NeuronBounds(const CNetworkNeuron& n, int nIndex, const TextBox& text) const;
    QRect SymbolBounds(const CNetworkConnexion& c, const TextBox& text) const;
    void DrawConnexions(CDC* pDC, const CCellMask* mask, const TextBox& text);
    // The drawn places of every neuron and connexion, to repaint after a
    // change only those that moved.
    struct CircuitPlaces {
        std::vector<QRect> neurons;
        std::vector<QRect> symbols;
        std::vector<QLine> lines;
    };
    CircuitPlaces Places();
    void InvalidateMoved(const CircuitPlaces& before);
    // Repaints gathered from a step (or a change) go to the window together,
    // once control is back in the event loop.
    void MarkDirty(const QRect& r);
    void MarkDirty(const QLine& l);
    void PostFlush();
    void FlushDirty();

    int m_nMargin = 10;
    int m_nOriginX = 10;
    bool m_bMenuBitmaps = false;
    bool m_bExchanging = false;
    std::unique_ptr<CComponentPalette> m_pPalette;
    const QRegion* m_pPaintRegion = nullptr; // during a paint event
    // What the connexion layer shows, and the layer.
    struct LayerKey {
        QSize size;
        int dpi = 0;
        CRect area;
        QString font;
        bool letters = false;
        std::vector<int> shapes;
        bool operator==(const LayerKey& o) const {
            return size == o.size && dpi == o.dpi && area == o.area && font == o.font &&
                   letters == o.letters && shapes == o.shapes;
        }
    };
    LayerKey m_layerKey;
    QImage m_cxLayer;
    CCellMask m_dirty;
    bool m_bFlushPosted = false;
};
