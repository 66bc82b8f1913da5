// TfrmOrcamento, "Orçamentos": the quote list: the company's quotes of a period by status tab and
// a search on the selected column (always bound values, never a filter built from the text), new,
// change with the reopening of a finished quote, view, cancel, the A4 print of RelOrcamento, the
// receipt-printer print saved as orcamento.txt, the PDF by mail and the PDF queued for WhatsApp.
#pragma once

#include "orders/BuscaLista.h"

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QStringList>

#include <functional>

namespace core {
class TDados;
class TDMImpressao;
class TFrmEmail;
} // namespace core
namespace report {
class Report;
}

namespace orders {

class TfrmCadOrcamento;

class TfrmOrcamento {
public:
    explicit TfrmOrcamento(core::TDados &dados);
    ~TfrmOrcamento();
    TfrmOrcamento(const TfrmOrcamento &) = delete;
    TfrmOrcamento &operator=(const TfrmOrcamento &) = delete;

    static QString caption() { return QStringLiteral("Orçamentos"); }
    static QString telaDireitos() { return QStringLiteral("frmOrcamento"); }
    static QStringList abasSituacao() { return {"Todos", "Aberto", "Fechado", "Cancelado", "Importado"}; }

    // --- Screen state: the period, the search text and the selected column (`idx`). ---
    TBuscaLista busca;
    int idx() const { return busca.coluna; }
    int aba = 0;
    QString lblTotal;
    bool btnNovoVisivel = false, btnAlterarVisivel = false, btnCancelarVisivel = false;
    bool btnAlterarHabilitado = true, btnCancelarHabilitado = true, btnAtualizarHabilitado = true, btnImprimirHabilitado = true,
         btnEmailHabilitado = true, btnFiltrarHabilitado = true;
    bool pnlImpressaoVisivel = false;

    // The list (ORCAMENTO with VENDEDOR, TRANSPORTADOR, VIRTUAL_SITUACAO and TTOTAL) and the
    // lines of one quote (with VIRTUAL_PRODUTO, VIRTUAL_PRECO, VIRTUAL_UNIDADE, VIRTUAL_LOCAL,
    // VIRTUAL_REFERENCIA and GRADE) for the prints.
    db::Query qryOrcamento, qryItensO;

    // What the window does for the logic; the program installs them, tests script them.
    std::function<void()> aprovaSupervisor;                   // TFrmSupervisor (sets TDados::vAutorizar)
    std::function<void(TfrmCadOrcamento &)> mostraEditor;     // the editor, modally
    std::function<void(core::TFrmEmail &)> mostraEmail;       // the mail form, modally
    core::TDMImpressao *impressao = nullptr;                  // the receipt printer (DMImpressao when null)

    void FormCreate();
    void FormShow();
    void TitleClick(int n);
    // Keys typed in the search field: only digits (and the comma on "Total") on "Número", "Data"
    // and "Total".
    bool teclaAceita(QChar c) const;
    void Filtrar();
    int codigoAtual();
    QString situacaoAtual();

    void Atualizar();
    void Novo();
    void Alterar();
    void Visualizar();
    void Cancelar();
    void Imprimir(); // the print panel
    void ImprimeA4();
    void ImprimeBobina();
    QStringList linhasBobina();
    void Email();
    void Whats();

    // The folder the PDFs are written into: the program folder's "Temp".
    static QString pastaTemp();

private:
    bool aprovado();
    void abreItens(int codigo);
    void preparaRelatorio(report::Report &relatorio);
    // Runs `f` with the list showing only the current quote (the report's master dataset).
    void comOrcamentoAtual(const std::function<void()> &f);

    core::TDados &m_dados;
};

} // namespace orders
