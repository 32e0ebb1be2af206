// The selected-client panel under the client list: the first selected
// client's name, phones, address, city line and e-mail, and the list's count.
#pragma once

#include <QFrame>
#include <string>

#include "practice/records/ClientRec.h"

class QLabel;

namespace ClientMgr {

// "City, Province, Zip, Country" for a foreign address, else "City, ST Zip"
// trimmed; empty when nothing but the comma is left.
std::string ClientCityLine(const Tax::ClientRec& client);

class ClientPanel : public QFrame {
    Q_OBJECT

public:
    explicit ClientPanel(QWidget* parent = nullptr);

    // The client's details; null empties the values.
    void ShowClient(const Tax::ClientRec* client, bool firstNameFirst);
    void SetCount(int count);

    // The value shown for a caption ("Client:", "Contact Phone #1:",
    // "Address:", "Contact Phone #2:", "" for the city line,
    // "Contact Email:"); the count's text for "count".
    QString Value(const QString& caption) const;

private:
    QLabel* count_;
    // In the order of the captions above.
    QLabel* values_[6];
};

}  // namespace ClientMgr
