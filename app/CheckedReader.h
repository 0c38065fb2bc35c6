#pragma once
// Reads values from an archive and checks each before it is kept: a value
// outside its range, or not a number, refuses the whole record with the
// field named, so a damaged file never reaches the code that uses it. A
// value that is no number is said to be so, whatever range it had to be in.

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/archive/Archive.h"
#include "platform/core/Types.h"

class CheckedReader {
public:
    // `what` names the record in the messages ("the Hodgkin-Huxley ").
    CheckedReader(CArchive& ar, std::string what) : m_ar(ar), m_what(std::move(what)) {}

    uint16_t Word() { return m_ar.ReadWord(); }
    uint32_t DWord() { return m_ar.ReadDWord(); }
    int Flag() { return m_ar.ReadWord() ? 1 : 0; }
    int Bool() { return m_ar.ReadDWord() ? 1 : 0; }
    COLORREF Colour() { return m_ar.ReadDWord(); }
    void Skip(int words) {
        for (int i = 0; i < words; ++i)
            (void)m_ar.ReadWord();
    }

    double Finite(const char* field) {
        const double v = m_ar.ReadDouble();
        if (!std::isfinite(v)) Fail(field, "is not a number");
        return v;
    }
    float FiniteFloat(const char* field) {
        const float v = m_ar.ReadFloat();
        if (!std::isfinite(v)) Fail(field, "is not a number");
        return v;
    }
    double Range(const char* field, double lo, double hi) {
        const double v = Finite(field);
        if (v < lo || v > hi) FailRange(field, lo, hi);
        return v;
    }
    int Int(const char* field, int lo, int hi) {
        const int32_t v = m_ar.ReadLong();
        if (v < lo || v > hi) FailRange(field, lo, hi);
        return v;
    }
    int WordRange(const char* field, int lo, int hi) {
        const int v = m_ar.ReadWord();
        if (v < lo || v > hi) FailRange(field, lo, hi);
        return v;
    }
    int DWordRange(const char* field, int lo, int hi) {
        const uint32_t v = m_ar.ReadDWord();
        if (v > uint32_t(hi) || int(v) < lo) FailRange(field, lo, hi);
        return int(v);
    }

    // A value read elsewhere (by a base class), checked once it is known; a
    // value that is not a number is outside every range.
    void Within(const char* field, double v, double lo, double hi) {
        if (!(v >= lo && v <= hi)) FailRange(field, lo, hi);
    }

    [[noreturn]] void Fail(const char* field, const char* problem) {
        m_ar.ThrowFormat(m_what + field + " " + problem);
    }
    [[noreturn]] void FailRange(const char* field, double lo, double hi) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "is not between %g and %g", lo, hi);
        Fail(field, buf);
    }

    CArchive& Archive() { return m_ar; }

private:
    CArchive& m_ar;
    std::string m_what;
};
