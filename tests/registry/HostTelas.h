// The shell's screen host as the main window has it, for the embedded list windows: one
// instance per class, shown again on the next opening.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

namespace registrytest {

class HostTelas : public ui::Telas {
public:
    HostTelas() { janela.resize(1100, 700); }
    ui::Form *embute(const QString &classe, const std::function<ui::Form *(QWidget *host)> &cria) override
    {
        abertas << classe;
        if (!telas.contains(classe))
            telas.insert(classe, cria(&janela));
        ui::Form *f = telas.value(classe);
        f->embedIn(&janela);
        janela.show();
        return f;
    }
    QWidget janela;
    QStringList abertas; // every opening, in order
    QMap<QString, ui::Form *> telas;
};

} // namespace registrytest
