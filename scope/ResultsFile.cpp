/*
 * Writes a run's results either as binary, a header followed by rows of 32-bit floats, or as text
 * in padded columns. A binary file needs its header first, since that fixes how many values each
 * row must have; Close then goes back to fill in the number of rows. Every write passes through
 * Put, which remembers a failure, so the result of Close covers the whole file.
 */
#include "scope/ResultsFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "app/VoltarisDoc.h"
#include "platform/archive/Archive.h"

namespace {
// Low byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void PutLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// A double as the row's float; out of range becomes an infinity rather than
// an undefined conversion.
float ToFloat(double v) {
    // A NaN fails both comparisons and stays a NaN in the float.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v > kMax) return std::numeric_limits<float>::infinity();
    if (v < -kMax) return -std::numeric_limits<float>::infinity();
    return float(v);
}
} // namespace

CResultsFile::CResultsFile(std::unique_ptr<COutputFile> file, Kind kind)
    : m_pFile(std::move(file)), m_kind(kind) {}

CResultsFile::~CResultsFile() {
    // The result is lost here; a caller that needs to know of a failure calls Close itself.
    Close();
}

bool CResultsFile::IsOpen() const {
    return m_pFile && m_pFile->Handle();
}

// After one failed write this returns false for good, even if a later write succeeds.
bool CResultsFile::Put(const void* p, size_t n) {
    if (!m_pFile->Write(p, n)) m_bFailed = true;
    return !m_bFailed;
}

bool CResultsFile::WriteBinaryHeader(std::string_view title, double dTimeStep,
                                     const SweepTraceRecord* pRecords, int nTraces) {
    if (!IsBinary() || m_nTraces >= 0 || nTraces < 0 || nTraces > kMaxTraces) return false;
    if (nTraces > 0 && !pRecords) return false;
    // The count's place is worked out from the present position, so the header need not begin at
    // the start of the file.
    const long start = std::ftell(m_pFile->Handle());
    if (start < 0) {
        m_bFailed = true;
        return false;
    }
    title = title.substr(0, kMaxTitle);

    CArchive ar(CArchive::store);
    ar.WriteWord(0);
    ar.WriteByte(uint8_t(title.size()));
    ar.WriteBytes(title.data(), title.size());
    ar.WriteDouble(dTimeStep);
    ar.WriteLong(nTraces);
    const long countPos = start + long(ar.Buffer().size());
    ar.WriteLong(0); // sample count, patched by Close
    ar.WriteLong(0);
    ar.WriteDouble(0.0);
    // All kMaxTraces records are written, unused ones with default values, so the header's length
    // varies only with the title.
    for (int i = 0; i < kMaxTraces; ++i) {
        const SweepTraceRecord r = i < nTraces ? pRecords[i] : SweepTraceRecord();
        ar.WriteLong(r.flag);
        ar.WriteDouble(r.top);
        ar.WriteDouble(r.bottom);
        ar.WriteLong(r.code);
    }
    if (!Put(ar.Buffer().data(), ar.Buffer().size())) return false;
    // Set only once the header is written; until then WriteBinaryRow refuses rows.
    m_nTraces = nTraces;
    m_nSampleCountPos = countPos;
    m_nRows = 0;
    return true;
}

bool CResultsFile::WriteBinaryRow(const double* pValues, int nValues) {
    if (!IsBinary() || m_nTraces < 0 || nValues != m_nTraces) return false;
    uint8_t row[kMaxTraces * 4];
    for (int i = 0; i < nValues; ++i) {
        const float f = ToFloat(pValues[i]);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        PutLE32(row + 4 * i, bits);
    }
    if (!Put(row, size_t(nValues) * 4)) return false;
    // The count is a 32-bit signed field; it stops rather than wraps.
    if (m_nRows < uint32_t(std::numeric_limits<int32_t>::max())) ++m_nRows;
    return true;
}

std::string CResultsFile::ColumnTitle(std::string_view title) {
    std::string cell(title);
    // A title as wide as the column or wider still gets one space after it.
    cell.resize(std::max(cell.size() + 1, size_t(kColumnWidth)), ' ');
    return cell;
}

bool CResultsFile::WriteTextTitles(const std::vector<std::string>& cells) {
    if (!IsText()) return false;
    std::string line(kTimeTitle);
    for (const std::string& c : cells)
        line += c;
    return WriteTextLine(line);
}

bool CResultsFile::WriteTextLine(std::string_view line) {
    if (!IsText()) return false;
    return Put(line.data(), line.size()) && Put("\n", 1);
}

size_t CResultsFile::FormatCell(char* buf, double dValue) {
    // 1.5 becomes "1.500000" and nine spaces. The size passed leaves a byte spare for the
    // separating space added below.
    int n = std::snprintf(buf, kCellBuffer - 1, "%-17lf", dValue);
    // A tiny negative value (a sum that cancels to 1e-17) prints as
    // "-0.000000": a printed zero carries no sign.
    if (n > 1 && buf[0] == '-' && std::strspn(buf + 1, "0.") == std::strcspn(buf + 1, " "))
        n = std::snprintf(buf, kCellBuffer - 1, "%-17lf", 0.0);
    if (n < 0) n = 0;
    // snprintf returns the length it wanted, which can be more than it stored.
    size_t len = std::min(size_t(n), kCellBuffer - 2);
    // A value that fills its column (no padding left at its end) would
    // touch the next one.
    if (len > 0 && buf[len - 1] != ' ') buf[len++] = ' ';
    buf[len] = '\0';
    return len;
}

bool CResultsFile::FlushRow() {
    const bool ok = m_nRowUsed == 0 || Put(m_row, m_nRowUsed);
    // Emptied even after a failed write, so the row can go on being formatted.
    m_nRowUsed = 0;
    return ok;
}

bool CResultsFile::WriteTextRow(double dTime, const double* pValues, int nValues) {
    if (!IsText() || nValues < 0 || (nValues > 0 && !pValues)) return false;
    m_nRowUsed = 0;
    bool ok = true;
    for (int i = -1; i < nValues; ++i) {
        // A cell takes at most kCellBuffer - 1 characters, so this check also leaves room for the
        // newline.
        if (sizeof m_row - m_nRowUsed < kCellBuffer) ok = FlushRow() && ok;
        m_nRowUsed += FormatCell(m_row + m_nRowUsed, i < 0 ? dTime : pValues[i]);
    }
    m_row[m_nRowUsed++] = '\n';
    ok = FlushRow() && ok;
    if (ok && m_nRows < uint32_t(std::numeric_limits<int32_t>::max())) ++m_nRows;
    return ok;
}

bool CResultsFile::Close() {
    if (!IsOpen()) return !m_bFailed;
    if (m_kind == binary && m_nSampleCountPos >= 0) {
        uint8_t count[4];
        PutLE32(count, m_nRows);
        if (!m_pFile->WriteAt(m_nSampleCountPos, count, 4)) m_bFailed = true;
    }
    // Buffered data may fail to reach the disk only now, so the flush is checked before closing.
    if (std::fflush(m_pFile->Handle()) != 0) m_bFailed = true;
    m_pFile->Close();
    m_pFile.reset();
    return !m_bFailed;
}
