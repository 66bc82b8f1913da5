// TfrmFichaCliente, "Ficha de Clientes": the customers' running-account entries of the current
// company, searched by the column chosen, with the balance brought forward, the period's
// entries and exits and the balance; new debits and receipts, their change and deletion (a
// receipt's cash-book row goes with it) and the printed list (RelFicha.fr3).
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>

#include <array>
#include <functional>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace finance {

class FichaEdicao;
class TfrmCadFichaCliente;
class TfrmCadFichaClieR;

class TfrmFichaCliente {
public:
    explicit TfrmFichaCliente(core::TDados &dados);

    static QString caption() { return QStringLiteral("Ficha de Clientes"); }
    static constexpr int kColunas = 6;
    static const std::array<QString, kColunas> &titulosPadrao();
    static const std::array<QString, kColunas> &camposColunas();
    static std::array<int, kColunas> AjustaColunas(int larguraTela);

    // --- Screen state. ---
    int coluna = 0;
    QString edtLoc, maskInicio, maskFim;
    std::array<QString, kColunas> titulos;
    QString lblLocalizar, lblSaldoAnterior, lblEntrada, lblSaida, lblSaldo;
    base::Currency saldoAnterior, entradas, saidas;
    bool btnNovoVisivel = false, btnAlterarVisivel = false, btnReceberVisivel = false, btnExcluirVisivel = false;
    QString foco;

    db::Query qryFicha;

    // How the program shows the two entry forms modally and asks for a supervisor's approval.
    std::function<void(TfrmCadFichaCliente &)> mostraDebito;
    std::function<void(TfrmCadFichaClieR &)> mostraRecebimento;
    std::function<bool()> aprovaSupervisor;

    void FormCreate(); // the user's rights for the screen
    void FormShow();   // this month up to today, searched by "Código"
    void TitleClick(int i);
    // In the search box: only digits for "Código", digits and the comma for the amounts.
    bool aceitaTecla(QChar c) const;
    void Filtrar();
    void Atualizar();
    void Novo();     // F2
    void Receber();  // F6
    void Alterar();  // F3
    void Excluir();  // Delete
    void Imprimir(); // F4
    void preparaRelatorio(report::Report &relatorio);
    int codigoAtual();

private:
    bool aprovado();
    void edita(FichaEdicao &editor, bool debito);
    core::TDados &m_dados;
};

} // namespace finance
