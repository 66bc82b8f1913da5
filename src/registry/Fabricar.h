// TfrmFabricar: production runs of manufactured products ("Fabricar Produto"): the runs of a
// period, the producible products, storing a run (the product in, its components out, the
// adjustment rows that record it) and deleting one (its recorded moves reversed).
#pragma once

#include "platform/db/Query.h"

#include <QDate>
#include <QString>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace registry {

// The list's columns, in the grid's order.
enum class ColunaFabricar { Data = 0, Codigo, Descricao, Quantidade, NFe };

// A run as the grid's new row holds it when it is posted.
struct Producao {
    int produto = 0;           // FK_PRODUTO
    QString descricao;         // DESCRICAO
    double quantidade = 0;     // QUANTIDADE as typed
    int numeroNFe = 0;         // NUMERO_NFE; 0 or less: no NF-e
};

// The runs' list as the grid edits it: a new row is stored by TfrmFabricar::Grava when the grid
// posts it and a deleted row is reversed by TfrmFabricar::Exclui, both in the dataset's
// before-events; the dataset itself writes nothing.
class ListaFabricados : public db::Query {
public:
    using db::Query::Query;

protected:
    void doPost(bool, const db::Row *, db::Row &) override {}
    void doDelete(const db::Row &) override {}
};

class TfrmFabricar {
public:
    explicit TfrmFabricar(core::TDados &dados);

    // The runs of the period (every column of PRODUTO_FABRICADOS) and the producible products.
    ListaFabricados qryFabricados;
    db::Query qryProdutos;
    db::Query qryEmpresa; // the company of the print's header

    // Screen state.
    QDate data1, data2;
    ColunaFabricar idx = ColunaFabricar::Data;
    QString vOrdem;
    QString edtLoc;
    QString vLetras;
    QString captionLocalizar = QStringLiteral("F5 | Localizar ");
    // Without the edit right the grid is read-only: no run is added or deleted.
    bool somenteLeitura = true;

    // Handlers.
    void FormCreate();
    void localiza();
    void DBGrid1TitleClick(ColunaFabricar coluna);
    void edtLocChange(const QString &texto);
    // True when `c` may be typed into the search box for the chosen column.
    bool edtLocKeyPress(QChar c) const;
    QString titulo(ColunaFabricar coluna) const;

    // A key typed while the product column of a new run is current: updates vLetras and the
    // product list's filter; returns the product it picks (0: none).
    int digitaProduto(QChar c);
    // Entering or leaving the grid, or entering the product column.
    void limpaLetras();
    // The producible product `codigo` (its description), empty when it is not one.
    QString descricaoProduto(int codigo);

    // Stores a new run: checks it ("Informe o Produto!", "Informe a quantidade do produto!", the
    // NF-e messages) and then, in one transaction, the run, its adjustment rows and every stock
    // move. A refused check or move throws with its message and leaves nothing stored. Returns
    // the run's CODIGO.
    int Grava(const Producao &producao);
    // Deletes run `codigo` and reverses the moves its adjustment rows record, in one transaction.
    void Exclui(int codigo);
    // The NF-e checks of a run tied to NF-e `numero` of the current company.
    void ConfereNFe(int produto, int numero);

    // The report variable PARAMETRO of the print.
    QString parametroRelatorio() const;
    // Loads RelFabrica.fr3 with the company ("frxDBEmpresa"), the runs listed ("frxDBFabricados")
    // and PARAMETRO.
    void preparaRelatorio(report::Report &relatorio);
    // F4: the print preview, whether or not the list has runs.
    void btnImpClick();

private:
    void ligaLista();
    void filtraProdutos();

    core::TDados &m_dados;
};

} // namespace registry
