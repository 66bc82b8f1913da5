// TfrmCadDevolucaoCompra's logic: one purchase return, its items copied from a closed purchase,
// the quantities returned kept on the purchase items, and its close lowering the real stock.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core

namespace purchase {

class TfrmCadDevolucaoCompra {
public:
    enum class Modo { Novo, Alterar, Visualizar };

    TfrmCadDevolucaoCompra(core::TDados &dados, core::TDMEstoque &estoque);

    // The header as the editor holds it (DEVOLUCA_COMPRA_M).
    struct Cabecalho {
        int CODIGO = 0;
        QDate DATA;
        int FK_FORNECEDOR = 0;
        base::Currency TOTAL;
        QString NUMERO_COMPRA; // as typed
        int FK_EMPRESA = 0;
        QString SITUACAO = QStringLiteral("A");
        QString OBSERVACAO;
    };
    Cabecalho cabecalho;
    bool gravado = false; // the header row is stored
    Modo modo = Modo::Novo;
    bool btnImportaHabilitado = true, btnFinalizarHabilitado = true;
    db::Query qryItens; // the stored rows with the product's DESCRICAO, by CODIGO

    static QString Caption() { return QStringLiteral("Lançamento de Devolução de Compra"); }
    bool editavel() const { return modo != Modo::Visualizar; }
    // A new return: the next key, status "A", today, total 0; nothing is stored yet.
    void Novo();
    void Abre(int codigo, Modo m);
    QString NomeFornecedor() const;
    QString NomeEmpresa() const;
    QString TextoSituacao() const;

    // "Importa": the purchase's returnable items, with the header, as one unit of work. Refused
    // when the return already has rows: a second copy would offer the same quantities twice.
    void btnImportaClick();
    // The typed "Qtd.Devolvida" of a row: at most what the row may return and what the purchase
    // item has left over every return of it; the row's total, the purchase item's returned sum
    // and the header's total follow, in one unit of work. False with the message when refused.
    bool GravaQtdDevolvida(int codigoItem, const base::Currency &qtd);
    // Ctrl+Delete: the row removed, the purchase item's returned sum and the total recomputed.
    void ExcluiItem(int codigoItem);
    // "F2 | Gravar".
    void btnGravarClick();
    // "F3 - Finalizar": true when the return was closed (the editor then closes). The status,
    // the stock moves (exactly what the purchase raised: the products' real stock and their
    // variants) and the removal of the rows left at 0 are one unit of work.
    bool btnFinalizarClick();

private:
    void gravaCabecalho();
    void recalculaCompraItem(int compraItem);
    void recalculaTotal();
    void abreItens();
    core::TDados &m_dados;
    core::TDMEstoque &m_estoque;
};

} // namespace purchase
