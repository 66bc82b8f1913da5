// TfrmConsCliente: picks an active customer of the current company, searched anywhere in the
// chosen column. Only a choice (Enter, double click) answers a code; leaving otherwise answers 0.
#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

namespace core {
class TDados;
}

namespace registry {

class TfrmConsCliente {
public:
    explicit TfrmConsCliente(core::TDados &dados);

    static QStringList titulos();
    static QStringList campos();

    db::Query qryClientes;
    // Public fields the caller reads after the modal showing.
    int idx = 0;
    int iCodCliente = 0;
    QString sRazao;
    QString sFantasia;
    QString sSQL;
    QString razaoEmpresa;   // the read-only company field
    QString captionLocalizar;
    QString edtLoc;

    void FormShow();
    void DBGrid1TitleClick(int coluna);
    void edtLocChange(const QString &texto);
    void Localiza();
    // Enter or double click: true (the dialog closes) when the current row is a person (code above 0).
    bool DBGrid1DblClick();
    // The grid title of column `c` as it shows now.
    QString titulo(int c) const;

private:
    core::TDados &m_dados;
};

} // namespace registry
