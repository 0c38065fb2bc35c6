#pragma once
// The application's one printer: the page that Print options lays the
// picture out on, that Printer setup changes and that File > Print prints
// on, so that all three agree on paper and orientation.

class QPrinter;

QPrinter* ApplicationPrinter();
