// TFrmICMS: the interstate ICMS rates ("Tabela de ICMS"), one row per origin state and one column
// per destination; only the rates change (rows come with the database and are never added or
// removed), and only with the edit right.
#pragma once

#include "platform/db/Query.h"

#include <QString>

namespace core {
class TDados;
}

namespace registry {

class TFrmICMS {
public:
    explicit TFrmICMS(core::TDados &dados);

    db::Query qryICMS;
    bool somenteLeitura = true;

    // Rights of the screen's menu key; the grid stays read-only unless EDITAR is 'S'.
    void FormCreate();
    // The rows whose origin begins with `texto`, in origin order.
    void localiza(const QString &texto = {});
    // The table column of destination `uf` ("PI" and "TO" are stored in P_I and T_O).
    static QString colunaDe(const QString &uf);
    // The destination states in column order, as the grid titles them.
    static QStringList destinos();

private:
    core::TDados &m_dados;
};

} // namespace registry
