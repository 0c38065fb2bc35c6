/*
 * Measures a widget tree for texts and controls that do not fit, in three checks. FindClippedTexts
 * walks the tree and compares what a text needs with the room its control leaves it.
 * EditRangeRecorder listens while a form exchanges its data and remembers, for each number edit,
 * how to show a value and which range it has; CheckExtremes then shows both limits in turn and
 * measures them with the same Walker. FindMisplacedControls collects the visible parts of controls
 * in the root's coordinates, noting those that stick out of their parent, and then compares the
 * parts in pairs for overlaps.
 */
#include "platform/ui/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTextDocument>

#include "platform/ui/Dialog.h"

namespace {

// The text as drawn: a mnemonic '&' shows as an underline, "&&" as '&'.
QString Shown(const QString& text) {
    // The '&' is skipped and the character after it kept, so "Save && E&xit" gives "Save & Exit".
    // An '&' at the very end has nothing to mark and stays.
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

int TextWidth(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& line : text.split('\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// Measured as a label measures its own text.
int TextHeight(const QFontMetrics& fm, const QString& text) {
    // The rectangle is far larger than a form, so only the text's own line breaks decide the
    // height.
    return fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

// Holds one measuring method per kind of control. Walk picks the method, the method works out the
// needed and the available pixels, and Add keeps the result if the text does not fit.
// CheckExtremes calls Edit directly, without a walk.
class Walker {
public:
    std::vector<ClippedText> found;

    void Add(const QWidget* w, const QString& text, int needed, int available,
             bool vertical = false, bool edit = false) {
        // An exact fit passes: 60 needed in 60 is dropped, 61 in 60 is kept.
        if (needed <= available) return;
        ClippedText c;
        c.controlId = ControlID(w);
        c.control = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty()) c.control += " \"" + w->objectName() + "\"";
        c.text = text;
        c.needed = needed;
        c.available = available;
        c.vertical = vertical;
        c.edit = edit;
        found.push_back(c);
    }

    void Label(const QLabel* l) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return;
        // With AutoText the content decides. Markup measured with plain font metrics would have
        // its tags counted as text.
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        const QRect area =
            l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        // A label whose indent was not set reports -1, which counts as none here.
        const int indent = std::max(0, l->indent());
        const int width = area.width() - indent;
        const QFontMetrics fm = l->fontMetrics();
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            // A text document has a margin of its own by default, which would be added to what the
            // text needs.
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            if (l->wordWrap()) {
                // Wrapped rich text is laid out at the label's width and judged by the height that
                // takes; unwrapped rich text is judged by its width alone.
                doc.setTextWidth(width);
                Add(l, l->text(), int(doc.size().height()), area.height(), true);
            } else {
                Add(l, l->text(), int(doc.idealWidth()), width);
            }
            return;
        }
        // A plain label reads '&' as a mnemonic only when it has a buddy; without one the
        // character is drawn and has to be measured.
        const QString text = l->buddy() ? Shown(l->text()) : l->text();
        if (l->wordWrap()) {
            // Wrapping at words cannot shorten a single long word, so the width is checked as well
            // as the height: a word of 90 pixels in a label 70 wide comes back 90 wide.
            const QRect r = fm.boundingRect(QRect(0, 0, width, 100000),
                                            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
            Add(l, text, r.width(), width);
            Add(l, text, r.height(), area.height(), true);
            return;
        }
        Add(l, text, TextWidth(fm, text), width);
        Add(l, text, TextHeight(fm, text), area.height(), true);
    }

    // Handles check boxes, radio buttons and push buttons; a button of another kind, such as a
    // tool button, passes through unmeasured.
    void Button(const QAbstractButton* b) {
        if (b->text().isEmpty()) return;
        const QString text = Shown(b->text());
        const QFontMetrics fm = b->fontMetrics();
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
            // The indicator, its spacing and the text, as the style sizes them.
            const bool radio = qobject_cast<const QRadioButton*>(b) != nullptr;
            QStyleOptionButton opt;
            opt.initFrom(b);
            const int indicator = b->style()->pixelMetric(
                radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, &opt, b);
            const int spacing = b->style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                                              : QStyle::PM_CheckBoxLabelSpacing,
                                                        &opt, b);
            // The room is the control's whole width, so the indicator and its spacing belong to
            // the need: 13 + 6 and a text of 70 make 89.
            Add(b, text, indicator + spacing + TextWidth(fm, text), b->width());
            Add(b, text, fm.height(), b->height(), true);
            return;
        }
        if (qobject_cast<const QPushButton*>(b)) {
            // The text inside the button's frame and margins; the style's
            // minimum width for a button is no part of the text.
            QStyleOptionButton opt;
            opt.initFrom(b);
            const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b);
            const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
            // The frame is added to the need on both sides, while the margin is taken from the
            // room. With a frame of 2 and a margin of 6, a text of 60 in a button 75 wide needs 64
            // and has 69.
            int needed = TextWidth(fm, text) + 2 * frame;
            if (!b->icon().isNull()) needed += b->iconSize().width() + 4;
            Add(b, text, needed, b->width() - margin);
            Add(b, text, fm.height(), b->height(), true);
        }
    }

