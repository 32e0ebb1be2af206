// The writer of help books and of the program's topic data file: a keyed
// data file (the read-only module data format) holding the book title under
// "TITLE" (NUL-ended), each page's mark-up under its page key, and, when
// the book has them, the topic table "TOPICS" and the guidance labels
// "COMBOTOPICS" (see modules/helpbooks).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "modules/helpbooks/HelpBooks.h"

namespace Render::TopicFile {

using HelpBooks::PageKey;

struct Book {
    std::string title;
    // (file name, mark-up); the key comes from the name.
    std::vector<std::pair<std::string, std::string>> pages;
    std::vector<HelpBooks::TopicPair> topics;
    std::vector<HelpBooks::TopicPair> comboTopics;
};

// A manifest: one pair a line, the name, a tab, the page reference
// ("page.htm" or "page.htm#anchor"); blank lines and lines beginning with
// "#" are skipped. False (error set, naming the line) on a line without a
// tab or with an empty name or page.
bool ParseManifest(const std::string& text, std::vector<HelpBooks::TopicPair>& pairs, std::string& error);

// The file's bytes; empty (error set) when two pages share a key, a topic or
// label names a page the book lacks, or the file cannot be represented.
std::vector<unsigned char> Build(const Book& book, std::string& error);
std::vector<unsigned char> Build(const std::string& title,
                                 const std::vector<std::pair<std::string, std::string>>& pages, std::string& error);

// Builds the file from files on disk and writes it in one step. The topic
// manifests are read in the order given, so a return type's own first line
// for a topic wins over a shared one; the label manifest may be empty.
bool Write(const std::string& path, const std::string& title, const std::vector<std::string>& pageFiles,
           std::string& error, const std::vector<std::string>& topicsFiles = {},
           const std::string& comboTopicsFile = {});

}  // namespace Render::TopicFile
