// Bytes read as a formula text. A text that compiles must evaluate at any
// potential without reading outside its value stack; one that fails must
// leave the formula empty and evaluate to not-a-number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channels/ChannelMessages.h"
#include "channels/Formula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChannelHooksOf() = {[](const std::string&, UINT) {}, nullptr};
    CFormula f(std::string(reinterpret_cast<const char*>(data), size));
    if (f.Compile()) {
        for (double x : {-130.0, -0.0, 0.0, 1e-300, 50.0, 1e300})
            (void)f.Evaluate(x);
        if (f.Postfix().empty()) std::abort();
    } else {
        if (!f.Postfix().empty() || !std::isnan(f.Evaluate(1.0))) std::abort();
    }
    return 0;
}
