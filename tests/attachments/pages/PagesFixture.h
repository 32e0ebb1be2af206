// Attachments for the page tests: a document manager over no store whose
// records are made in memory, under a module host of a chosen product.
#pragma once

#include <string>

#include "attachments/manager/DocumentManager.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/ProductInfo.h"

namespace PagesTest {

// The program sets its product code once; the pages are also written for
// the other families.
struct ProductCode : Tax::ProductInfo {
    static void Set(Tax::ProductInfo& info, int code) { (info.*(&ProductCode::setProductCode))(code); }
};

class MemoryAttachments {
public:
    explicit MemoryAttachments(int productCode = 100) : manager(nullptr, &modules, "pages-test.mf", false)
    {
        ProductCode::Set(*modules.GetProductInfo(), productCode);
    }

    // A record with one stored file of that name, made at noon on 2016-03-01 UTC.
    Attachments::ImageAttachment& Add(const std::string& key, const std::string& title, const std::string& storedName)
    {
        manager.AddAttachmentRecord(key, title, "");
        Attachments::ImageAttachment& attachment = *manager.FindAttachment(key);
        attachment.addDetail("", storedName, storedName.substr(storedName.rfind('.') + 1), "", 1, 0,
                             Attachments::ProductType::desktop, 0, storedName);
        attachment.Details().front().createDate = kMarchFirst;
        return attachment;
    }

    static constexpr Attachments::Seconds kMarchFirst = 1456833600;

    CTaxModuleManager modules;
    Attachments::DocumentManager manager;
};

}  // namespace PagesTest
