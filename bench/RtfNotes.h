#pragma once
// Lesson notes of a realistic worst size for the benchmarks: about 2 MiB of
// RTF holding one 1.5 MiB picture group and 5,000 formatted runs.
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> MakeBenchNotes() {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\froman\\fcharset2 Symbol;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                      "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    const char* const looks[] = {"\\b ",
                                 "\\b0\\i ",
                                 "\\i0\\ul ",
                                 "\\ulnone\\cf1 ",
                                 "\\cf0\\up6\\fs14 ",
                                 "\\up0\\fs20\\f1 ",
                                 "\\f0\\dn5\\xvtwup-48\\fs15\\xvtwfs146 ",
                                 "\\dn0\\fs20 "};
    for (int i = 0; i < 5000; ++i) {
        rtf += looks[i % 8];
        rtf += "The membrane potential follows the sodium and potassium conductances ";
        if (i % 50 == 49) rtf += "\\par\n\\pard ";
        if (i == 2500) {
            // A picture of 1.5 MiB of hex: a PNG header then filler bytes.
            rtf += "{\\pict\\pngblip\\picw800\\pich600\\picwgoal12000\\pichgoal9000\n";
            const std::string row = "89504e470d0a1a0a0000000d49484452";
            const size_t target = rtf.size() + 3 * 512 * 1024;
            while (rtf.size() < target)
                rtf += row + "\n";
            rtf += "}";
        }
    }
    rtf += "\\par\n}\n";
    return std::vector<uint8_t>(rtf.begin(), rtf.end());
}
