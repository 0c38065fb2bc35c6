#pragma once
// Small pieces every stored record uses.

#include <string>

#include "platform/archive/Archive.h"
#include "platform/core/Types.h"

// Storing writes the 32-bit marker; loading skips four bytes unchecked.
void SerializeReserved(CArchive& ar, uint32_t dwMarker);
// Storing writes the tag; loading reads one string and discards it.
void SerializeTagString(CArchive& ar, const std::string& strTag);

// The version line of a file as a message may show it: the text up to its
// first unprintable character, at most 60 characters (a file that is not of
// ours holds bytes there).
std::string ReadableVersion(const std::string& stored);

// Non-zero only while an old 16-bit parameter file is read: 1 Hodgkin-Huxley,
// 2 cable, 3 patch, 4 network, 5 nerve-cell.
extern int g_nLegacyModule;

// Sets g_nLegacyModule for a scope and puts it back to 0 on every way out.
class LegacyModuleScope {
public:
    explicit LegacyModuleScope(int module) { g_nLegacyModule = module; }
    ~LegacyModuleScope() { g_nLegacyModule = 0; }
    LegacyModuleScope(const LegacyModuleScope&) = delete;
    LegacyModuleScope& operator=(const LegacyModuleScope&) = delete;
};
