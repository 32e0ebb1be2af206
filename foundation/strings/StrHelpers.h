#pragma once

#include <string>

// Free text helpers over std::string behind several Tax::xstring members.
// Each takes the string to change or fill as its first argument.

// toupper / tolower on every byte (C locale).
void StrMakeUpper(std::string& text);
void StrMakeLower(std::string& text);
// A copy with the ASCII letters in upper case, whatever the locale.
std::string AsciiUpper(std::string text);

// Remove leading / trailing / both characters that belong to chars.
void StrTrimLeft(std::string& text, const char* chars);
void StrTrimRight(std::string& text, const char* chars);
void StrTrim(std::string& text, const char* chars);

// Field n (1-based) of text split at delimiter. Double quotes group a field
// and are dropped; with a blank delimiter a run of blanks counts once.
// out is emptied first and stays empty for a null text.
void StrGetField(std::string& out, const char* text, int n, char delimiter);

// Argument n (1-based) of the first parenthesised list in text; nested
// parentheses stay inside the argument, quotes are dropped, the result is
// trimmed of blanks, tabs and line ends. out is emptied first.
void StrGetArgument(std::string& out, const char* text, int n);

// The file name part of a path (no drive, no folders), with its extension
// (dot included) when withExtension is set. Both '/' and '\\' separate
// folders. Empty for a null path.
std::string GetFileNameFromPath(const char* path, bool withExtension);