    void GroupTitle(const QGroupBox* g) {
        if (g->title().isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel;
        opt.lineWidth = 1;
        opt.features = g->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        // Only the left edge of this rectangle is used, with the text's own width added to it. A
        // title of 80 starting at 9 ends at 89, too far for a box 90 wide, which allows 88.
        const QRect label =
            g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        const QString text = Shown(g->title());
        // The title may not run past the frame's right edge.
        Add(g, text, label.left() + g->fontMetrics().horizontalAdvance(text), g->width() - 2);
    }

    void Combo(const QComboBox* c) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        const QRect field =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const QFontMetrics fm = c->fontMetrics();
        // The items are all measured, not just the current one, since the user may choose another;
        // each one too wide gives its own entry.
        for (int i = 0; i < c->count(); ++i) {
            const QString text = c->itemText(i);
            int needed = fm.horizontalAdvance(text);
            if (!c->itemIcon(i).isNull()) needed += c->iconSize().width() + 4;
            Add(c, text, needed, field.width());
        }
    }

    // Fits when the text and one pixel for the cursor lie inside the
    // contents less the edit's own margin of 2 pixels a side. A text that
    // does not fit is still readable from its start when the cursor stands
    // before it, since the edit scrolls to keep its cursor in sight.
    void Edit(const QLineEdit* e) {
        if (qobject_cast<const QComboBox*>(e->parentWidget()) ||
            qobject_cast<const QAbstractSpinBox*>(e->parentWidget()))
            return; // the compound control's own
        const QString text = e->displayText();
        if (text.isEmpty()) return;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->contentsRect();
        // The style takes the frame's width off the contents, so an edit without a frame has to
        // pass 0 or it would seem to have less room.
        opt.lineWidth =
            e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        if (e->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
        opt.features = QStyleOptionFrame::None;
        const QRect r = e->style()
                            ->subElementRect(QStyle::SE_LineEditContents, &opt, e)
                            .marginsRemoved(e->textMargins());
        const QFontMetrics fm = e->fontMetrics();
        // Contents 62 wide leave 58, so a text of 58 needs 59 and is reported, unless the cursor
        // stands at 0.
        const int needed = fm.horizontalAdvance(text) + 1;
        const int available = r.width() - 2 * 2;
        if (needed <= available || e->cursorPosition() == 0) return;
        Add(e, text, needed, available, false, true);
    }

    void List(const QAbstractItemView* v) {
        const QAbstractItemModel* m = v->model();
        if (!m || qobject_cast<const QComboBox*>(v->parentWidget())) return;
        const int width = v->viewport()->width();
        const int columns = m->columnCount(v->rootIndex());
        if (columns != 1) return; // tables size their own columns
        for (int r = 0; r < m->rowCount(v->rootIndex()); ++r) {
            const QModelIndex index = m->index(r, 0, v->rootIndex());
            const QRect item = v->visualRect(index);
            const int needed = v->sizeHintForIndex(index).width();
            // An item without a rectangle, such as one that is hidden, is measured against the
            // viewport. Otherwise the narrower of the two counts, because an item may reach past
            // what the viewport shows.
            const int available =
                item.isValid() && item.width() > 0 ? std::min(item.width(), width) : width;
            Add(v, index.data().toString(), needed, available);
        }
    }

    // Visits the control and then its children, depth first. A hidden control that was given a
    // size is still checked; one never placed is left out together with its children. Children
    // that are windows are skipped, as they do not lie inside this form.
    void Walk(const QWidget* w, const QWidget* root) {
        // A control that no one ever placed (a hidden one in a layout) has no
        // size to check yet.
        const bool placed = w == root || w->isVisibleTo(root) || w->testAttribute(Qt::WA_Resized);
        if (placed) {
            if (auto* l = qobject_cast<const QLabel*>(w))
                Label(l);
            else if (auto* b = qobject_cast<const QAbstractButton*>(w))
                Button(b);
            else if (auto* g = qobject_cast<const QGroupBox*>(w))
                GroupTitle(g);
            else if (auto* c = qobject_cast<const QComboBox*>(w))
                Combo(c);
            else if (auto* e = qobject_cast<const QLineEdit*>(w))
                Edit(e);
            else if (auto* v = qobject_cast<const QAbstractItemView*>(w))
                List(v);
        }
        if (!placed) return;
        for (QObject* child : w->children())
            if (auto* cw = qobject_cast<const QWidget*>(child); cw && !cw->isWindow())
                Walk(cw, root);
    }
};

} // namespace

