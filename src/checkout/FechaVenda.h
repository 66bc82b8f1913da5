// TfrmFechaVenda, "Forma de Pagamento": the sale-closing screen's logic. The payment page (one
// VENDAS_FPG row per active payment kind, shortcut letters, remaining amount and change,
// discount, surcharge or price table, the customer picker, the bill split, the receipt CPF) and
// F10's conclusion (checks, proration, postings), then the finish page, where F5 "Pedido" prints
// the order and F6 "Finalizar" finishes the sale.
#pragma once

#include "checkout/Estoque_FI_Insuficiente.h"
#include "checkout/FinanceiroVenda.h"
#include "platform/base/Currency.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <memory>

namespace core {
class TDados;
class TDMImpressao;
class TDMEstoque;
}
namespace fiscal {
class TdmNFe;
class TDMSat;
}
namespace report {
class Report;
}
namespace terminal {
class TFrmTEF;
}
namespace nfe {
class NotaFiscal;
}
namespace pix {
class TfrmGeradorMultiPix;
class TfrmGeradorPixMercadoPago;
class TfrmAguardarGeracaoPix;
class TfrmGerarPixNormalQrCode;
}

namespace checkout {

// The payment-grid letter of a row (1-based): A to U, W (V is skipped), X, Y, Z; row 0 takes A,
// rows after 25 none.
QString letraFlag(int linha);
// The document without spaces, parentheses, commas, hyphens, full stops and slashes.
QString limpaDocumento(const QString &documento);

// One VENDAS_FPG row of the sale with its payment kind's description, letter and shortcut.
struct LinhaPagamento {
    int codigo = 0;
    int idForma = 0;
    QString tipo;
    base::Currency valor;
    base::Currency troco;
    QString fezTef;   // 'S' once paid through TEF: never zeroed nor deleted here
    QString forma;    // VIRTUAL_FORMA
    QString atalho;   // VIRTUAL_ATALHO
};

// The VENDAS_MASTER row being closed, with the names of its customer and seller.
struct VendaFechamento {
    int codigo = 0;
    int idCliente = 0;
    int fkVendedor = 0;
    int fkTabela = 0;
    int fkOs = 0;
    int fkOrcamento = 0;
    QString nome;
    QString cpfNota;
    QString observacoes;
    QString situacao;
    QDate dataEmissao;
    base::Currency subtotal, desconto, percentual, acrescimo, percentualAcrescimo, total, dinheiro, troco;
    QString virtualCliente, virtualCnpj, virtualVendedor;
    bool daOS() const { return fkOs != 0; }
    bool doOrcamento() const { return fkOrcamento != 0; }
};

// A customer of the picker.
struct ClienteLista {
    int codigo = 0;
    QString razao;
    QString cnpj;
};

// A price table of the choice in price-table mode.
struct TabelaPreco {
    int codigo = 0;
    QString descricao;
    base::Currency acrescimo;
};

class TfrmFechaVenda {
public:
    enum class Pagina { PrecoNormal, Finaliza };

    explicit TfrmFechaVenda(core::TDados &dados);
    ~TfrmFechaVenda();
    TfrmFechaVenda(const TfrmFechaVenda &) = delete;
    TfrmFechaVenda &operator=(const TfrmFechaVenda &) = delete;

    static QString captionPagamento() { return QStringLiteral("Forma de Pagamento"); }

    // Inputs and result, set by the caller before showing and read afterwards.
    QString vPessoa;
    QString vTelaPEDIDO;
    int Tag = 1; // 1 discount and surcharge, 2 price table
    bool vFinalizou = false;
    bool pnlPagamentoHabilitado = true; // the caller disables it when the sale has an NFC-e

