// TfrmConsReceber, "Contas à Receber": the receivables of the current company with their
// filters (customer, search column, period, situation and kind tabs), totals and flags, and the
// commands on them: entry and change, single and batch settlement, reversal of a settlement,
// deletion of an unpaid instalment and the printed list. From the sale screen (Ctrl+R) it works
// in cash-register mode: no entry, change, print or deletion, and only that session's
// settlements can be reversed.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace core {
class TDados;
}
namespace report {
class Report;
}

namespace finance {

class TdtmCBR;

class TfrmConsReceber {
public:
    explicit TfrmConsReceber(core::TDados &dados);

    static QString caption() { return QStringLiteral("Contas à Receber"); }
    static constexpr int kColunas = 13;
    static const std::array<QString, kColunas> &titulosPadrao();
    static const std::array<QString, kColunas> &camposColunas();
    // Column widths for a screen this wide.
    static std::array<int, kColunas> AjustaColunas(int larguraTela);
    // The situation tabs ("À Receber" first) and the kind tabs ("Todos" first).
    enum Situacao { AReceber = 0, Atrasadas = 1, Recebidas = 2, TodasSituacoes = 3 };
    static const QStringList &abasSituacao();
    static const QStringList &abasTipo();

    // The filter as it was when a filtering started: filterings compose their text from this
    // copy, so that typing on does not change a filtering under way.
    struct Filtro {
        int empresa = 0, cliente = 0, coluna = 1, situacao = AReceber, tipo = 0;
        bool crescente = true, periodo = true, porParte = false;
        QDate inicio, fim, hoje;
        QString texto;
    };
    struct Composicao {
        db::Clause where, ordem;
    };
    // The conditions and order of a filter; every value a bound parameter.
    static Composicao compoe(const Filtro &f);

    // --- Screen state. ---
    int coluna = 1; // the search column; "Número" on show
    bool crescente = true;
    QString maskInicio, maskFim; // "dd/mm/yyyy"
    bool informarPeriodo = true;
    int cbCliente = 0;
    QString edtLoc;
    int abaSituacao = AReceber, abaTipo = 0;
    std::array<QString, kColunas> titulos;
    QString lblLocalizar, lblTotalReceber, lblTotalRecebido;
    base::Currency totalReceber, totalRecebido;
    bool flagVisivel = true;                       // flag column, select-all box and F9
    bool cobrancaVisivel = false, carneVisivel = false; // F10 ("Atrasadas"); F6 and F7 ("À Receber")
    bool novoVisivel = true, alterarVisivel = true, imprimirVisivel = true;
    bool btnBaixarHabilitado = true;
    bool selecionaTodos = false;
    QString foco;

    // The data core's list and the settlement rows of its current instalment, and the customer box.
    db::Query &qryCR, &qryCRRecebimento;
    db::Query qryClientes;

    // How the program opens the other windows (true when something was saved) and asks for a
    // supervisor's approval; the ui installs them.
    std::function<bool(int codigo)> editaParcela; // 0: a new instalment
    std::function<bool(int codigo)> baixaParcela;
    std::function<bool(int cliente)> baixaLote;
    std::function<bool(bool todos)> aprovaSupervisor; // todos: supervisors are asked too

    bool modoCaixa() const { return m_caixa; }

    void FormCreate();
    void FormShow();
    void TitleClick(int i);
    void AbaSituacaoChange(int i);
    void AbaTipoChange(int i);
    void ClienteEscolhido(int codigo);

    // The filter as it stands, and the filtering: a request number per filtering; only the
    // result of the latest request reaches the list (an older one finishing later is dropped).
    Filtro filtroAtual() const;
    int pedeFiltragem();
    bool aplicaFiltragem(int pedido, const Composicao &c);
    // Filters now (the actions that need the list as it is after them).
    void Filtrar();
    void Atualizar(); // F5: filters and returns to the same instalment

    void FlagClick();                // flips the current instalment's flag
    void SelecionaTodosClick(bool marcado);
    void Novo();                     // F2
    void Alterar();                  // F3
    void Excluir();                  // Delete
    void Baixar();                   // F8
    void BaixaLote();                // F9
    void Estornar();                 // F11
    void Imprimir();                 // F4
    // F6: true when the panel "Impressão | Carnê" opens (the current instalment open and the
    // list, filtered again, not empty); its "Visualizar" and "Bobina" print the list's flagged
    // instalments in Carne.fr3 and CarneBobina.fr3.
    bool Carne();
    void CarneImprime(bool bobina);
    // F7: the chosen customer's flagged instalments as bank slips, numbered where they have no
    // number, printed and, when the user wants, mailed.
    void Boleto();
    // F10: one WhatsApp message per customer (the chosen one, or all) with its overdue flagged
    // instalments, all queued in one unit.
    void Cobranca();
    // The bank-slip module F7 prints through; the program's when null.
    TdtmCBR *cbr = nullptr;
    void preparaRelatorio(report::Report &relatorio);

    int codigoAtual() const;
    // The current instalment changed: F8 follows its state.
    void AfterScroll() { ajustaBotoes(); }

private:
    bool temParcela() const;
    bool podeBaixar();
    QDate data(const QString &texto) const;
    void ajustaBotoes();
    void voltaPara(int codigo);
    QString m_modelo;
    int m_ultimoPedido = 0;
    bool m_caixa = false;
    int m_lote = 0;
    core::TDados &m_dados;
};

} // namespace finance