QString ClippedText::Describe() const {
    QString who = control;
    if (controlId) who += QString(" (control %1)").arg(controlId);
    // An edit has its own wording because Edit reports it only when the cursor stands away from
    // the start.
    if (edit)
        return QString("%1: \"%2\" needs %3 px wide, has %4, and is not shown from its start")
            .arg(who, text)
            .arg(needed)
            .arg(available);
    return QString("%1: \"%2\" needs %3 px %4, has %5")
        .arg(who, text)
        .arg(needed)
        .arg(vertical ? "high" : "wide")
        .arg(available);
}

// A null root gives an empty list.
std::vector<ClippedText> FindClippedTexts(const QWidget* root) {
    Walker w;
    if (root) w.Walk(root, root);
    return w.found;
}

// ---- edits at their extremes ----

EditRangeRecorder::EditRangeRecorder() : m_previous(SetExchangeObserver(this)) {}

// Gives the observer's place back to the one found at construction. Recorders that overlap must
// therefore end in the reverse of the order they began, or the one ending first would push out
// another still in use.
EditRangeRecorder::~EditRangeRecorder() {
    SetExchangeObserver(m_previous);
}

// Keeps one entry per edit. Showing the same edit again renews the function but leaves a range
// already recorded in place.
void EditRangeRecorder::NumberShown(QLineEdit* edit, std::function<void(double)> show) {
    for (Field& f : m_fields)
        if (f.edit == edit) {
            f.show = std::move(show);
            return;
        }
    m_fields.push_back(Field{edit, std::move(show)});
}

// Looks for the entry made by NumberShown, so a range for a control not shown there before is
// ignored. A later check of the same edit overwrites its limits. The test for null keeps a null
// control from matching an entry without an edit.
void EditRangeRecorder::RangeChecked(QWidget* control, double minVal, double maxVal) {
    for (Field& f : m_fields)
        if (f.edit && f.edit == control) {
            f.ranged = true;
            f.minVal = minVal;
            f.maxVal = maxVal;
            return;
        }
}

