/*
 * Keeps copies of neuron property sets and synaptic types, shows them in a list box and gives them
 * back to the circuit by double click or drag. The list box rows and m_items run in parallel: a
 * row number indexes both, so adding, deleting and clearing change the two together, and the
 * delegate looks up what to paint by row. A drag names its item by serial number instead, since
 * rows shift. A dropped neuron is added at once, while a type becomes the default connexion and a
 * posted command carries on from there.
 */
#include "models/network/ComponentPalette.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "models/network/SetupNetwork.h"
#include "platform/ui/DC.h"
#include "platform/ui/FormTemplates.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/ToolPlacement.h"

namespace {
// The symbol of the component at the item's left, then its text.
class PaletteDelegate : public QStyledItemDelegate {
public:
    // The palette is also the Qt parent and so deletes the delegate; setItemDelegate takes no
    // ownership.
    explicit PaletteDelegate(CComponentPalette* palette)
        : QStyledItemDelegate(palette), m_palette(palette) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o,
               const QModelIndex& index) const override {
        const int row = index.row();
        if (row < 0) return;
        const QRect r = o.rect;
        p->fillRect(r, Qt::white);
        // In a row 18 pixels high the symbol is 16 square and the text starts 21 pixels from the
        // left.
        const int side = r.height() - 2;
        const QRect sym(r.left() + 1, r.top() + 1, side, side);
        COLORREF colour = 0;
        int shape = 0;
        if (const CNetworkNeuronProps* n = m_palette->NeuronAt(row)) {
            colour = n->m_crID;
        } else if (const CNetworkSynapse* t = m_palette->TypeAt(row)) {
            colour = t->m_crID;
            // Shape 0 is left to neurons, so kind 0 draws a diamond, kind 1 a rounded box and any
            // other kind a plain rectangle.
            shape = 1 + t->Kind();
        }
        p->setPen(Qt::black);
        p->setBrush(ToQColor(colour));
        switch (shape) {
        case 0:
            // An outline reaches one pixel beyond the given width and height, hence the box
            // smaller by one.
            p->drawEllipse(sym.adjusted(0, 0, -1, -1));
            break;
        case 1:
            p->drawPolygon(QPolygon(
                {QPoint(sym.center().x(), sym.top()), QPoint(sym.right(), sym.center().y()),
                 QPoint(sym.center().x(), sym.bottom()), QPoint(sym.left(), sym.center().y())}));
            break;
        case 2:
            p->drawRoundedRect(sym.adjusted(0, 0, -1, -1), 3.5, 3.5);
            break;
        default:
            p->drawRect(sym.adjusted(0, 0, -1, -1));
            break;
        }
        p->setBrush(Qt::NoBrush);
        p->drawText(r.adjusted(side + 5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    index.data().toString());
        // Selection shows only as a black frame; the background stays white, so the component's
        // colour and the text look the same either way.
        p->setPen((o.state & QStyle::State_Selected) ? Qt::black : Qt::white);
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QSize s = QStyledItemDelegate::sizeHint(o, i);
        // Leaves the symbol a usable size when the font is small. At this height the symbol and
        // its gap take 21 of the 24 pixels added to the width.
        s.setHeight(std::max(s.height(), 18));
        s.setWidth(s.width() + 24);
        return s;
    }

private:
    CComponentPalette* m_palette;
};
} // namespace

CPaletteListBox::CPaletteListBox(QWidget* parent) : QListWidget(parent) {}

void CPaletteListBox::mousePressEvent(QMouseEvent* e) {
    // The base class goes first so that the pressed row is already current when a drag asks for
    // currentRow().
    QListWidget::mousePressEvent(e);
    m_bPressed = e->button() == Qt::LeftButton;
    m_pressAt = e->position().toPoint();
}

void CPaletteListBox::mouseMoveEvent(QMouseEvent* e) {
    if (m_bPressed && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - m_pressAt).manhattanLength() >=
            QApplication::startDragDistance()) {
        // Cleared before the callback, because the drag runs its own event loop and a later move
        // must not start a second one from the same press.
        m_bPressed = false;
        if (onStartDrag && currentRow() >= 0) onStartDrag(currentRow());
        return;
    }
    QListWidget::mouseMoveEvent(e);
}

