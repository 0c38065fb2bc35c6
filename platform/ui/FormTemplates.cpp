#include "platform/ui/FormTemplates.h"

namespace {
std::vector<FormTemplate>& Table() {
    static std::vector<FormTemplate> table;
    return table;
}
} // namespace

namespace FormTemplates {
bool Register(std::string name, std::function<FormInstance()> create) {
    Table().push_back({std::move(name), std::move(create)});
    return true;
}

const std::vector<FormTemplate>& All() {
    return Table();
}
} // namespace FormTemplates
