// The shell's screen host stood in for in the window tests: an embedded screen is kept and shown
// as a window, and the classes asked for are recorded.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <QMap>
#include <QStringList>

namespace purchasetest {

class TelasGravadas : public ui::Telas {
public:
    ui::Form *embute(const QString &classe, const std::function<ui::Form *(QWidget *)> &cria) override
    {
        classes << classe;
        if (!telas.contains(classe))
            telas[classe] = cria(nullptr);
        telas[classe]->show();
        return telas[classe];
    }
    ~TelasGravadas() override { qDeleteAll(telas); }
    QStringList classes;
    QMap<QString, ui::Form *> telas;
};

} // namespace purchasetest
