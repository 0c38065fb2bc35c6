#pragma once
// Every dialog and form template of the program, for checks that walk all of
// them (the layout check in the tests). Each file of dialogs registers its
// templates in one function beside their classes, called from its model's
// record or its library's registration at start-up:
//
//     void RegisterHHDialogsForms() {
//         FormTemplates::Register("CHHSpeedDlg",
//             [] { return FormInstance::Of(std::make_unique<CHHSpeedDlg>()); });
//     }
//
// A factory may rely on a running application (its document and model data)
// where its class needs one.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct FormInstance {
    // Whatever the widget needs to live (model data it points into); it
    // outlives the widget.
    std::shared_ptr<void> keepAlive;
    std::unique_ptr<QWidget> widget;

    template <class W>
    static FormInstance Of(std::unique_ptr<W> w, std::shared_ptr<void> keep = nullptr) {
        FormInstance f;
        f.keepAlive = std::move(keep);
        f.widget = std::move(w);
        return f;
    }
};

struct FormTemplate {
    std::string name;
    std::function<FormInstance()> create;
};

namespace FormTemplates {
// A template registered again under its name replaces the earlier one.
void Register(std::string name, std::function<FormInstance()> create);
const std::vector<FormTemplate>& All();
} // namespace FormTemplates