    // What the window needs done for the logic; the form installs them, tests script them.
    std::function<bool(const QString &acao)> pedeSupervisor; // TFrmSupervisor: approved
    std::function<QString()> solicitaCPF;                     // the pin pad's CPF (TEF form)
    std::function<void()> cancelaTEF;                         // pending TEF transactions cancelled
    std::function<void(const QStringList &)> exibeProgresso;  // progress steps, "0".."100"
    core::TDMImpressao *impressao = nullptr;                  // the receipt printer (DMImpressao when null)
    terminal::TFrmTEF *tef = nullptr;                         // the TEF form (the program's FrmTEF when null)
    // The online NFC-e or SAT issue of the sale that the card, the conclusion and the default
    // action request: F4 (cxTransmitirClick) unless a caller puts another in its place.
    std::function<void()> transmiteNFCe;
    fiscal::TdmNFe *nfe = nullptr;         // the NF-e data module (the program's dmNFe when null)
    fiscal::TDMSat *sat = nullptr;         // the SAT data module (the program's DMSat when null)
    core::TDMEstoque *estoque = nullptr;   // the stock service (the program's DMEstoque when null)
    QString TipoEmissao;                   // "ON" online issue, "OFF" contingency and no document
    // The PIX dialogs, shown modally by the window; the logic reads their results afterwards.
    std::function<void(pix::TfrmGerarPixNormalQrCode &)> mostraEscolhaPix;
    std::function<void(pix::TfrmGeradorMultiPix &)> mostraMultiPix;
    std::function<void(pix::TfrmGeradorPixMercadoPago &)> mostraPixMercadoPago;
    std::function<void(pix::TfrmAguardarGeracaoPix &)> mostraPixEstatico;
    // The postings' dialogs (instalments, deposit) and the fiscal-stock dialog, likewise.
    JanelasFinanceiro janelasFinanceiro;
    TfrmEstoque_FI_Insuficiente::Mostra mostraEstoqueInsuficiente;
    bool bPixJaFeito = false; // the sale's PIX was approved on this screen

    // The state the window shows.
    QString Caption = captionPagamento();
    Pagina pagina = Pagina::PrecoNormal;
    QString foco;                   // the control that takes the focus next
    bool fechar = false;            // the dialog closes
    bool pnlDesconto = false, pnlAcrescimo = false, pnlTabela = false, pnlRateio = false;
    bool pnlDescontoHabilitado = true;
    bool btnConcluirHabilitado = true;
    bool pnlEnderecoVisivel = false;
    bool chkEnderecoHabilitado = true, chkEndereco = false;
    bool chkEntrega = false;
    QMap<QString, bool> botaoVisivel{{"F3", true}, {"F4", true}, {"F5", true}, {"F6", true}};
    QMap<QString, bool> botaoHabilitado{{"F3", true}, {"F4", true}, {"F5", true}, {"F6", true}};
    int dividirPor = 1;
    bool listaClientesVisivel = false;
    int linhaAtual = 0; // current row of the payment grid (0-based)

    VendaFechamento venda;
    QList<LinhaPagamento> pagamentos; // the grid, by CODIGO
    QList<ClienteLista> clientes;     // qryCliente
    int clienteAtual = 0;
    QList<TabelaPreco> tabelas;       // qryTabelas

    // Opens the sale and its items on `codigo` (the callers' qryVenda and qryItem).
    void abreVenda(int codigo);
    void FormCreate();
    void FormShow();
    // The warning of a company with NFC-e, SAT or MF-e whose terminal hides both receipt keys.
    void AvisaTeclasDoCupom();
    static inline const QString kTeclasDoCupomOcultas = QStringLiteral(
        "Este terminal não exibe as teclas do cupom fiscal (F3 - Contingência e F4 - Transmitir): a venda "
        "não emitirá o cupom por elas. Marque \"Botão F3 - Contingência (NFCe)\" e \"Botão F4 - Transmitir (NFCe)\" "
        "em Configurações > Terminais, aba Configurações.");
    // F4 on a company that has chosen no receipt kind: silence would leave the cashier believing
    // the receipt went out.
    static inline const QString kSemTipoAplicativo = QStringLiteral(
        "A empresa não emite NFC-e nem CF-e: escolha o \"Tipo de Aplicativo\" (NFC-e ou SAT) em "
        "Configurações > Config. Fiscais, aba WebService.");
    // Closing (Esc, the cancel button, the window's close): true when the dialog may close.
    bool FormCloseQuery();

