// help_topicfile: build-time maker of the program's topic data file.
//
//   help_topicfile <out file> <book title> <page file>...
#include <cstdio>
#include <string>
#include <vector>

#include "html/renderer/topicfile/TopicFile.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: help_topicfile <out file> <book title> <page file>...\n");
        return 2;
    }
    std::string error;
    if (!Render::TopicFile::Write(argv[1], argv[2], std::vector<std::string>(argv + 3, argv + argc), error)) {
        std::fprintf(stderr, "help_topicfile: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
