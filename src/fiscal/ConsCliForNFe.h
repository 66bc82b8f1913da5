// TfrmConsCliForNFe ("Consulta Cliente/Fornecedor NFe"): picks an active customer or supplier for
// an NF-e, searched by code, name, trade name or CNPJ. Leaving without a choice answers 0.
#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

namespace core {
class TDados;
}

namespace fiscal {

class TfrmConsCliForNFe {
public:
    enum TipoBusca { Codigo, Razao, Fantasia, Cnpj };

    explicit TfrmConsCliForNFe(core::TDados &dados);

    static const QStringList &tiposBusca();  // "Código", "Razão", "Fantasia", "CNPJ"
    static const QStringList &titulos();     // the grid's titles
    static const QStringList &campos();      // and its columns
    static constexpr int kTamanhoBusca = 35;

    db::Query qryPessoas;
    int iCodigo = 0;    // the chosen person's CODIGO, 0 when none
    int tipoBusca = Codigo;
    QString edtLoc;

    // Changing the kind clears the search box and so the list.
    void cbTipoChange(int tipo);
    void edtLocChange(const QString &texto);
    // Whether the key goes into the search box: with "Código" only digits, with "CNPJ" the
    // characters of a CNPJ (digits, and letters of the new alphanumeric form); Backspace, Tab
    // and Enter always.
    bool edtLocKeyPress(QChar c) const;
    // F5, Enter or a double click: false (and a message) when the list is empty.
    bool Confirmar();
    // Esc: no choice.
    void Sair() { iCodigo = 0; }

private:
    void localiza();

    core::TDados &m_dados;
};

} // namespace fiscal
