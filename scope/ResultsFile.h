#pragma once
// The results file a sweep Results view writes during a run: either the
// binary sweep file (.flt) for the outside viewer, with its header and the
// sample count filled in when the run ends, or a text file of columns
// (.txt). Each model supplies its title, its trace records or column titles
// and its rows; this object owns the frame of both formats. Writing a row
// allocates nothing, and formats text only into a text file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class COutputFile;

// One trace's record in the binary header (24 bytes in the file).
struct SweepTraceRecord {
    int32_t flag = 0;    // 1 when the axis of the trace is shown
    double top = 0.0;    // the axis's current top value
    double bottom = 0.0; // and bottom value
    int32_t code = 0;    // the model's code of the trace
};

class CResultsFile {
public:
    enum Kind { binary, text };

    static constexpr int kMaxTraces = 16;
    static constexpr int kColumnWidth = 17;
    static constexpr std::string_view kTimeTitle = "Time (ms)        ";
    // The title field is one length byte; 255 would be the archive's escape.
    static constexpr size_t kMaxTitle = 254;
    static constexpr size_t kTraceRecordBytes = 24;
    // Fixed fields 1 and 3 to 7, without the title.
    static constexpr size_t kFixedHeaderBytes = 30;

    // Takes the file OpenOutputFile made; a null file (a cancelled dialog)
    // gives an object that is not open and writes nothing.
    CResultsFile(std::unique_ptr<COutputFile> file, Kind kind);
    // Closes as Close does, so an abandoned run still leaves a whole file.
    ~CResultsFile();
    CResultsFile(const CResultsFile&) = delete;
    CResultsFile& operator=(const CResultsFile&) = delete;

    bool IsOpen() const;
    Kind GetKind() const { return m_kind; }
    bool IsBinary() const { return IsOpen() && m_kind == binary; }
    bool IsText() const { return IsOpen() && m_kind == text; }
    // Rows written since the header or title line (the binary sample count).
    uint32_t RowCount() const { return m_nRows; }
    // Where the binary sample count lies in the file; -1 before the header.
    long SampleCountPosition() const { return m_nSampleCountPos; }
    // A write (or the final patch) failed, e.g. the disk is full.
    bool Failed() const { return m_bFailed; }

    // Binary: the header, at the start of a run. nTraces (0 to 16) records
    // are written, then zero records up to 16; the title is cut at 254
    // characters. The sample count starts at 0. False, writing nothing, when
    // this is not an open binary file or nTraces is out of range.
    bool WriteBinaryHeader(std::string_view title, double dTimeStep,
                           const SweepTraceRecord* pRecords, int nTraces);
    // One row of 32-bit floats, one per trace of the header; values beyond
    // the float range become infinities. False, writing nothing, before the
    // header or when nValues differs from the header's trace count.
    bool WriteBinaryRow(const double* pValues, int nValues);

    // Text: a column title padded with blanks to 17 characters, with at
    // least one blank after a longer one so that columns never run together.
    static std::string ColumnTitle(std::string_view title);
    // The title line: kTimeTitle, then the cells as given, then the line end.
    bool WriteTextTitles(const std::vector<std::string>& cells);
    // One line as given, then the line end (for title lines of their own).
    bool WriteTextLine(std::string_view line);
    // One row: the time and each value as "%-17lf", a blank added after any
    // value of 17 characters or more, then the line end.
    bool WriteTextRow(double dTime, const double* pValues, int nValues);
    // One value as a row cell into buf (at least kCellBuffer bytes, always
    // enough for a double); returns its length.
    static constexpr size_t kCellBuffer = 400;
    static size_t FormatCell(char* buf, double dValue);

    // Ends the file: a binary file whose header was written gets its sample
    // count, then the file is closed. Does nothing when not open. False when
    // any write to the file failed.
    bool Close();

private:
    bool Put(const void* p, size_t n);
    bool FlushRow();

    std::unique_ptr<COutputFile> m_pFile;
    Kind m_kind;
    int m_nTraces = -1; // -1 until the binary header is written
    long m_nSampleCountPos = -1;
    uint32_t m_nRows = 0;
    bool m_bFailed = false;
    // Text rows are assembled here and written in pieces; no allocation per row.
    char m_row[2048];
    size_t m_nRowUsed = 0;
};
