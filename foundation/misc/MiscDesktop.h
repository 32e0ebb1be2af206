#pragma once

// File tests and the client return folder, in the desktop program's terms.

#include <string>

namespace MiscDesktop {

// Client return folder: the setting MASTERFORM PREPDATAPATH, else (and always
// with defaultOnly) "<documents>/Quorin 2016/Client Data/" ("<home>/Quorin
// 2016 Documents/Client Data/" without a documents folder), whose parent is
// made (0700) when missing. Never the program's folder.
std::string& GetClientDataPath(std::string& out, int ignored = 0, bool defaultOnly = false);
// Forgets the forms explorer's remembered selection (FORMSTREE "ExpMod",
// "ExpCat", "ExpForm", "ExpCopy", "ExpField"): a new or other return must not
// open the form of the last one.
void ForgetFormsExplorerSelection();

// Drive and folder part of a path ('/' or '\' separators), with its trailing
// separator; empty for a bare file name. An empty path leaves out untouched.
std::string& GetPathDirectory(const std::string& path, std::string& out);

// True when a search for the path finds an entry: a folder counts, a pattern
// with '*' or '?' in its last component is true when anything matches, and a
// path ending in a separator is false.
bool FileExists(const std::string& path);

// The file's title: its name without folder and extension ("Smith" for
// ".../Smith.qa6"); the practice names client returns by it.
std::string GetFileTitle(const std::string& path);

// True for the picture extensions the program can show (.jpg .jpeg .jpe
// .jfif .gif .png .bmp), without regard to case.
bool IsImageFile(const std::string& name);

// Makes the file writable for its owner when it is read-only, keeping its
// times. True when the file is writable afterwards or does not exist.
bool ClearReadOnly(const std::string& path);

}  // namespace MiscDesktop
