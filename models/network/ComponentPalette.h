#pragma once
// The circuit editor's component palette: a modeless dialog collecting
// neuron property sets and synaptic types, added from the circuit and used
// by double click (a type arms Connexions > Add) or by dragging them onto
// the editor. A drag carries the item's serial number in a private format,
// and a drop is taken only from this process and only for an item the
// palette still holds.

#include <QListWidget>
#include <memory>
#include <variant>
#include <vector>

#include "models/network/NetworkData.h"
#include "platform/ui/Dialog.h"

class CSetupNetwork;
class QMimeData;

class CPaletteListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CPaletteListBox(QWidget* parent);
    std::function<void(int row)> onStartDrag;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QPoint m_pressAt;
    bool m_bPressed = false;
};

class CComponentPalette : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1601, IDC_LOAD_ALL = 1602, IDC_DEL = 1603, IDC_CLEAR = 1604,
                         IDC_CLOSE = 1605;
    static constexpr const char* kMimeType = "application/x-voltaris-network-component";

    explicit CComponentPalette(CSetupNetwork* pView);
    ~CComponentPalette() override;

    void ShowPalette();
    // Each refuses a component equal to one held already; true when added.
    bool AddNeuronProps(const CNetworkNeuronProps& props);
    bool AddSpikingType(const CNetworkSpikingSynapse& t) { return AddType(t); }
    bool AddNonSpikingType(const CNetworkNonSpikingSynapse& t) { return AddType(t); }
    bool AddElectricalType(const CNetworkElectricalSynapse& t) { return AddType(t); }
    bool AddType(const CNetworkSynapse& t);
    void LoadAll();
    void DeleteSelected();
    void Clear();
    int ItemCount() const { return int(m_items.size()); }
    // Row's component: a neuron property set or a synaptic type (one is null).
    const CNetworkNeuronProps* NeuronAt(int row) const;
    const CNetworkSynapse* TypeAt(int row) const;
    void OnDoubleClick(int row);

    // The drag's data for a row, and what a drop of such data does on the
    // editor at a point; false when the data names nothing the palette holds.
    std::unique_ptr<QMimeData> DragData(int row) const;
    bool Drop(const QMimeData* data, CPoint at);
    static bool IsComponentDrag(const QMimeData* data);

    CPaletteListBox* List() const { return m_pList; }

private:
    struct Item {
        unsigned serial;
        std::unique_ptr<CNetworkNeuronProps> neuron;
        std::unique_ptr<CNetworkSynapse> type;
    };
    void Append(Item item, const QString& text);
    int RowOfSerial(unsigned serial) const;
    void StartDrag(int row);
    void ArmConnexion(const CNetworkSynapse& t, bool bDialog);

    CSetupNetwork* m_pView;
    CPaletteListBox* m_pList = nullptr;
    std::vector<Item> m_items;
    unsigned m_nNextSerial = 1;
};

// Registers the dialog templates of ComponentPalette.cpp (FormTemplates.h).
void RegisterComponentPaletteForms();
