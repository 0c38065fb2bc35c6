#pragma once
// Every dialog and form template of the program, each registered beside its
// class, so that checks that walk all of them (the layout check in the
// tests) also meet the ones added later.
//
// Register with VOLTARIS_FORM_TEMPLATE in the .cpp that defines the class:
//
//     VOLTARIS_FORM_TEMPLATE(CHHSpeedDlg, [] { return
//     FormInstance::Of(std::make_unique<CHHSpeedDlg>()); });
//
// The registration runs when that object file is linked, which it is in
// every program that can show the dialog. A factory may rely on a running
// application (its document and model data) where its class needs one.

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
// Returns true, so that a registration can initialise a static.
bool Register(std::string name, std::function<FormInstance()> create);
const std::vector<FormTemplate>& All();
} // namespace FormTemplates

#define VOLTARIS_FORM_TEMPLATE_CAT2(a, b) a##b
#define VOLTARIS_FORM_TEMPLATE_CAT(a, b) VOLTARIS_FORM_TEMPLATE_CAT2(a, b)
#define VOLTARIS_FORM_TEMPLATE(Name, ...)                                                          \
    namespace {                                                                                    \
    [[maybe_unused]] const bool VOLTARIS_FORM_TEMPLATE_CAT(g_formTemplate_, __LINE__) =            \
        FormTemplates::Register(#Name, __VA_ARGS__);                                               \
    }
