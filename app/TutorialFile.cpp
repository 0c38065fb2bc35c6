/*
 * Turns the text of a tutorial file into a title, pages and chapters. ParseTutorial splits the
 * text with TutorialLines, checks the first line against the program name, takes the second as the
 * title and sorts the rest into headings, pages and bad lines. It doesn't touch the disk: the
 * caller's function says whether a page file exists.
 */
#include "app/TutorialFile.h"

#include <algorithm>
#include <cctype>

namespace {
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A page line names a document: its first ".vtx" ends it.
bool IsPageName(const std::string& line) {
    // The match is case-sensitive and looks at the first ".vtx" only, so "a.vtx" passes but
    // "a.vtx.vtx" and "a.VTX" don't.
    const size_t at = line.find(".vtx");
    return at != std::string::npos && at + 4 == line.size();
}

std::string Resolve(std::string line, const std::string& folder) {
    std::replace(line.begin(), line.end(), '\\', '/');
    // front() needs a non-empty line, which IsPageName has ensured.
    if (line.front() == '/' || folder.empty()) return line;
    return folder.back() == '/' ? folder + line : folder + "/" + line;
}
} // namespace

std::vector<std::string> TutorialLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    // "a\r\nb" gives "a" and "b". A line feed at the very end adds no empty line after it.
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        begin = next;
    }
    return lines;
}

TutorialContents ParseTutorial(std::string_view text, const std::string& program,
                               const std::string& folder,
                               const std::function<bool(const std::string&)>& exists) {
    TutorialContents t;
    const std::vector<std::string> lines = TutorialLines(text);
    if (lines.empty()) return t; // Empty
    t.firstLine = lines[0];
    if (!EqualNoCase(lines[0], program)) {
        t.outcome = TutorialContents::WrongProgram;
        return t;
    }
    if (lines.size() > 1) t.title = lines[1];
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool heading = line.rfind("<<", 0) == 0;
        // A chapter starts at the index the next page will get. Pages before any heading fall
        // under "Start", so the first chapter begins at 0.
        if (t.chapters.empty() && !heading) t.chapters.push_back({"Start", int(t.pages.size())});
        if (heading) {
            t.chapters.push_back({line.substr(2), int(t.pages.size())});
            continue;
        }
        if (IsPageName(line)) {
            const std::string path = Resolve(line, folder);
            if (exists(path)) {
                t.pages.push_back(path);
                continue;
            }
        }
        t.badLines.push_back(line);
    }
    // Chapters at the end without pages go.
    while (!t.chapters.empty() && t.chapters.back().start >= int(t.pages.size()))
        t.chapters.pop_back();
    t.outcome = t.pages.empty() ? TutorialContents::NoPages : TutorialContents::Ok;
    return t;
}
