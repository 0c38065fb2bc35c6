#pragma once
// One numeric field of a form: its control, the model value it edits, the
// range the form accepts, the factor from the unit the model stores to the
// unit shown, and how the number is shown. A form's fields are a table of
// these; the exchange below serves every one, so a new field is one line.

#include <functional>
#include <iterator>

class CDataExchange;
class QWidget;

struct FieldSpec {
    int id = 0;
    // The range accepted, in the unit shown.
    double lo = 0.0, hi = 0.0;
    // Shown value = stored value x scale.
    double scale = 1.0;
    // Shown with this many decimals; -1: the exchange's 15 significant digits.
    int decimals = -1;
    // A whole number: read as an integer and checked as one.
    bool whole = false;
};

// The number the field shows for a stored value: a whole field shows the
// whole part, or, when scaled, the nearest whole number (the scale's rounding
// would otherwise cost a stored percentage its last unit).
double ShownValue(const FieldSpec& f, double stored);

// One step of a form's exchange: shows the stored value, or reads and checks
// the field and, when it is accepted, sets the stored value. A refused field
// leaves it as it was (the message shown, the focus back on the field).
void ExchangeField(CDataExchange* pDX, const FieldSpec& f, double& stored);

// Whether a whole field's text is what it shows for the stored value: left
// unchanged, it keeps the model's exact value (one its whole number rounds).
bool ShowsStoredValue(const FieldSpec& f, double stored, const QWidget* form);

// A field and where its value lives in the model data `Data`: a member (a
// double or an integer), an element of an array member, or any other place
// an accessor names.
template <class Data> struct DataField : FieldSpec {
    DataField(const FieldSpec& spec, double Data::*member)
        : DataField(spec, [member](Data& d) -> double& { return d.*member; }) {}
    DataField(const FieldSpec& spec, int Data::*member)
        : FieldSpec(spec), get([member](Data& d) { return double(d.*member); }),
          set([member](Data& d, double v) { d.*member = int(v); }) {}
    template <int N>
    DataField(const FieldSpec& spec, double (Data::*array)[N], int index)
        : DataField(spec, [array, index](Data& d) -> double& { return (d.*array)[index]; }) {}
    DataField(const FieldSpec& spec, std::function<double&(Data&)> at)
        : FieldSpec(spec), get([at](Data& d) { return at(d); }),
          set([at](Data& d, double v) { at(d) = v; }) {}

    std::function<double(Data&)> get;
    std::function<void(Data&, double)> set;
};

// The field of a table with this control id, or null.
template <class Table> auto FindField(const Table& table, int id) -> decltype(&*std::begin(table)) {
    for (const auto& f : table)
        if (f.id == id) return &f;
    return nullptr;
}
