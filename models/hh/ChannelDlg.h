#pragma once
// The "Membrane Channel Model" cartoon: the first channel of the Na patch
// and of the K patch drawn with their gates, following them step by step,
// with the drugs that block them. Modeless, owned by the Hodgkin-Huxley
// Results view for its lifetime; Close only hides it.

#include <QRect>

#include "platform/core/Types.h"
#include "platform/ui/Dialog.h"

class QPainter;
class QPushButton;

class CMembraneChannelDlg : public CDialog {
    Q_OBJECT
public:
    // The logical drawing space, stretched to the client area.
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 240;

    explicit CMembraneChannelDlg(QWidget* pParent = nullptr);

    // Brings the cartoon to the four gates of the first channel (m1, m2, m3,
    // h for Na; n1 to n4 for K; 0 closed, 1 open). Repaints only what changed.
    void UpdateNa(const int* gates);
    void UpdateK(const int* gates);
    // With scorpion toxin the h gate is shown open.
    void SetDrugs(BOOL ttx, BOOL tea, BOOL scorpion);

    // Close and the close box hide the dialog; it is never destroyed here.
    void OnCancel() override;
    void OnOK() override { OnCancel(); }

    // The state as drawn, for the view and the tests.
    const int* NaGatesShown() const { return m_naShown; }
    const int* KGatesShown() const { return m_kShown; }
    BOOL NaArrowDrawn() const { return m_bNaArrow; }
    BOOL KArrowDrawn() const { return m_bKArrow; }
    BOOL TTX() const { return m_bTTX; }
    BOOL TEA() const { return m_bTEA; }
    BOOL Scorpion() const { return m_bScorpion; }

    // A logical rectangle in client pixels.
    QRect ToClient(const QRect& logical) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool NaConducts() const;
    bool KConducts() const;
    void DrawPicture(QPainter& p) const;
    void DirtyRow(int y, int x0, int x1);

    int m_naShown[4] = {0, 0, 0, 0};
    int m_kShown[4] = {0, 0, 0, 0};
    int m_naActual[4] = {0, 0, 0, 0}; // the h gate as the patch has it
    BOOL m_bNaArrow = FALSE;
    BOOL m_bKArrow = FALSE;
    BOOL m_bTTX = FALSE;
    BOOL m_bTEA = FALSE;
    BOOL m_bScorpion = FALSE;
    QPushButton* m_pClose = nullptr;
};

// Registers the dialog templates of ChannelDlg.cpp (FormTemplates.h).
void RegisterChannelDlgForms();
