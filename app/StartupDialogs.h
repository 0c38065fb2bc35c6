#pragma once
// The start-up model chooser and the About box: black dialogs with yellow
// labels, our picture, a looping animation and picture buttons.

#include "platform/ui/Dialog.h"

class CAnimateCtrl;
class CHoverButton;
class QBoxLayout;

// What the two dialogs share: the picture and animation on the left, the
// labels on the right, a black background.
class CSplashDialog : public CDialog {
    Q_OBJECT
public:
    CSplashDialog(UINT nIDTemplate, bool withTagline);

    bool OnInitDialog() override;
    CAnimateCtrl* Animation() const { return m_pAnimation; }

protected:
    void paintEvent(QPaintEvent* e) override;
    // The column under the labels, for the dialog's buttons.
    QBoxLayout* ButtonColumn() const { return m_pButtons; }
    CHoverButton* AddHoverButton(int nID, const QString& text, UINT nBitmap, const QString& tip);

private:
    CAnimateCtrl* m_pAnimation;
    QBoxLayout* m_pButtons;
};

class CModelChooserDlg : public CSplashDialog {
    Q_OBJECT
public:
    CModelChooserDlg();

    bool OnInitDialog() override;
    void OnHelp();

    // The model chosen: the default model (DefaultModel) until a model
    // button is pressed.
    int m_nModel;

protected:
    // The models' keys and "?" act without Alt, as mnemonics of a dialog's
    // buttons do.
    void keyPressEvent(QKeyEvent* e) override;
};

class CAboutDlg : public CSplashDialog {
    Q_OBJECT
public:
    CAboutDlg();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// Registers the dialog templates of StartupDialogs.cpp (FormTemplates.h).
void RegisterStartupDialogsForms();
