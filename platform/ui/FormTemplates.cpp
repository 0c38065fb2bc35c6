/*
 * Keeps the one table of form templates, which Register fills and All hands out for reading.
 */
#include "platform/ui/FormTemplates.h"

namespace {
// Built on first use, so a registration may run before main.
std::vector<FormTemplate>& Table() {
    static std::vector<FormTemplate> table;
    return table;
}
} // namespace

namespace FormTemplates {
void Register(std::string name, std::function<FormInstance()> create) {
    for (FormTemplate& t : Table())
        if (t.name == name) {
            t.create = std::move(create);
            return;
        }
    Table().push_back({std::move(name), std::move(create)});
}

const std::vector<FormTemplate>& All() {
    return Table();
}
} // namespace FormTemplates
