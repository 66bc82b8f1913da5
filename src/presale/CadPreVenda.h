// TFrmCadPreVenda: the logic of the ticket entry window ("Lançamento Pré-Venda"): the ticket's
// header and lines in PRE_VENDA_MASTER / PRE_VENDA_DETALHE, the product search, the variants,
// the line arithmetic, the ticket discount spread over the lines, finishing and cancelling.
// Every change is written and committed at once; only the line being edited lives here.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace core {
class TDados;
}

namespace presale {

// The ticket's header as it is saved.
struct CabecalhoPreVenda {
    int CODIGO = 0;
    QDate DATA_EMISSAO;
    int ID_CLIENTE = 0;
    int FK_USUARIO = 0;
    int FK_VENDEDOR = 0;
    int FKEMPRESA = 0;
    base::Currency SUBTOTAL, DESCONTO, TOTAL, PERCENTUAL;
    QString OBSERVACOES;
    QString SITUACAO;
};

// The line being edited: a new one (CODIGO 0) until it is saved, or a saved one taken from the grid.
struct LinhaPreVenda {
    int CODIGO = 0;
    int ITEM = 0;
    int ID_PRODUTO = 0;
    QString PRODUTO;
    QString UNIDADE;
    base::Currency QTD, PRECO, VALOR_ITEM, VDESCONTO, PVDESCONTO, TOTAL;
    int FK_GRADE = 0; // 0: no variant (stored empty)
};

class TFrmCadPreVenda {
public:
    explicit TFrmCadPreVenda(core::TDados &dados);

    core::TDados &dados() const { return m_dados; }

    // 0: a new ticket (from the main window); 1: an open ticket (from the list).
    int Tag = 0;

    // The lines of the ticket in ITEM order, the product search result, the sellers of the
    // current company; the grids show them.
    db::Query qryPreVendaD, qryPesqProd, qryVendedor;

    CabecalhoPreVenda cab;
    // False while the header could not be saved: no line may then be added (it would belong to
    // no ticket).
    bool cabecalhoGravado = false;
    std::optional<LinhaPreVenda> linha;
    int FGrade = -1; // -1 none chosen yet, 0 none, above 0 the variant's CODIGO
    base::Currency Preco_Grade;
    QString fantasiaEmpresa, clienteRazao, clienteCnpj;

    // What the windows answer, installed by the form (or a test).
    std::function<int(int produto)> escolheGrade;                                    // TFrmGrade: idGrade, 0 none
    std::function<std::optional<base::Currency>(const base::Currency &)> pedeDesconto; // discount dialog; nullopt: Esc
    std::function<void(int codigo)> mostraImpressao;                                 // print chooser
    std::function<void(int codigo, int tipo)> imprime;                               // print straight away

    // On show: a new ticket with tag 0.
    void FormShow();
    void insereprevenda();
    // Loads the ticket `codigo` (opened from the list).
    void carrega(int codigo);

    void LocalizarProd(const QString &texto);
    // Enter in the search box: takes the product when there is exactly one; true when taken.
    bool edtBuscaEnter();
    // Takes the product on the result's current row (Enter or double click in the result grid).
    void escolheProduto();
    void ChamaGrade(int produto);
    void InsereItem();

    // The line arithmetic, run when the user leaves each field with the value typed.
    void edtPrecoExit(const base::Currency &preco);
    void edtQtdExit(const base::Currency &qtd);
    void edtPDescontoExit(const base::Currency &percentual);
    void edtVDescontoExit(const base::Currency &valor);
    // The grid's current line becomes the line being edited (a new unsaved line is kept instead).
    void editaLinhaAtual();
    // F12 / leaving the line total: saves the line being edited; true when one was saved.
    bool btn_GravarClick();
    // Ctrl+Del in the lines grid, after the grid's confirmation.
    void DeletaItem();

    void setVendedor(int codigo);
    void setObservacoes(const QString &texto);
    void BuscaCliente();
    void DescontoPreVenda();
    void RateaDesconto(const base::Currency &D);

    // F2 / F4: true when the window is to close afterwards.
    bool cxFinalizarClick();
    bool cxCancelarClick();
    void cxImpClick();

    // Saves the header: TOTAL := SUBTOTAL - DESCONTO, a client below 1 becomes the default; commits.
    void gravaCabecalho();
    void AtualizaTotais();

private:
    // Sets the ticket and its lines to `situacao` and commits; the line being edited is saved first.
    bool fecha(const QString &situacao);
    bool fechaComAviso(const QString &situacao);
    // After finishing or cancelling: a new ticket in the same window (false), or the window closes (true).
    bool proximaPreVenda();
    void escreveCabecalho();
    bool exigeCabecalho();
    void abreLinhas();
    void lookups();
    void padroes(int &cliente, int &vendedor);
    void gravaLinha(LinhaPreVenda &l);
    void totaliza(LinhaPreVenda &l);

    core::TDados &m_dados;
};

} // namespace presale
