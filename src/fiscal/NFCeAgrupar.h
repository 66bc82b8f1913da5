// TNFCeAgrupar: the "Importar Documentos" page of the NFC-e screen (F9): the user's list of quotes
// and orders and the one saved receipt made from all of them, re-taxed from the products. The
// receipt, its items, the marking of the quotes and the emptying of the list are one unit of work.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>

namespace core {
class TDados;
}

namespace fiscal {

class TdmNFe;
class TfrmNFCe;

class TNFCeAgrupar {
public:
    TNFCeAgrupar(core::TDados &dados, TdmNFe &dmNFe, TfrmNFCe &nfce);

    static QString tipoOrcamento() { return QStringLiteral("ORÇAMENTO"); }
    static QString tipoPedido() { return QStringLiteral("PEDIDO"); }

    // "Tipo" ("ORÇAMENTO" or "PEDIDO") and "Numero" of the page.
    QString Tipo = tipoOrcamento();
    QString Numero;
    // The user's list: TIPO, NUMERO, TOTAL (and the rest of NFCE_DOCUMENTOS).
    db::Query qryDocumentos;

    // F9: the user's list emptied, the terminal row read, the component set up for NFC-e on the
    // A4 layout.
    void Abrir();
    // "Adicionar", by "Tipo".
    void Adicionar();
    void AdicionaOrcamento(int codigo);
    void AdicionaPedido(int codigo);
    // Del on the list: "Deseja excluir DOCUMENTO?".
    void Excluir();
    // "Transmitir": one receipt in G with every listed document's items; the list is emptied.
    // Returns the receipt's CODIGO.
    int Transmitir();
    // The sum of the list's TOTAL.
    base::Currency Total();

private:
    void abreLista();
    void adiciona(const QString &tipo, const QVariantMap &documento, const base::Currency &acrescimo);
    int CriaNFCeAgrupada(const base::Currency &subtotal);
    void ImportaItensOrcamento(int receipt, int orcamento);
    void ImportaItensPedido(int receipt, int pedido);
    void importaItens(int receipt, const QString &sql, int documento);
    int ProximoItem(int receipt);

    core::TDados &m_dados;
    TdmNFe &m_nfe;
    TfrmNFCe &m_nfce;
    db::Query m_terminal;
};

} // namespace fiscal