CComponentPalette::CComponentPalette(CSetupNetwork* pView) : CDialog(0, pView), m_pView(pView) {
    setWindowTitle("Component palette");
    setWindowFlag(Qt::Tool);
    auto* v = new QVBoxLayout(this);
    m_pList = SetControlID(new CPaletteListBox(this), IDC_LIST);
    m_pList->setItemDelegate(new PaletteDelegate(this));
    m_pList->setMinimumSize(220, 160);
    v->addWidget(m_pList);
    auto* note = new QLabel(
        "Right-click component in Setup to add to palette OR click Load All\nDrag component from "
        "palette to add to Setup",
        this);
    v->addWidget(note);
    auto* row = new QHBoxLayout;
    auto button = [this, row](const char* text, int id, auto f) {
        auto* b = SetControlID(new QPushButton(text, this), id);
        connect(b, &QPushButton::clicked, this, f);
        row->addWidget(b);
    };
    button("Load all", IDC_LOAD_ALL, [this] { LoadAll(); });
    button("Del", IDC_DEL, [this] { DeleteSelected(); });
    button("Clear", IDC_CLEAR, [this] { Clear(); });
    // Only hides the dialog, so the collected components are still there when it is shown again.
    button("Close", IDC_CLOSE, [this] { hide(); });
    v->addLayout(row);
    connect(m_pList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnDoubleClick(m_pList->row(item)); });
    m_pList->onStartDrag = [this](int r) { StartDrag(r); };
}

CComponentPalette::~CComponentPalette() = default;

void CComponentPalette::ShowPalette() {
    // The first time clear of the circuit whose parts it takes and gives.
    if (m_pView) PlaceToolOffTheBars(this, m_pView->window(), m_pView->KeepInView());
    if (!isVisible()) Create();
    show();
}

void CComponentPalette::Append(Item item, const QString& text) {
    // The item goes in before its row, so a paint of the new row already finds its component.
    m_items.push_back(std::move(item));
    m_pList->addItem(text);
}

bool CComponentPalette::AddNeuronProps(const CNetworkNeuronProps& props) {
    for (const Item& i : m_items)
        if (i.neuron && i.neuron->IsEqual(props)) return false;
    // Holds its own copy, so later edits to the circuit's neuron don't reach the palette. The row
    // text is likewise fixed at this moment.
    Item item{m_nNextSerial++, std::make_unique<CNetworkNeuronProps>(props), nullptr};
    Append(std::move(item), FromAnsi(props.m_strDescription));
    return true;
}

bool CComponentPalette::AddType(const CNetworkSynapse& t) {
    for (const Item& i : m_items)
        if (i.type && i.type->IsEqual(t)) return false;
    std::unique_ptr<CNetworkSynapse> copy;
    // The copy must be of the concrete class before CopyFrom fills it. An unknown kind is refused
    // before a serial number is used up.
    switch (t.Kind()) {
    case NET_SPIKING:
        copy = std::make_unique<CNetworkSpikingSynapse>();
        break;
    case NET_NONSPIKING:
        copy = std::make_unique<CNetworkNonSpikingSynapse>();
        break;
    case NET_ELECTRICAL:
        copy = std::make_unique<CNetworkElectricalSynapse>();
        break;
    default:
        return false;
    }
    copy->CopyFrom(t);
    const QString text = QString(QChar(t.Letter())) + ": " + FromAnsi(t.m_strDescription);
    Append(Item{m_nNextSerial++, nullptr, std::move(copy)}, text);
    return true;
}

void CComponentPalette::LoadAll() {
    CNetworkData* d = m_pView ? m_pView->NetData() : nullptr;
    if (!d) return;
    for (int i = 0; i < d->NeuronCount(); ++i) {
        CNetworkNeuronProps props;
        d->Neuron(i)->CopyToProps(props);
        AddNeuronProps(props);
    }
    // Types are reached through the connexions, so one that no connexion uses is not loaded.
    // Several connexions sharing a type add it once, as AddType refuses equals.
    for (int i = 0; i < d->ConnexionCount(); ++i) {
        const CNetworkConnexion* c = d->Connexion(i);
        AddType(d->Type(c->m_nKind, c->m_nType));
    }
}

void CComponentPalette::DeleteSelected() {
    const int row = m_pList->currentRow();
    if (row < 0 || row >= ItemCount()) return;
    // takeItem gives up ownership of the row, so it must be deleted here. The same index is then
    // erased from m_items to keep the two in step.
    delete m_pList->takeItem(row);
    m_items.erase(m_items.begin() + row);
}

