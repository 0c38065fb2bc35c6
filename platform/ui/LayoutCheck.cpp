#include "platform/ui/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextDocument>

#include "platform/ui/Dialog.h"

namespace {

// The text as drawn: a mnemonic '&' shows as an underline, "&&" as '&'.
QString Shown(const QString& text) {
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
    return fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

class Walker {
public:
    std::vector<ClippedText> found;

    void Add(const QWidget* w, const QString& text, int needed, int available,
             bool vertical = false) {
        if (needed <= available) return;
        ClippedText c;
        c.controlId = ControlID(w);
        c.control = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty()) c.control += " \"" + w->objectName() + "\"";
        c.text = text;
        c.needed = needed;
        c.available = available;
        c.vertical = vertical;
        found.push_back(c);
    }

    void Label(const QLabel* l) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return;
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        const QRect area =
            l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const int indent = std::max(0, l->indent());
        const int width = area.width() - indent;
        const QFontMetrics fm = l->fontMetrics();
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            if (l->wordWrap()) {
                doc.setTextWidth(width);
                Add(l, l->text(), int(doc.size().height()), area.height(), true);
            } else {
                Add(l, l->text(), int(doc.idealWidth()), width);
            }
            return;
        }
        const QString text = l->buddy() ? Shown(l->text()) : l->text();
        if (l->wordWrap()) {
            const QRect r = fm.boundingRect(QRect(0, 0, width, 100000),
                                            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
            Add(l, text, r.width(), width);
            Add(l, text, r.height(), area.height(), true);
            return;
        }
        Add(l, text, TextWidth(fm, text), width);
        Add(l, text, TextHeight(fm, text), area.height(), true);
    }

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
        for (int i = 0; i < c->count(); ++i) {
            const QString text = c->itemText(i);
            int needed = fm.horizontalAdvance(text);
            if (!c->itemIcon(i).isNull()) needed += c->iconSize().width() + 4;
            Add(c, text, needed, field.width());
        }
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
            const int available =
                item.isValid() && item.width() > 0 ? std::min(item.width(), width) : width;
            Add(v, index.data().toString(), needed, available);
        }
    }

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
    return QString("%1: \"%2\" needs %3 px %4, has %5")
        .arg(who, text)
        .arg(needed)
        .arg(vertical ? "high" : "wide")
        .arg(available);
}

std::vector<ClippedText> FindClippedTexts(const QWidget* root) {
    Walker w;
    if (root) w.Walk(root, root);
    return w.found;
}
