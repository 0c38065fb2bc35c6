#pragma once
// The reader of the Hodgkin-Huxley parameter files of the older 16-bit
// generation (.hh, versions 1.1, 2.0a and 3.0a). Nothing writes them.

class CArchive;
class CHHData;

// Reads the whole file into scratch objects first: a refused banner, a
// value outside the model's ranges or a file that ends early changes
// nothing of the model, the document or the Results view. A refused banner
// is reported here; the other failures throw the archive exception, which
// the legacy-file dispatch reports.
void ReadHHLegacyFile(CHHData& data, CArchive& ar);