    // Payment rows and grid.
    void GeraFormasPagamento();
    void ZeraPagamentos();
    void RecalculaPagamentos();
    void AbreOrdemServico();
    void PreencheRestante();
    // Saves the value typed in row `linha` (refused on a TEF-paid row: its value stays).
    void gravaValor(int linha, const base::Currency &valor);
    // A letter typed on the grid: the kind with that shortcut becomes the current row, then the
    // remaining amount goes into the current row. False when the key is no letter.
    bool teclaGrade(const QString &texto);
    // Enter on the grid: one row down; the CPF edit once the sale is paid.
    void enterGrade();
    base::Currency somaGrade() const;
    QString valorRestante() const;  // "Valor Restante:"
    QString AtualizaTroco() const;  // "Troco:"
    QString valorPorPessoa() const; // "Valor por Pessoa:"

    // Sale row.
    void AtualizaTotalVenda();
    void gravaVenda();
    void edtPercentualExit(const base::Currency &percentual);
    void edtDescontoExit(const base::Currency &desconto);
    void edtPercAcrescimoExit(const base::Currency &percentual);
    void edtAcrescimoExit(const base::Currency &acrescimo);
    void cbTabelaExit(int tabela);
    void edtCPFChange(const QString &texto);
    void edtObservacoesChange(const QString &texto);

    // Customer picker.
    void edtNomeChange(const QString &texto, bool temFoco = true);
    void SelecionaCliente();
    void escolheDaLista(); // Enter or a double click on the list
    void saiPainelCliente();

    // Keys of the payment page.
    void F6CPF();
    void F8Grade();

    // F10 and the checks.
    void btnConcluirClick();
    void RateiaDescontoAcrescimo();
    base::Currency SomaDescontosItens();
    void GravaDinheiroTroco();
    void GravaTrocoPagamento();
    base::Currency TotalCartoes();
    base::Currency TotalCartoesTEF();
    base::Currency TotalPagoTEF();
    void ValidaCPFNota();
    bool VerificaParcelasAtraso();
    bool VerificaDebitosConta();
    bool VerificaLimiteCredito();
    void ExcluiPagamentosZerados();
    bool VendaTemTEF(int codigo, const QString &usaTef);
    // The card step: one TEF transaction per unpaid card row; true when nothing is left to pay by
    // card, false (the conclusion stops) when a transaction failed.
    bool PagamentoTEF();
    void ImprimeComprovanteTEF();
    // The PIX step: the dialog of the company's PIX setting for the sale's PIX amount; raises
    // when the payment was not approved.
    void PagamentoPIX();
    QString ResumoPagamentos();
    // The shortage dialog for this sale's items that the fiscal stock does not cover.
    void VerificaEstoqueFiscal();
    static bool DocumentoValido(const QString &texto);

    // The consumer receipt. F4: online NFC-e, or the CF-e for SAT and MF-e companies; F3: offline
    // contingency ('C' by hand, 'T' after a send that met no authority). The cashier's F4 on a
    // company that has chosen no receipt kind is told which setting to choose; the sends the card
    // step, the conclusion and the default action request (emiteOnline) pass it in silence.
    void cxTransmitirClick();
    void emiteOnline();
    void cxOfflineClick();
    void EmiteNFCeOffline(QChar modo);
    // The sale's NFCE_MASTER row (numbered once) and its NFCE_DETALHE rows with their taxes and
    // tax estimates; returns the row's CODIGO.
    int GravaNFCe();
    // The row into one document of the NF-e component, its XML generated.
    void PreencheNFCe(const QString &numero);
    // Sends the generated document and stores the answer; true when the sale was finished.
    bool TransmiteNFCe();
    // The CF-e model filled from the rows; the issue through the SAT driver.
    void PreencheCFe();
    void EmiteCFe();
    int codigoNFCe() const { return m_codigoNFCe; }

