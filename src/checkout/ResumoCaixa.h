// TfrmResumoCaixa, "Resumo do Caixa": what entered and left a cash register's batch since its
// opening (RESUMO_CAIXA lines built by TResumo), the cash counted in the drawer, the closing line,
// the register's cash posted to the general cash book and the closing report. The same dialog
// shows the summary read-only (F8 of the sale screen) and prints an earlier batch's.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QString>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace checkout {

// One summary line and the routines that build, write and read a batch's lines.
class TResumo {
public:
    explicit TResumo(core::TDados &dados);

    // The record InsereResumo writes, filled by GetResumo or FechaCaixa.
    int Codigo = 0, Lote = 0, Usuario = 0, Fpg = 0, Caixa = 0, FkEmpresa = 0;
    QDateTime Data;
    QString Flag, Historico, Tipo;
    base::Currency Entrada, Saida;

    // The movement lines of a batch and user (HISTORICO, TIPO, ENTRADA, SAIDA): the union of the
    // opening, the supplies, the withdrawals by text, the instalments received by customer and
    // kind, and the finished sales' payments by payment form.
    db::Query qryMovimento;
    // The stored lines of the batch and user by FLAG, HISTORICO (the dialog's grid).
    db::Query qryTabela;

    static QString sqlMovimento();

    // The cash of the batch's movement lines ('A', kind 'D'): entries less exits; 0 without any.
    base::Currency Dinheiro(int lote, int usuario);
    // Opens the movement query; `reconstroi` (Tag 1) writes the batch's lines again, in one unit
    // of work, dropping any closing line. Then the grid is reopened.
    void ExecutaSql(int lote, int usuario, bool reconstroi);
    void GetResumo(int lote, int usuario);
    void FechaCaixa(int lote, int usuario, const base::Currency &contado);
    // Deletes the batch's and user's closing line, then inserts the record under a new key.
    void InsereResumo();
    void LimpaFechamento(int lote, int usuario);
    void LimpaResumo(int lote, int usuario);
    void OpenTabela(int lote, int usuario);
    // The general cash-book row of the closing: the counted cash entering the general cash. A
    // second closing of the same batch replaces the first one's row.
    void GeraCaixa(int lote, const base::Currency &contado);

private:
    core::TDados &m_dados;
};

// Kind 0: the summary lines of the batch and user; kind 1: the products their finished sales
// took (CODIGO, DESCRICAO, UNIDADE, QTD, TOTAL). False with the message when there is nothing
// to show or the query failed.
bool AbreResumoCaixa(int tipo, int lote, int usuario, QString &mensagem, db::Query &query);

class TfrmResumoCaixa {
public:
    explicit TfrmResumoCaixa(core::TDados &dados);

    QString Caption = QStringLiteral("Resumo do Caixa");
    int FLote = 0;
    int FUsuario = 0;
    int Tag = 0;          // 1: the current batch of this register, its lines rebuilt
    bool VwResumo = false; // view only

    TResumo Resumo;

    // --- What the window shows. ---
    QString edtValor = QStringLiteral("0,00"); // "Informe o dinheiro em Caixa:"
    bool lblValorVisivel = false, edtValorVisivel = false, btnFinalizarVisivel = false;
    bool btnImprimirVisivel = true, btnReciboVisivel = false;
    bool totaisVisivel = true, valoresVisiveis = true; // the totals panel, ENTRADA and SAIDA columns
    QString lblDinheiro;                               // "Saldo em Dinheiro:"
    QString lblTotalEntrada, lblTotalSaida, lblSaldoTotal;
    base::Currency dinheiro;                           // TResumo.Dinheiro as last computed
    int Copias = 1;                                    // copies of the closing report

    void FormShow();
    // F10: true when the register's closing was written and the dialog closes.
    bool btnFinalizarClick();
    // F2 on "F2 | Imprimir" or "F2 | Recibo", whichever is shown.
    void F2();
    void btnImprimirClick();
    void btnReciboClick();
    // The closing report of the terminal's kind, previewed.
    void ImprimeFechamento();
    // Loads the report's template, datasets and variables without showing it (ImprimeFechamento
    // and the tests).
    void preparaFechamento(report::Report &relatorio);

    // The template suffix for the terminal's TIPOFECHAMENTO and MEIAFOLHA and the copies;
    // base::Error "Tipo de fechamento inválido: %s" for any other pair.
    static QString sufixoFechamento(const QString &tipoFechamento, const QString &meiaFolha, int &copias);
    static bool detalhado(const QString &sufixo);
    // The value of a report variable the templates ask for, as text.
    QString variavel(const QString &nome);

private:
    base::Currency contado() const;
    // The two cash checks; false (after the message) when the closing cannot be written.
    bool confereDinheiro(const base::Currency &valor);
    // The closing line with the counted cash, in its own unit of work.
    void gravaFechamento(const base::Currency &valor, bool comLivroCaixa);
    // Print and receipt of the current batch: the checks, then the closing line; false when refused.
    bool gravaAntesDeImprimir();
    // The full path of a template of the Relatorio folder; base::Error naming it when missing.
    static QString arquivoRelatorio(const QString &nome);
    void atualizaTotais();
    // The summary lines, the company and the variables a closing template reads.
    void ligaResumo(report::Report &relatorio, db::Query &resumo);
    QString campoTerminal(const char *coluna) const;
    base::Currency somaTipo(const char *expressao, bool dinheiroTipo);

    core::TDados &m_dados;
    db::Query m_vendas, m_produtos;
};

} // namespace checkout
