#pragma once

#include <string>
#include <vector>

// The small mark-up of form captions: bold, italic and underline tags, line
// breaks, a few character entities and year tokens. Parsing turns a caption
// into styled runs; FormRichText lays the runs out and draws them.
namespace FormCaption {

enum Style : int { Bold = 1, Italic = 2, Underline = 4 };

struct Run {
    std::string text;
    int style = 0;
    friend bool operator==(const Run&, const Run&) = default;
};

// The runs of a caption (UTF-8). Line breaks arrive as '\n' inside a run.
// A caption whose mark-up yields no run at all is one plain run of its own
// characters.
std::vector<Run> Parse(const std::string& text);
// "&bull;", "&reg;", "&copy;", "&lt;", "&gt;" and "&amp;", decoded in that
// order, each over the text the previous one left.
std::string DecodeEntities(std::string text);

}  // namespace FormCaption
