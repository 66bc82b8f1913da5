// TfrmConsPagar, "Contas Pagar": the payables list of the current company (the data core's qryCP)
// with the payments of its current instalment (qryCPPagamento), its filters, tabs and sorting,
// the batch selection, and the commands: new, edit, delete, settle, batch, reversal and print.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace finance {

class TfrmConsPagar {
public:
    // How a column is searched: its code starting with the text, a text pattern, the period, or
    // at least the amount typed.
    enum class Busca { Codigo, Texto, Periodo, Valor };
    struct Coluna {
        QString titulo, tituloOrdenado; // before and after the first sort
        QString campo;
        Busca busca;
        QString ordem; // the order clause's columns
    };
    static const std::vector<Coluna> &colunas();
    // "Todos", "À Pagar", "Atrasadas", "Pagas".
    static QStringList abas();

    explicit TfrmConsPagar(core::TDados &dados);
    ~TfrmConsPagar();

    static QString caption() { return QStringLiteral("Contas Pagar"); }

    db::Query &qryCP, &qryCPPagamento;
    // "Selecione Fornecedor:": code 0 "<todas os fornecedores>", then the suppliers.
    db::Query qryFornecedores;

    // --- Screen state. ---
    int coluna = 1;
    bool crescente = true;
    QString maskInicio, maskFim; // "dd/mm/yyyy"
    bool informarPeriodo = true;
    QString edtLoc;
    int aba = 0;
    int fornecedor = 0;
    bool selecionaTodos = false;
    QStringList titulos;
    QString lblLocalizar, lblTotalPagar, lblTotalPago;
    QString foco; // "edtLoc", "maskInicio" or "cbFornecedor"
    bool btnNovoVisivel = false, btnAlterarVisivel = false, btnEstornarVisivel = false, btnBaixarVisivel = false,
         btnLoteVisivel = false;

    // The screens the commands open, installed by the window (each true when something was saved):
    // the entry form (0 for a new payable), the settlement, the batch for a supplier; and the
    // supervisor's approval (sets TDados::vAutorizar).
    std::function<bool(int codigo)> abreCadastro;
    std::function<bool(int codigo)> abreBaixa;
    std::function<bool(int fornecedor)> abreLote;
    std::function<void()> aprovaSupervisor;

    void FormCreate();
    void FormShow();
    void FormClose();
    void TitleClick(int i);
    void AtualizaLista();
    // "F5 | Atualizar": the filter, then back on the instalment that was current.
    void Atualizar();
    void EscolheFornecedor(int codigo);
    // The batch selection shows on "À Pagar" and "Atrasadas" only.
    bool selecaoVisivel() const { return aba == 1 || aba == 2; }
    // The settle button, off while the current instalment is paid.
    bool btnBaixarHabilitado();
    // Whether the search box takes `c` under the current sort column.
    bool aceitaNaBusca(QChar c) const;

    int codigoAtual();
    QString situacaoAtual();

    // A click on an instalment with a balance toggles its selection; the box selects all listed.
    void MarcaLinha();
    void MarcaTodos(bool marca);

    void Novo();
    void Alterar();
    void Excluir();
    void Baixar();
    void BaixarLote();
    // "F8 | Estornar": the current payment removed with its cash row, the instalment recomputed.
    void Estornar();
    // "F4 | Imprimir": RelPagar in the preview.
    void Imprimir();
    void preparaRelatorio(report::Report &relatorio);

private:
    QDate data(const QString &texto) const;
    bool aprovado();
    // A current instalment not yet paid, else the refusal said.
    bool podeBaixar();
    void marca(const QString &where, const QVariantMap &params, bool sim);
    core::TDados &m_dados;
};

} // namespace finance