std::vector<ClippedText> EditRangeRecorder::CheckExtremes(const QWidget* root) const {
    Walker w;
    for (const Field& f : m_fields) {
        QLineEdit* e = f.edit;
        // Passes over entries whose edit is null, those that never had a range checked, and edits
        // outside the root. With a null root nothing is measured.
        if (!e || !f.ranged || !root || !(e == root || root->isAncestorOf(e))) continue;
        // The same rule as in Walk: hidden and never given a size means nothing to measure yet.
        if (!e->isVisibleTo(root) && !e->testAttribute(Qt::WA_Resized)) continue;
        // Filled quietly: the form's own reactions to a changed text (an
        // output cleared, a button enabled) are no part of the check.
        const QSignalBlocker quiet(e);
        const QString text = e->text();
        const int cursor = e->cursorPosition();
        // Either limit may give the longer text: from -1000 to 5 it is the lower one. The edit is
        // filled by the form's own function, so the number is measured in the format the user
        // would see.
        for (const double v : {f.minVal, f.maxVal}) {
            f.show(v);
            w.Edit(e);
        }
        // Setting a text moves the cursor to its end, so the cursor is put back second. Both
        // happen while the edit's signals are still blocked.
        e->setText(text);
        e->setCursorPosition(cursor);
    }
    return w.found;
}

// ---- controls cut off or overlapping ----

