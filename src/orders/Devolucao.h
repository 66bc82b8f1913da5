// TfrmDevolucao, "Devolução de Venda": the company's sale returns in a period by state: new,
// change of an open return, view of any, and the print of a finalised one on A4 (RelDevolucao)
// or 80 mm (RelDevolucao80mm).
#pragma once

#include "orders/BuscaLista.h"

#include "platform/db/Query.h"

#include <functional>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace report {
class Report;
}

namespace orders {

class TfrmCadDevolucao;

class TfrmDevolucao {
public:
    TfrmDevolucao(core::TDados &dados, core::TDMEstoque &estoque);

    static QString caption() { return QStringLiteral("Devolução de Venda"); }
    static QString telaDireitos() { return QStringLiteral("frmDevolucao"); }
    static QStringList abas() { return {"Todas", "Aberta", "Fechada"}; }

    TBuscaLista busca;
    int aba = 0;
    QString lblTotal;
    bool btnNovoVisivel = false, btnAlterarVisivel = false;
    bool pnlImpressaoVisivel = false;
    // The returns (DEVOLUCAO_MASTER with VENDEDOR, RAZAO and TTOTAL).
    db::Query qryDevolucao;

    std::function<void(TfrmCadDevolucao &)> mostraEditor; // the return editor, modally

    void FormCreate();
    void FormShow();
    void TitleClick(int i);
    void Filtrar();
    int codigoAtual();
    // F2, F3 (and a double click), F4, F5.
    void Novo();
    void Alterar();
    void Visualizar();
    void Atualizar();
    // F7 shows the print panel; "Visualizar" (A4) and "Bobina" (80 mm).
    void Imprimir();
    void Imprime(bool bobina);
    // False (told) for a return that is not finalised.
    bool preparaRelatorio(report::Report &relatorio, bool bobina);

private:
    void mostra(TfrmCadDevolucao &editor);
    core::TDados &m_dados;
    core::TDMEstoque &m_estoque;
};

} // namespace orders
