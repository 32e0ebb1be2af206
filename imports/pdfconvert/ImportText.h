// The text operations that turn what the conversion service read off a
// prior-year PDF (names in one piece, addresses on one line, states written
// out, numbers with stray characters) into the separate values of the import.
//
// "Trim" removes blanks at both ends. A split that finds no separator leaves
// its outputs as they were and answers false.
#pragma once

#include <string>

namespace ImportModel {

// At the first (last) space of the trimmed text: left and right parts, each
// trimmed.
bool SplitAtFirstSpace(const std::string& text, std::string& left, std::string& rest);
bool SplitAtLastSpace(const std::string& text, std::string& left, std::string& last);

// "JOHN Q. PUBLIC" -> JOHN, Q, PUBLIC. A middle word of more than one
// character (points removed) belongs to the last name; without
// keepMiddleInitial the initial does too. One word is the first name only.
void SplitFullName(const std::string& text, std::string& first, std::string& middle, std::string& last,
                   bool keepMiddleInitial);

// Where the text's last run of digits and hyphens begins, or -1 without a digit.
int FindTrailingNumber(const std::string& text);
// "JANE DOE 123-45-6789" -> number "123-45-6789", before "JANE DOE".
bool SplitTrailingNumber(const std::string& text, std::string& number, std::string& before);

// The last word (after the last space or comma) is 12345, 12345- or
// 12345-6789; a text without either separator must be all of it.
bool EndsWithZipCode(const std::string& text);
// Five or nine digits and at most one hyphen, whatever else stands between.
bool LooksLikeZipCode(const std::string& text);

// A city line ("ANYTOWN TEXAS 75001") into city, state code and ZIP code;
// state and ZIP code already given are used. A foreign address empties
// state and ZIP code. A state that is no state's code is emptied; a nine-digit
// ZIP code gets its hyphen.
void SplitCityStateZip(std::string& city, std::string& state, std::string& zip, const std::string& foreign);

// The name of a state's code in any case, or "".
std::string StateNameOfCode(const std::string& text);
// Trims the text and replaces a state's name ending it by its code
// ("WHEELING WEST VIRGINIA" -> "WHEELING WV").
void ReplaceStateName(std::string& text);

// "123 N MAIN ST SPRINGFIELD IL 62704" into street, city, state and ZIP
// code: the street ends after its suffix (and a direction after it); without
// one, the city is the last two words before the state.
void SplitOneLineAddress(const std::string& line, std::string& street, std::string& city, std::string& state,
                         std::string& zip);

// "123 MAIN ST 4": the last word is the apartment when a street word stands
// before it.
bool SplitAddressApartment(std::string& street, std::string& apartment);
// "12 OAK AVE SUITE 200": split at the first apartment marker found.
bool SplitApartmentMarker(std::string& street, std::string& apartment);

// Upper case, digits removed, then the first relationship word that holds
// the text ("daught" -> DAUGHTER).
void CompleteRelationship(std::string& text);
// Trimmed; only digits, blanks, '-' and '_' kept.
void CleanIdNumber(std::string& text);
// A last name ending in the digits an SSN lacks gives them to it
// ("SMITH12", "3456789" -> "SMITH", "123456789").
void MoveTrailingDigitsToSsn(std::string& lastName, std::string& ssn);
// "(" becomes "-"; digits, '_', '-', ',' and '.' stay; the rest goes.
void CleanAmount(std::string& text);

// All digits (the empty text too); sharePercent: the part of them that are
// '1', which a misread number tends to be full of (0 for the empty text).
bool IsPlausibleOcrNumber(const std::string& text, double& sharePercent);

// Nine digits among blanks, '-' and '_' only; dashed: with exactly one
// hyphen (employer number) or two (social security number).
bool IsValidEinText(const std::string& text, bool dashed);
bool IsValidSsnText(const std::string& text, bool dashed);

// Trims the text; when it ends in suffix (any case), replaces that end.
bool ReplaceSuffix(std::string& text, const std::string& suffix, const std::string& replacement);

}  // namespace ImportModel
