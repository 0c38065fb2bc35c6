#pragma once
// Run-time class information and the registry that maps stored class names
// to factories, for the class-tagged objects of the archive.

#include <cstdint>
#include <memory>
#include <string>

class CArchive;
class Serializable;

struct ClassInfo {
    const char* name;
    uint16_t schema;
    Serializable* (*create)(); // null for abstract classes
    const ClassInfo* base;

    bool IsDerivedFrom(const ClassInfo* other) const;
};

class Serializable {
public:
    virtual ~Serializable() = default;
    virtual const ClassInfo* GetClassInfo() const = 0;
    virtual void Serialize(CArchive& ar) = 0;
    bool IsKindOf(const ClassInfo* info) const { return GetClassInfo()->IsDerivedFrom(info); }

    static const ClassInfo classInfo;
};

namespace ClassRegistry {
// Registers a class under its stored name; a later registration of the same
// name replaces the earlier one.
void Register(const ClassInfo* info);
// The class stored under `name`, or null.
const ClassInfo* Find(const std::string& name);
} // namespace ClassRegistry

// Declares the class information of a serialisable class. Use inside the
// class body; DEFINE_SERIAL in one source file.
#define DECLARE_SERIAL(cls)                                                                        \
public:                                                                                            \
    static const ClassInfo classInfo;                                                              \
    const ClassInfo* GetClassInfo() const override {                                               \
        return &classInfo;                                                                         \
    }                                                                                              \
    static Serializable* CreateObject();

// Defines it and registers the stored name at start-up.
#define DEFINE_SERIAL(cls, basecls, schemaNo)                                                      \
    Serializable* cls::CreateObject() {                                                            \
        return new cls;                                                                            \
    }                                                                                              \
    const ClassInfo cls::classInfo = {#cls, schemaNo, &cls::CreateObject, &basecls::classInfo};    \
    namespace {                                                                                    \
    const bool cls##_registered = (ClassRegistry::Register(&cls::classInfo), true);                \
    }
