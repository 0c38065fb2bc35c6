#include "platform/ui/DisabledLook.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace {

constexpr QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::Text,
                                              QPalette::ButtonText};

class DisabledLookFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        // Polish covers palettes set before the widget was first shown;
        // PaletteChange those set (or inherited) later.
        if ((e->type() == QEvent::PaletteChange || e->type() == QEvent::Polish) &&
            o->isWidgetType())
            ApplyDisabledLook(static_cast<QWidget*>(o));
        return false;
    }
};

} // namespace

bool ApplyDisabledLook(QWidget* w) {
    const QPalette app = QApplication::palette(w);
    QPalette pal = w->palette();
    bool changed = false;
    for (QPalette::ColorRole r : kTextRoles) {
        const QColor enabled = pal.color(QPalette::Active, r);
        const QColor disabled = app.color(QPalette::Disabled, r);
        // Only text coloured for every group alike: a palette that already
        // tells the disabled look apart keeps it.
        if (pal.color(QPalette::Disabled, r) == enabled && enabled != disabled) {
            pal.setColor(QPalette::Disabled, r, disabled);
            changed = true;
        }
    }
    // A disabled edit or check box is drawn on the disabled field colour
    // where the form gave its field a colour of its own for every group.
    const QColor base = pal.color(QPalette::Active, QPalette::Base);
    if (changed && pal.color(QPalette::Disabled, QPalette::Base) == base &&
        base != app.color(QPalette::Active, QPalette::Base))
        pal.setColor(QPalette::Disabled, QPalette::Base,
                     app.color(QPalette::Disabled, QPalette::Base));
    if (changed) w->setPalette(pal);
    return changed;
}

void UseDisabledLook() {
    static DisabledLookFilter* filter = nullptr;
    if (filter || !qApp) return;
    filter = new DisabledLookFilter(qApp);
    qApp->installEventFilter(filter);
}
