/*
 * Carries a client record to named texts and back by way of the record's own JSON form, so
 * writeJson and readJson decide which members exist and no list of them is kept here. The key and
 * check-out values travel beside the texts.
 */
#include "prepdata/clients/ClientRecordForms.h"

#include <json/json.h>

#include <memory>

#include "practice/clients/ClientKeys.h"

namespace Tax {

namespace {

std::string CompactText(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

}  // namespace

NewClientRecord NewClientRecordOf(const ClientRec& record)
{
    NewClientRecord out;
    out.fileName = record.getFileName();
    out.clientId = ClientIdFromFileName(record.getFileName());
    out.checkOutPreparerId = record.getCheckOutPreparerID();
    out.checkOutOwner = record.getCheckOutOwner();
    out.checkOutStatus = record.getCheckOutStatus();
    Json::Value object;
    record.writeJson(object);
    for (const std::string& name : object.getMemberNames()) {
        const Json::Value& value = object[name];
        // A string goes out bare, without JSON quotes, while a number 12 becomes the text "12".
        out.fields.emplace_back(name, value.isString() ? value.asString() : CompactText(value));
    }
    return out;
}

ClientRec ClientRecOf(const NewClientRecord& in)
{
    Json::Value object;
    // The default record's JSON supplies the known names and the kind each value must have; other
    // names are skipped.
    ClientRec().writeJson(object);
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (const auto& [name, text] : in.fields) {
        if (!object.isMember(name)) continue;
        Json::Value& member = object[name];
        // Taken without parsing, so a string member given "12" stays a string.
        if (member.isString()) {
            member = text;
            continue;
        }
        Json::Value parsed;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) continue;
        if ((member.isBool() && parsed.isBool()) || (member.isNumeric() && parsed.isNumeric())) member = parsed;
    }
    ClientRec record;
    record.readJson(object);
    // Set after readJson, so these values win over any the texts carried.
    record.setFileName(in.fileName);
    record.setCheckOutPreparerID(in.checkOutPreparerId);
    record.setCheckOutOwner(in.checkOutOwner);
    record.setCheckOutStatus(in.checkOutStatus);
    return record;
}

}  // namespace Tax