void CComponentPalette::Clear() {
    m_pList->clear();
    m_items.clear();
}

const CNetworkNeuronProps* CComponentPalette::NeuronAt(int row) const {
    // Null also means that the row holds the other sort of component, which lets callers try
    // NeuronAt and then TypeAt.
    return row >= 0 && row < ItemCount() ? m_items[size_t(row)].neuron.get() : nullptr;
}

const CNetworkSynapse* CComponentPalette::TypeAt(int row) const {
    return row >= 0 && row < ItemCount() ? m_items[size_t(row)].type.get() : nullptr;
}

int CComponentPalette::RowOfSerial(unsigned serial) const {
    // The item may have moved up or been deleted since its serial number was handed out; -1 says
    // it is gone.
    for (int i = 0; i < ItemCount(); ++i)
        if (m_items[size_t(i)].serial == serial) return i;
    return -1;
}

void CComponentPalette::ArmConnexion(const CNetworkSynapse& t, bool bDialog) {
    CNetworkData* d = m_pView ? m_pView->NetData() : nullptr;
    if (!d) return;
    // Set before the command is posted, since the command runs later. Without a main frame the
    // default still changes but nothing is posted.
    d->SetDefaultConnexion(t.Kind(), t.m_nIndex, t.Kind() == NET_SPIKING ? 3.0 : 0.0);
    // The pick runs as a command of the pane, once the click or drop that
    // asked for it has finished: changes from outside wait for it in the
    // open and see what it waits for.
    if (MdiFrameWindow* main = MdiFrameWindow::Instance())
        main->PostCommand(bDialog ? ID_CX_ADD : ID_CX_ADD_QUIET);
}

void CComponentPalette::OnDoubleClick(int row) {
    // TypeAt gives null for a neuron, so double-clicking one does nothing.
    if (const CNetworkSynapse* t = TypeAt(row)) ArmConnexion(*t, true);
}

std::unique_ptr<QMimeData> CComponentPalette::DragData(int row) const {
    if (row < 0 || row >= ItemCount()) return nullptr;
    auto data = std::make_unique<QMimeData>();
    // Process 4120 dragging the item with serial 7 sends "4120:7".
    const QByteArray payload = QByteArray::number(QCoreApplication::applicationPid()) + ":" +
                               QByteArray::number(m_items[size_t(row)].serial);
    data->setData(kMimeType, payload);
    return data;
}

bool CComponentPalette::IsComponentDrag(const QMimeData* data) {
    return data && data->hasFormat(kMimeType);
}

bool CComponentPalette::Drop(const QMimeData* data, CPoint at) {
    if (!IsComponentDrag(data)) return false;
    const QList<QByteArray> parts = data->data(kMimeType).split(':');
    if (parts.size() != 2) return false;
    bool okPid = false, okSerial = false;
    // Serial numbers start at 1 in every palette, so the same number from another process could
    // name a different component.
    const qint64 pid = parts[0].toLongLong(&okPid);
    const unsigned serial = parts[1].toUInt(&okSerial);
    // Only a drag from this palette in this process names a component.
    if (!okPid || !okSerial || pid != QCoreApplication::applicationPid()) return false;
    const int row = RowOfSerial(serial);
    if (row < 0) return false;
    if (const CNetworkNeuronProps* n = NeuronAt(row)) {
        m_pView->AddNeuronAt(*n, at);
        return true;
    }
    if (const CNetworkSynapse* t = TypeAt(row)) {
        // The drop point plays no part for a type: the drop only arms the connexion, using the
        // quiet command.
        ArmConnexion(*t, false);
        return true;
    }
    return false;
}

void CComponentPalette::StartDrag(int row) {
    std::unique_ptr<QMimeData> data = DragData(row);
    if (!data) return;
    auto* drag = new QDrag(m_pList);
    // The drag takes ownership of the data, hence the release.
    drag->setMimeData(data.release());
    // The drag turns the event loop while the palette's handler waits.
    const ModalState::ModalScope modal;
    // The result is ignored, so even a move leaves the item in the palette.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void RegisterComponentPaletteForms() {
    // Built without a view, in which case LoadAll and ArmConnexion return at once.
    FormTemplates::Register("CComponentPalette", [] {
        return FormInstance::Of(std::make_unique<CComponentPalette>(nullptr));
    });
}
