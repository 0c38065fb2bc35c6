#pragma once
// What the network's dialog files share: edit rows, red edit text, text
// conversions, and the network the layout checks open the dialogs on.

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <string>

#include "models/network/NetworkData.h"
#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"

namespace network_dialogs {

inline QLineEdit* Edit(QWidget* parent, int id, int width = 70) {
    auto* e = SetControlID(new QLineEdit(parent), id);
    e->setMinimumWidth(width);
    return e;
}

// A row "label  [edit]" in a grid.
inline QLineEdit* Row(QGridLayout* g, int row, int col, const QString& label, int id,
                      QWidget* parent) {
    g->addWidget(new QLabel(label, parent), row, col);
    QLineEdit* e = Edit(parent, id);
    g->addWidget(e, row, col + 1);
    return e;
}

inline void RedText(QLineEdit* e) {
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, Qt::red);
    e->setPalette(pal);
}

inline QString Latin(const std::string& s) {
    return FromAnsi(s);
}
inline std::string Ansi(const QString& s) {
    return ToAnsi(s);
}

// A network of two neurons and the default connexion.
inline std::shared_ptr<CNetworkData> TemplateNetwork() {
    auto net = std::make_shared<CNetworkData>();
    net->AddNeuron(50, 50);
    net->AddNeuron(100, 50);
    return net;
}

} // namespace network_dialogs