    // Finish page.
    void cxPedidoClick();
    void cxFinalizarClick();
    // The context menu: "Imprimir Pedido" (F5, then "Deseja Finalizar Pedido?") and
    // "Finalizar Pedido" (F6).
    void ImprimirPedidoClick();
    void FinalizarPedidoClick();
    void ImprimeDAV();
    QStringList linhasDAV();
    void ImprimePedidoA4();
    void ImprimePedido80mm();
    void ImprimeTicket();
    bool frxReportGetValue(const QString &nome, QVariant &valor);

    // General routines other screens call.
    static void CommitSePendente(core::TDados &dados);
    // Only parameterised statements: every value goes in `parametros`.
    static void ExecutaSQLDireto(core::TDados &dados, const QString &sql, const QVariantMap &parametros);
    static QString EscolheTexto(bool flag, const QString &primeiro, const QString &segundo);
    static bool ConfirmaSimNao(const QString &titulo, const QString &texto);

private:
    // Undoes the sale's postings as one unit, then removes the remittance files it cancelled.
    void estornaFinanceiro();
    void lePagamentos();
    void abreClientes(const QString &razao, const QString &cnpj);
    void leVenda();
    void leTerminal();
    QString terminal(const char *coluna) const;
    QString empresa(const char *coluna) const;
    base::Currency empresaValor(const char *coluna) const;
    int clientePadrao() const;
    bool supervisorOuConfirma();
    bool aprovaLimite(const QString &mensagem);
    base::Currency somaTipos(const QStringList &tipos) const;
    bool concluiPagamentos();
    // Whether the sale is finished in the database (SITUACAO 'F').
    bool vendaFinalizada();
    void mostraFinaliza();
    void transmiteOnline();
    terminal::TFrmTEF &formTEF();
    void AcaoPadrao();
    fiscal::TdmNFe &dmNFe();
    fiscal::TDMSat &dmSat();
    QString tipoAplicativo() const;
    bool estoqueFiscalCoberto();
    void selecionaDanfe(bool comGrafico);
    bool trataAutorizada(nfe::NotaFiscal *nota, const QString &chave, const QString &protocolo, const QString &xml);
    void gravaRetorno(const QString &situacao, bool datas, const QString &chave, const QString &protocolo,
                      const QString &xml);
    // Sends the component's document (its key and XML already on the row) and stores the answer;
    // true when the sale was finished.
    bool enviaNFCe(nfe::NotaFiscal &nota, const QString &chave);
    // Queries the key of the document in the component. True: authorised, the sale finished
    // with it; false: the authority does not hold it; none: no answer. A denied, cancelled or
    // voided key is stored and raised.
    std::optional<bool> consultaEnviada(const QString &chave, const QString &assinado);
    // Settles the row's document stored before a send whose answer never came (the terminal
    // stopped): queried, then finished with it or the same document sent again.
    bool retomaEnviada(int codigo, const QString &xml);
    // Stores the receipt (`recibo`) and finishes the sale as one unit of work.
    void finalizaFiscal(const std::function<void()> &recibo);
    void abreGaveta();
    void EnviaCFe();
    void GravaRetornoSAT();
    void Finalizar(bool doPedido);
    void progresso(const QStringList &passos);
    void preparaPedido(report::Report &relatorio, const QString &modelo);
    void abrePV();

    core::TDados &m_dados;
    QVariantMap m_terminal;  // this computer's VENDAS_TERMINAIS row, read at F10 and the finish page
    bool m_imprime = false;  // vImprime
    bool m_imprimindoPedido = false;
    base::Currency m_totalCartao; // FTotalCartao
    base::Currency m_totalProdutosOS;
    bool m_temOS = false;
    bool m_insereFPG = false; // vInsereFPG
    int m_codigoNFCe = 0;     // the sale's NFCE_MASTER row
};

} // namespace checkout
