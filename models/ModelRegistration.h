#pragma once
// The model registry: RegisterModels gives the application each model's data
// class and views. A model without views of its own gets the empty Setup and
// Results panes below (forms with their titles; the Results pane keeps the run
// state honest).

#include "app/RunView.h"
#include "framework/BaseView.h"

class CEmptySetupView : public CVoltarisBaseView {
    Q_OBJECT
public:
    explicit CEmptySetupView(int nModel);
    ~CEmptySetupView() override;
    void OnInitialUpdate() override;
    void OnActivateView(bool active) override;

private:
    int m_nModel;
};

class CEmptyResultsView : public CVoltarisBaseView, public CRunView {
    Q_OBJECT
public:
    explicit CEmptyResultsView(int nModel);
    void OnInitialUpdate() override;
    void OnActivateView(bool active) override;

    BOOL IdleStep() override;
    void ActivateAndRun() override;
    void ClearDisplay() override;
    void OnStart() override;
    void OnEnd() override;

private:
    void EndRun();
    int m_nModel;
};

// Registers the six models' data classes and views.
void RegisterModels();
