// Pages of the web site reached through its redirect page by a link code.
#pragma once

#include <cstdint>
#include <string>

// The link code of a name (without regard to case); 0 when unknown.
std::uint8_t GetWebLinkId(const std::string& name);

// The full address of the link on the redirect page ("tax_redirect.asp?link="
// and the link value) on the main web host of the server mode; a code
// without a link value uses `fallback` as the page.
std::string GetWebLinkPath(int code, const std::string& fallback);

// Opens the link in the user's browser.
void OpenWebLink(int code, const std::string& fallback);
