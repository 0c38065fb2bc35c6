#pragma once
// The tutorial file (.tut): the program name, the navigator's title, then
// chapter headings ("<<" and a name) and the document files of the pages.
// Read whole into fresh contents; nothing of the window system.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TutorialChapter {
    std::string name;
    int start = 0; // index of the chapter's first page
};

struct TutorialContents {
    enum Outcome { Ok, Empty, WrongProgram, NoPages };
    Outcome outcome = Empty;
    std::string firstLine; // as read, for the wrong-program message
    std::string title;
    std::vector<std::string> pages; // resolved paths, in file order
    std::vector<TutorialChapter> chapters;
    std::vector<std::string> badLines; // page lines skipped, as written
};

// Splits the file's text into lines: each ends at a line feed, which is cut
// off with a carriage return before it; a last line without one counts too.
std::vector<std::string> TutorialLines(std::string_view text);

// Reads a tutorial. `program` is the name line 1 must equal (ignoring case);
// page paths are taken relative to `folder` unless absolute, with "\" a
// separator too; `exists` says whether a resolved page file exists.
TutorialContents ParseTutorial(std::string_view text, const std::string& program,
                               const std::string& folder,
                               const std::function<bool(const std::string&)>& exists);
