#include "platform/ui/Printer.h"

#include <QPrinter>

QPrinter* ApplicationPrinter() {
    // Made on first use, after the application object; it lives to the end.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return printer;
}
