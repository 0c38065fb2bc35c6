#include "platform/archive/Serializable.h"

#include <unordered_map>

const ClassInfo Serializable::classInfo = {"Serializable", 0xFFFF, nullptr, nullptr};

bool ClassInfo::IsDerivedFrom(const ClassInfo* other) const {
    for (const ClassInfo* p = this; p; p = p->base)
        if (p == other) return true;
    return false;
}

namespace ClassRegistry {
namespace {
// Function-local so that DEFINE_SERIAL in other translation units can
// register during static initialisation, whatever order that runs in.
std::unordered_map<std::string, const ClassInfo*>& Map() {
    static std::unordered_map<std::string, const ClassInfo*> map;
    return map;
}
} // namespace

void Register(const ClassInfo* info) {
    Map()[info->name] = info;
}

const ClassInfo* Find(const std::string& name) {
    const auto& map = Map();
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}
} // namespace ClassRegistry