namespace {

// The frames that other controls sit in.
bool IsFrame(const QWidget* w) {
    // A plain QFrame is matched by its exact class: labels and scroll areas derive from QFrame
    // too, and a cast would take them for frames.
    return qobject_cast<const QGroupBox*>(w) || w->metaObject() == &QFrame::staticMetaObject;
}

// Controls made of parts of their own, which count as one.
bool IsCompound(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// Whether the user can see anything of it: an empty label is a placeholder.
bool ShowsSomething(const QWidget* w) {
    // A label with a frame shape draws its border even when empty, so it counts as seen.
    if (auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().isEmpty() || !l->pixmap().isNull() || l->frameShape() != QFrame::NoFrame;
    return true;
}

QString Name(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += " \"" + w->objectName() + "\"";
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    else if (auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text();
    // The first 40 characters are enough to recognise the control in a report.
    if (!text.isEmpty()) name += " \"" + text.left(40) + "\"";
    if (const int id = ControlID(w)) name += QString(" (control %1)").arg(id);
    return name;
}

// A form in a scroll area that scrolls is reachable whole.
bool ScrollsIntoView(const QWidget* w) {
    // A scroll area keeps its form inside a viewport widget, so the area is the form's
    // grandparent. If either scroll bar is switched off for good, part of the form may stay out of
    // reach and the exception does not hold.
    const QWidget* viewport = w->parentWidget();
    auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == w &&
           area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
           area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

// Where a control shows itself, in its own coordinates: a label only
// where its text or picture lies, since its box may reach past both.
QRect ShownRect(const QWidget* w) {
    auto* l = qobject_cast<const QLabel*>(w);
    // A label with a frame draws the border of its whole box, as other controls fill theirs.
    if (!l || l->frameShape() != QFrame::NoFrame) return w->rect();
    const QRect area =
        l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (!l->pixmap().isNull())
        return l->style()->itemPixmapRect(area, int(l->alignment()), l->pixmap()) & w->rect();
    // Rich text is not laid out here, so the whole box stands for it.
    if (l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return w->rect();
    // The alignment places the text within the area: a left-aligned text of 50 in a label 200 wide
    // takes up the left 50, and a button over the empty rest is no overlap.
    const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
    return l->fontMetrics().boundingRect(area, flags, l->buddy() ? Shown(l->text()) : l->text());
}

// A control that takes part in the overlap test, with the part of it that can be seen, in the
// root's coordinates.
struct Leaf {
    const QWidget* w;
    QRect visible;
};

// Goes down the tree with `clip`, the part of `w` still visible after its ancestors have cut it,
// in the root's coordinates. Each child is tested against its parent's box and then visited with
// its own, smaller clip. Controls at the ends of the branches go into `leaves` for the overlap
// test. A compound control is entered only when it is the root itself.
void Collect(const QWidget* w, const QWidget* root, const QRect& clip,
             std::vector<MisplacedControl>& found, std::vector<Leaf>& leaves) {
    bool hasVisibleChild = false;
    if (w == root || !IsCompound(w)) {
        const QRect own(w->mapTo(root, QPoint(0, 0)), w->size());
        for (QObject* child : w->children()) {
            auto* c = qobject_cast<const QWidget*>(child);
            // isHidden is true only for a control that is itself hidden, so a form not yet on the
            // screen can be checked; isVisible would be false for all its controls.
            if (!c || c->isWindow() || c->isHidden()) continue;
            hasVisibleChild = true;
            const QRect rect(c->mapTo(root, QPoint(0, 0)), c->size());
            const QRect shown = ShownRect(c).translated(rect.topLeft());
            // What can be seen now; a form that scrolls is cut by nothing.
            const QRect inner = shown & clip;
            // A child reaching from 90 to 110 in a parent 100 wide is reported with a visible part
            // 10 wide. The test uses the parent's full box, not the clip, so a control whose
            // parent is cut off is not reported again for that.
            if (!ScrollsIntoView(c) && !own.contains(shown)) {
                MisplacedControl m;
                m.controlId = ControlID(c);
                m.control = Name(c);
                m.rect = shown;
                m.visible = shown & own;
                found.push_back(m);
            }
            Collect(c, root, inner, found, leaves);
        }
    }
    // Frames are left out because other controls lie in them by design, and a control with visible
    // children is represented by those children. A control of which nothing can be seen overlaps
    // nothing.
    if (w != root && !IsFrame(w) && ShowsSomething(w) && (IsCompound(w) || !hasVisibleChild) &&
        !clip.isEmpty())
        leaves.push_back(Leaf{w, clip});
}

} // namespace

QString MisplacedControl::Describe() const {
    const auto box = [](const QRect& r) {
        return QString("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // An empty `other` marks a control cut off by its parent; otherwise the entry is an overlap,
    // and `visible` holds the area both share.
    if (other.isEmpty())
        return QString("%1 at %2 is cut off: %3 of it can be seen")
            .arg(control, box(rect), visible.isEmpty() ? QString("nothing") : box(visible));
    return QString("%1 at %2 lies over %3 in %4").arg(control, box(rect), other, box(visible));
}

std::vector<MisplacedControl> FindMisplacedControls(const QWidget* root) {
    std::vector<MisplacedControl> found;
    if (!root) return found;
    std::vector<Leaf> leaves;
    // The root's own box is the first clip, so what lies outside it does not count as seen.
    Collect(root, root, root->rect(), found, leaves);
    // Starting `j` after `i` takes each pair once, so an overlap is reported under the control
    // collected first, with the second as `other`. The number of comparisons grows with the square
    // of the number of leaves.
    for (size_t i = 0; i < leaves.size(); ++i)
        for (size_t j = i + 1; j < leaves.size(); ++j) {
            const QRect both = leaves[i].visible & leaves[j].visible;
            if (both.isEmpty()) continue;
            MisplacedControl m;
            m.controlId = ControlID(leaves[i].w);
            m.control = Name(leaves[i].w);
            m.other = Name(leaves[j].w);
            // The report gives the control's whole box, while the comparison used only its visible
            // part; for a label the box can be much larger than its text.
            m.rect = QRect(leaves[i].w->mapTo(root, QPoint(0, 0)), leaves[i].w->size());
            m.visible = both;
            found.push_back(m);
        }
    return found;
}
