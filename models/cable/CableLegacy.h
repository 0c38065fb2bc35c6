#pragma once
// The reader of the cable parameter files of the older 16-bit generation
// (.cab, version 3.0a). Nothing writes them.

class CArchive;
class CCableData;

// The banner is checked before anything changes; the rest is read into
// scratch objects and swapped in only when the whole file was read, so a
// refused banner, a value out of range or a file that ends early leaves the
// model, its annotations, the document and the Results view as they were.
// A refused banner is reported here; the other failures throw the archive
// exception, which the legacy-file dispatch reports.
void ReadCableLegacyFile(CCableData& data, CArchive& ar);
