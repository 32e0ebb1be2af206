// One prior-year upload: the PDF sent to the conversion service (web service
// 26) and its reply read into an import data set.
#pragma once

#include <cstdint>
#include <string>

#include "imports/pdfconvert/PdfReplyReader.h"

namespace ImportModel {

class PdfImportDataSet;

// What the user is told when an upload fails (two spaces after the first sentence).
inline constexpr const char* kConvertNoConnectionText =
    "Quorin could not establish a secure connection to the server.  Verify your internet connection or try again "
    "later.";
inline constexpr const char* kConvertErrorText =
    "Quorin has encountered an error.  Verify your internet connection or try again later.";

// The bounds of one upload. The service answers slowly (it converts the
// whole return before it replies); tests inject short ones.
struct ConvertLimits {
    long connectTimeoutMs = 150000;
    long sendTimeoutMs = 150000;
    long receiveTimeoutMs = 180000;
    // The whole exchange, upload included.
    long deadlineMs = 600000;
    // The most bytes of a PDF that are sent, and of a reply that is read.
    std::uint64_t maxFileBytes = 64u << 20;
    std::uint64_t maxReplyBytes = 16u << 20;
};

// Lists the reply file to go with the open return's other temporary files
// (the program's answer: Attachments::DocumentManager::RecordTempFile of the
// open return's manager), for a program that ends before the client deleted
// it. Called on the client's thread, just after the file was written.
class IReplyFileRecord {
public:
    virtual ~IReplyFileRecord() = default;
    // fileName: the name in the temporary folder, without the folder.
    virtual void RecordTempFile(const std::string& fileName) = 0;
};

// Used for one post of the PDF Import dialog, on its worker thread:
//
//   PdfImportDataSet dataSet;
//   PdfConvertClient client(&dataSet);
//   if (!client.Upload(path, nullptr, 0, "TurboTax") && client.IsWrongYear()) ...
//
// The upload's messages go through the prompt layer (platform::MessageBox),
// never through a window of the calling thread. The client touches no
// calculation module.
class PdfConvertClient {
public:
    // record: null lists the reply nowhere.
    explicit PdfConvertClient(PdfImportDataSet* dataSet, IReplyFileRecord* record = nullptr,
                              ConvertLimits limits = {});

    // Asks service 27 first (when it answers other than "Online", its answer
    // is shown and nothing is sent), then POSTs the header and the file
    // (bytes when given, count < 1 meaning up to their first zero; else the
    // file at path) to service 26 over TLS with the certificate verified,
    // writes the reply privately to the temporary folder, reads it into the
    // data set and deletes it whether it could be read or not. True only when
    // the reply was an import document and at least one Form 1040 family page
    // was read.
    bool Upload(const std::string& path, const char* bytes, long count, const std::string& sourceSoftware);

    // Service 27's answer (see IsPDFImportOnline in PdfImportSwitches.h); the
    // argument is the design's and is not used.
    bool IsPDFImportOnline(std::string& message, int switchArgument);

    bool IsWrongYear() const { return reader_.IsWrongYear(); }
    PdfReplyReader& Reader() { return reader_; }

private:
    // Sends the body; the reply on status 200. Shows the connection or error
    // message itself.
    bool Send(const std::string& body, std::string& reply);
    // Writes, reads and deletes the reply file.
    bool ReadReply(const std::string& pdfPath, const std::string& reply);

    PdfReplyReader reader_;
    IReplyFileRecord* record_;
    ConvertLimits limits_;
};

}  // namespace ImportModel
