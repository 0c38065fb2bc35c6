/*
 * Carries one number between a model value and its control, multiplying by the scale to show it
 * and dividing to store it.
 */
#include "framework/FieldSpec.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "framework/SmallControls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

double ShownValue(const FieldSpec& f, double stored) {
    const double shown = stored * f.scale;
    if (!f.whole) return shown;
    if (!std::isfinite(shown)) return 0.0;
    // At scale 100, 0.29 becomes 28.999..., which truncation would show as 28. The clamp keeps the
    // callers' casts to int in range.
    return std::clamp(f.scale != 1.0 ? std::round(shown) : std::trunc(shown), -1e9, 1e9);
}

void ExchangeField(CDataExchange* pDX, const FieldSpec& f, double& stored) {
    if (f.whole) {
        int shown = int(ShownValue(f, stored));
        DDX_Text(pDX, f.id, shown);
        DDV_MinMaxInt(pDX, shown, int(f.lo), int(f.hi));
        // Any hidden fraction is lost here: 0.123 at scale 100 shows 12 and comes back as 0.12.
        if (pDX->m_bSaveAndValidate && !pDX->Failed()) stored = shown / f.scale;
        return;
    }
    double shown = ShownValue(f, stored);
    if (f.decimals >= 0)
        DDX_TextDecimals(pDX, f.id, shown, f.decimals);
    else
        DDX_Text(pDX, f.id, shown);
    DDV_MinMaxDouble(pDX, shown, f.lo, f.hi);
    if (pDX->m_bSaveAndValidate && !pDX->Failed()) stored = shown / f.scale;
}

bool ShowsStoredValue(const FieldSpec& f, double stored, const QWidget* form) {
    auto* edit = qobject_cast<const QLineEdit*>(FindControl(form, f.id));
    // Compares text, so "12.0" does not match 12; a missing control gives false.
    return f.whole && edit && edit->text().trimmed() == QString::number(int(ShownValue(f, stored)));
}
