// The HTML fragments the attachment pages are given: the My Images panel,
// the details of one attachment, the list of a form copy's attachments and
// the main view's document pane. Every text of a record is escaped and every
// key travels as a script string literal.
#pragma once

#include <ostream>
#include <string>

#include "modules/interface/FormRec.h"

namespace Attachments {

class DocumentManager;
class ImageManager;

// The product code of the manager's module host; 0 without one.
int ProductCodeOf(const ImageManager& manager);

// Where a page finds a picture named by a thumbnail address: "res:"
// addresses as they are, a file directly in the temporary folder by its
// name (the program's scheme serves it there; "file:" stays off); anything
// else gives nothing.
std::string PageAddressOf(const std::string& thumbnailUrl);

// The My Images panel: tags with counts, one list per tag and the list of
// all; a hint without attachments.
std::string BuildImagesPanel(const ImageManager& manager, bool inMainWindow);

// The details of one attachment: title, notes, tags, date and links.
// Nothing when the key has no record.
void BuildDetailsPane(std::ostream& out, const ImageManager& manager, const std::string& key);

// The attachments linked to the copy on show, each written out for viewing
// first; field (when not 0) keeps only links to that field. Ends with the
// hidden count of the items.
void BuildAssociatedList(std::ostream& out, ImageManager& manager, const FormRec& copy);

// The document pane of one attachment. False (nothing written) when the key
// has no record.
bool BuildDocumentPane(std::ostream& out, DocumentManager& manager, const std::string& key);

// The pane's whole page: the attachment's, or the forms overview when the
// key has no record.
std::string DocumentPaneText(DocumentManager& manager, const std::string& key);

}  // namespace Attachments
