#include "framework/PrintOptionsDlg.h"

CPrintOptionsDlg::CPrintOptionsDlg(QWidget* pParent) : CDialog(289, pParent) { setWindowTitle("Print options"); }
CPrintOptionsDlg::~CPrintOptionsDlg() = default;
bool CPrintOptionsDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CPrintOptionsDlg::DoDataExchange(CDataExchange* pDX) { (void)pDX; }
