// help_topicfile: build-time maker of help books and of the program's topic
// data file.
//
//   help_topicfile <out file> <book title> [--topics <manifest>]...
//                  [--combotopics <manifest>] <page file>...
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "html/renderer/topicfile/TopicFile.h"

int main(int argc, char** argv)
{
    std::vector<std::string> topics;
    std::string comboTopics;
    int next = 3;
    // Options come in pairs before the page files, and the bound on next + 1 stops an option from
    // being taken without its value. Each --topics adds to the list in command-line order, while a
    // second --combotopics replaces the first.
    while (next + 1 < argc && std::strncmp(argv[next], "--", 2) == 0) {
        if (std::strcmp(argv[next], "--topics") == 0)
            topics.push_back(argv[next + 1]);
        else if (std::strcmp(argv[next], "--combotopics") == 0)
            comboTopics = argv[next + 1];
        else
            break;
        next += 2;
    }
    // next >= argc is tested before argv[next] is read. A leading "--" left here is an unknown
    // option or one with no value; usage errors exit with 2, a failed write with 1.
    if (argc < 4 || next >= argc || std::strncmp(argv[next], "--", 2) == 0) {
        std::fprintf(stderr,
                     "usage: help_topicfile <out file> <book title> [--topics <manifest>]... "
                     "[--combotopics <manifest>] <page file>...\n");
        return 2;
    }
    std::string error;
    if (!Render::TopicFile::Write(argv[1], argv[2], std::vector<std::string>(argv + next, argv + argc), error,
                                  topics, comboTopics)) {
        std::fprintf(stderr, "help_topicfile: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
