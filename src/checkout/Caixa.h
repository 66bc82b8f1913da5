// TfrmCaixa, "Livro Caixa": the back office's general cash book: the company's CAIXA rows over a
// period, for one account or all, searched by the column it is sorted by, with the period's
// totals, the balance brought forward and the closing balance, its report (RelCaixa.fr3), and
// the manual rows created, changed and deleted through the entry editor.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace checkout {

class TfrmCadCaixa;

class TfrmCaixa {
public:
    explicit TfrmCaixa(core::TDados &dados);
    ~TfrmCaixa();

    static QString caption() { return QStringLiteral("Livro Caixa"); }
    static constexpr int kColunas = 8;
    static const std::array<QString, kColunas> &titulosPadrao();
    // The list's fields, in column order.
    static const std::array<QString, kColunas> &camposColunas();
    // The name of a payment kind's letter in the report's summary ("D" "DINHEIRO"...).
    static QString nomeTipoPagamento(const QString &letra);

    // --- Screen state. ---
    int coluna = 0;         // the sort column, 0 to 7
    bool crescente = true;  // the sort direction
    QString maskInicio, maskFim; // the period, "dd/mm/yyyy"
    int cbConta = 0;             // the account; 0 "<todas as contas>"
    QString edtLoc;              // the search text
    std::array<QString, kColunas> titulos;
    QString lblLocalizar;
    QString lblEntrada, lblSaida, LblSaldo, lblSaldoAnterior;
    bool saldoAnteriorVisivel = true;
    bool btnNovoVisivel = false, btnAlterarVisivel = false, btnExcluirVisivel = false;
    bool btnAtualizarHabilitado = true, btnImprimirHabilitado = true;
    QString foco;

    base::Currency saldoAnterior, entradas, saidas;

    // The list and the account choice (CODIGO, DESCRICAO; first 0 "<todas as contas>").
    db::Query qryCaixa, qryContas;

    // How the program shows the entry editor modally and asks for a supervisor's approval
    // (true when approved); checkout_ui installs them.
    std::function<void(TfrmCadCaixa &)> mostraEditor;
    std::function<bool()> aprovaSupervisor;

    void FormCreate();
    void FormShow();
    void FormActivate(void *form);
    void AjustaBotoes();
    // Column widths for a screen this wide.
    static std::array<int, kColunas> AjustaColunas(int larguraTela);

    // Rebuilds the filters and reopens the list, the balance brought forward and the totals.
    void AtualizaLivro();
    void TitleClick(int i);
    // F5: refreshes and goes back to the row that was current.
    void Atualizar();
    // F3, F2, Del: the change, new row and delete commands with their checks.
    void Alterar();
    void Novo();
    void Excluir();
    // F4: the report, prepared and previewed.
    void Imprimir();
    void preparaRelatorio(report::Report &relatorio);

    int codigoAtual();

private:
    struct Filtros;
    Filtros filtros();
    QDate data(const QString &texto) const;
    bool aprovado();
    bool editaLinha(int codigo);
    QString protecaoAlteracao();
    QString protecaoExclusao();
    void apagaLinha();
    int empresa();
    core::TDados &m_dados;
};

} // namespace checkout
