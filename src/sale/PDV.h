// TFrmPDV: the sale screen's logic ("PDV"): the three ways of selling (counter, tables,
// delivery), its creation, show and close sequences, cashier versus order terminal, the key map
// and the item entry with its lookups, prices and scale; the items themselves go in through the
// sale-item service (TItensVenda). The window (sale_ui) shows these fields and forwards its events here.
#pragma once

#include "sale/ItensVenda.h"

#include "platform/base/Currency.h"
#include "platform/db/Query.h"
#include "platform/devices/Scale.h"

#include <QMap>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace core {
class TDados;
class TDMEstoque;
class TDMImpressao;
} // namespace core
namespace registry {
class TFrmCadProduto;
}

namespace sale {

// What the sale screen hands to the sale-closing screen (TfrmFechaVenda) and reads back: the
// closing screen opens its own sale and item queries on `venda`, shows itself modally and sets
// `vFinalizou` when the sale was concluded.
struct PassagemFechamento {
    int venda = 0;
    QString vPessoa;                 // the customer name at opening (VENDAS_MASTER.NOME)
    QString vTelaPEDIDO;             // "S" only from the order-entry form on a cashier terminal
    int Tag = 1;                     // 1 discount and surcharge, 2 price table (EMPRESA.TABELA_PRECO)
    QString Caption = QStringLiteral("Forma de Pagamento");
    bool terminalCaixa = true;       // payment grid shown and items opened; else the order page
    bool geralHabilitado = true;     // general panel and totals page; off when an NFC-e exists
    bool vFinalizou = false;
};
using TelaFechamento = std::function<void(PassagemFechamento &)>;

// What the sale screen hands to the closing summary (TfrmResumoCaixa): F8 views it, F2 closes
// the register through it (VwResumo false); the summary sets TDados::vPodeFecharCaixa when the
// closing was finished.
struct PassagemResumo {
    QString Caption;
    int FUsuario = 0;
    int FLote = 0;
    int Tag = 1;
    bool VwResumo = true;
};
// The sale screens' windows that live in checkout_ui, a library above this one, so that no
// form of this library can set them: the program installs them once
// (checkoutui::instalaJanelasDaVenda). A screen uses them unless the form or a test set its own
// instance hook (TFrmPDV::fechamento, abreCaixa, resumoCaixa, ...), the way every other window
// is opened from logic.
struct JanelasDaVenda {
    TelaFechamento fechamento;
    // The opening dialog; it leaves the opened register in TDados::idCaixa and Lote.
    std::function<void(core::TDados &)> abreCaixa;
    std::function<void(core::TDados &, PassagemResumo &)> resumoCaixa;
    std::function<void(core::TDados &, const QString &vTipo)> suprimento_Sangria;
    std::function<void(core::TDados &)> administrativoTEF;
    // Ctrl+R: the receivables list in cash-register mode; and the back office closes that list
    // before it opens the sale screen.
    std::function<void(core::TDados &)> contasReceber;
    std::function<void()> fechaContasReceber;
};
JanelasDaVenda &janelasDaVenda();

// The pages of the screen, in the order of its page control.
enum class Pagina { PDV = 0, Restaurante = 1, Delivery = 2 };


class TFrmPDV {
public:
    TFrmPDV(core::TDados &dados, core::TDMEstoque &estoque);
    ~TFrmPDV();
    TFrmPDV(const TFrmPDV &) = delete;
    TFrmPDV &operator=(const TFrmPDV &) = delete;

    core::TDados &dados() const { return m_dados; }

    // The open sale's items: the one way an item goes in, moves stock and totals the sale.
    TItensVenda itens;

    // --- Screen state the window shows. ---
    std::array<CamposPagina, 3> paginas;
    Pagina paginaAtiva = Pagina::PDV;
    CamposPagina &pagina() { return paginas[size_t(paginaAtiva)]; }
    QString Caption = QStringLiteral("PDV");
    QString lbl_StatusCaixa;                 // "CAIXA ABERTO" / "CAIXA FECHADO"
    std::array<QString, 4> paineis;          // status bar panels 0..3
    QString btnCaixaCaption = QStringLiteral("F2 | Fechar Caixa");
    int btnCaixaTag = 2;
    // Labels and menu entries by name ("btnFinaliza", "mnVendedor"...): shown and enabled.
    QMap<QString, bool> visivel, habilitado;
    bool colunaEstFiscalVisivel = false;     // "Est.Fiscal" of the counter search grid
    bool lblOciosoVisivel = false;
    bool timerInatividade = false;
    QString fundo;                           // background picture file, when it exists
    QString foco;                            // name of the control that gets the focus
    QString lblCliente, lblEndereco;         // the delivery page's customer and address
    bool fechar = false;                     // the screen is to close

    // --- Form fields named by the screen's documents. ---
    QString ehCaixaRapido = QStringLiteral("N");
    bool CaixaAberto = false;
    bool PesquisaProduto = true;
    QString &vSql = itens.vSql;
    QString vPesquisa;
    int vPosicao = 1;
    QString &vSerie = itens.vSerie;
    int &FGrade = itens.FGrade;

    // --- Datasets: the sale, its items and the product search are the item service's. ---
    db::Query &qryPesqProd = itens.qryPesqProd;
    db::Query &qryItem = itens.qryItem;
    db::Query &qryVenda = itens.qryVenda;
    db::Query qryTabela, qryCliente;
    // The checkout scale (the terminal row configures it).
    devices::Scale DAZuBAL1;
    int tempoLeituraBalanca = 2000; // ms

    // --- Windows and steps owned elsewhere, installed by the window or the program. ---
    std::function<void()> repinta;                         // fields changed: show them
    std::function<void(const QString &)> FormMensagem;     // the "Aviso Importante" notice
    std::function<int(int produto)> escolheGrade;          // TFrmGrade: the picked PRODUTO_GRADE.CODIGO
    std::function<std::optional<QString>()> pedeSerial;    // TfrmSerial: the typed serial, none when left
    std::function<void()> retomaVenda;                     // resume or create the user's sale
    std::function<void()> finalizaVenda;                   // F7 and the empty Enter
    std::function<void()> abreCaixa;                       // TfrmAbreCaixa
    std::function<void()> pedeLogin;                       // TfrmAcesso outside the back office
    // Keys handled by the screens of later steps (F3, F4, F5...): key name → handler.
    QMap<QString, std::function<void()>> teclas;

    // --- Modes, creation, show and close. ---
    void FormCreate();
    void FormShow();
    // The close request: asks, and on Yes saves the header and closes (true).
    bool FormCloseQuery();
    void habilitacampos(bool campos);
    void CarregaTerminal();
    void AbrirCaixa();
    void GravaVendedor(int idVendedor);
    // The page control moved to `p`: its mode, its field emptied, the show steps again.
    void mudaPagina(Pagina p);
    // Widths of the quantity, price, item-total and sale-total boxes for a panel this wide.
    static std::array<int, 4> AjustaLayout(int largura);
    // The key map. `focoAtual` names the focused control; true when the key was handled.
    bool FormKeyDown(int tecla, Qt::KeyboardModifiers mods, const QString &focoAtual);
    // The F1 menu's entries, enabled as the user's register allows, and runs them.
    QStringList menuOpcoes();
    void abreMenuOpcoes();
    // Opens a sale for the screen (the header and its items).
    void abreVenda(int codigo);
    int vendaAtual() const;

    // --- Item entry. ---
    // A key in the product field of the active page; true when the key is dropped.
    bool EdtProdutoPKeyPress(QChar tecla);
    void EdtProdutoPChange(const QString &texto);
    void EdtProdutoPKeyDown(int tecla);
    void DBGridBuscaPDblClick();
    void edtQtdPEnter();
    void edtQtdPExit();
    bool edtQtdPKeyPress(QChar tecla);
    void edtPrecoPExit();
    bool edtPrecoPKeyPress(QChar tecla);
    void obsEnter();
    void BuscaNumerico(const QString &termo, const QString &T);
    void BuscaCodigoBarra(const QString &termo);
    void BuscaEtiquetaBalanca(const QString &termo);
    void BuscaDescricao(const QString &termo);
    void ExibeProduto(const QString &T);
    void CompletaDescricao(const QString &T);
    void VerificaCaixaRapido();
    void TravaPreco();
    void ConfiguraEdicao();
    void LePesoBalanca();
    void ConfiguraBalanca();
    void DAZuBAL1LePeso(double peso);
    void SelecionaGrade();
    void ExibePrecoGrade(const base::Currency &qtd);
    bool PedeSerial();
    int BuscaSerial(int produto, const QString &serial);

    // --- Item insert: the service's, then the entry row made ready or the product focused. ---
    void LancaItem(const QString &T, const QString &obs, const base::Currency &preco, const base::Currency &qtd);
    void qryVendaBeforeOpen();
    // The delivery page's customer label and address panel for the open sale.
    void qryVendaCalcFields();
    // The item row being appended or edited posted, and the current one deleted (the service's
    // unit of work each), then shown.
    void postaItem();
    void excluiItem();

    // --- The open sale: create, resume, cancel, items, hand-off (PDVVenda.cpp). ---
    // Windows of other screens the logic calls; unset ones do nothing (or refuse approvals).
    std::function<bool(const QString &acao)> pedeSupervisor;     // TFrmSupervisor: approved
    std::function<std::optional<std::pair<int, QString>>(int atual, const QString &nome)> escolheVendedor;
    std::function<int()> pesquisaAvancada;                       // TfrmPesquisa: product code, 0 none
    std::function<void()> cadastraProduto;                       // TFrmCadProduto on a new row
    std::function<std::optional<base::Currency>(const QString &descricao, const QString &preco)> pedePreco;
    std::function<void(int codigo)> cadastroRapido;              // TfrmCadPessoaRapido (0: new row)
    std::function<void()> cadastroPessoa;                        // TfrmCadPessoa on a new row
    std::function<void()> transfereMesa;                         // TfrmTransfComanda
    TelaFechamento fechamento;                                   // TfrmFechaVenda
    core::TDMImpressao *impressao = nullptr;                     // the receipt printer (DMImpressao)

    void inserevenda();
    // Inserts a new open sale for the active page (the table `mesa` when above 0, the customer
    // `cliente` when above 0) inside the caller's unit of work; returns its code.
    int criaVenda(int mesa, int cliente);
    int BuscaVendaAberta();
    void AbreVenda(int codigo, const QString &modo);
    void VendaExiste();
    void IniciaProximaVenda();
    void FecharPrevenda();
    QString ChecaNFCeVenda(const QString &modo);
    void btnCancVendaClick();
    void btnDelItemClick();
    void btnDescontoClick();
    // Raises "Desconto maior que o permitido!" and leaves the item when the price is too low.
    void AlteraPrecoItem(const base::Currency &novo);
    void btnFinalizaClick();
    void btnVendedorClick();
    void btnAvancadaClick();
    void btnCadProdutoClick();
    // The product editor of "Cad. Produto" on a new row with the sale screen's defaults.
    void NovoProduto(registry::TFrmCadProduto &cadastro);
    // Posts a header being edited and commits.
    void gravaCabecalho();
    // The loaded sale and its items read again, a pending header edit dropped.
    void refrescaVenda();

    // --- Import and the small dialogs (PDVDialogos.cpp). ---
    std::function<void()> menuImportacao;   // TfrmImportarPDV, modal
    std::function<void()> removeProduto;    // TFrmRemoveProduto, modal
    std::function<void()> reimprimeNFCe;    // TfrmReimprimir, modal
    // The logged-in user has an open cash register (CONTAS, first row decides).
    bool CaixaEstaAberto();
    void btnImportarClick();
    void btnRemoveProdutoClick();
    void btnReimprimirClick();

    // --- Cash buttons, background picture and inactivity lock (PDVCaixa.cpp). ---
    std::function<void(PassagemResumo &)> resumoCaixa;          // TfrmResumoCaixa, modal
    std::function<void(const QString &vTipo)> suprimentoSangria; // TFrmSuprimento_Sangria, modal
    std::function<void()> administrativoTEF;                    // TFrmTEF.Administrativo
    std::function<bool()> loginOperador;                        // TfrmLoginOperador: true when released
    // Seconds since the last keyboard or mouse input (platform/os unless a test sets it).
    std::function<int()> tempoOcioso;
    QString lblOcioso;                                          // "Tempo inativo :  %d segundos"
    int TempoOcioso();
    void btnCaixaClick();
    void FecharCaixaPDV();
    void btnResumoClick();
    void btnSangriaClick();
    void BtnSuprimentoClick();
    void btnTefClick();
    // The close button of the top bar: marks the operator login for next time; the window closes.
    void btnFecharClick();
    // One tick of the inactivity timer.
    void TimerInatividadeTimer();
    // Double click on the background: a chosen picture is stored in CONFIG.TELA_FUNDO and shown.
    void ImgFundoDblClick();
    void CarregaFundo();
    // The picture types the chooser offers.
    static QString filtroFundo();

    // --- Tables (PDVMesas.cpp). ---
    int mesaAtual();
    void HabilitaMesa();
    void ReabreMesas();
    void ImgOcupadoClick();
    // Double click on a free table (`pedeNumero` false) and Ctrl+N (asks the number).
    void btnAbrirMesaClick(bool pedeNumero);
    void btnAtualizaMesaClick();
    void btnTransferirMesaClick();
    void CalcTotalMesa(int venda);
    // The table row `codigo` := these columns, committed, and the shared list read again.
    void gravaMesa(int codigo, const QString &situacao, int fkVenda);

    // --- Delivery (PDVDelivery.cpp). ---
    db::Query qryFone; // the phone search
    void BuscaClientePorCelular();
    static QString LimpaMascara(const QString &texto);
    void AbreVendaDoCliente();
    void ValidaCelular();
    void edtFoneChange();
    void edtFoneExit();
    void btnClientesClick();
    int clienteDoFone();

    // --- Slips (PDVComandas.cpp). ---
    void btnImprimeItemClick();
    void btnImprimirPedidosClick();
    void ImprimeItemCozinha();
    void ImprimeMesa();
    void ImprimeConferenciaMesa();
    void ImprimePedidoBar();
    void ImprimePedidoCozinha();
    void ImprimePedidoDelivery();

private:
    // `primeiraPagina` > 0: the rows of a search that may match most products come a page at a time.
    void abrePesquisa(const QString &condicao, const QVariantMap &params, int primeiraPagina = 0);
    void limpaEntrada(bool focaProduto = true);
    void notifica();
    QString nomeCampoProduto() const;
    QString nomeCampoQtd() const;
    QString nomeCampoPreco() const;
    QString nomeCampoObs() const;
    QString campoEmpresa(const char *coluna) const;
    QString campoTerminal(const char *coluna) const;
    QString campoParametro(const char *coluna) const;
    QString campoProduto(const char *coluna) const { return itens.campoProduto(coluna); }
    bool produtoAtual() const { return itens.produtoAtual(); }
    void enterProduto();
    void mostraCaixa();
    void ligaEventos();
    bool executaTecla(const QString &nome);
    void ligaCiclo();
    bool autoriza(const QString &acao);
    // The loaded sale in edit with today's dates and the current register and batch.
    void carimbaVenda();
    // The sale query's statement by code, with the customer's and seller's names.
    static QString sqlVenda();
    bool nfceImpedeCancelamento(QString &nota);
    void ligaCaixa();
    // Withdrawal ("1") and supply ("2"): the label's check, the supervisor, the dialog.
    void movimentaCaixa(const char *label, const QString &vTipo, const QString &acao);
    PassagemResumo passagemResumo(bool somenteVer);
    void mostraResumo(PassagemResumo &p);

    core::TDados &m_dados;
    bool m_mudandoTexto = false;
};

} // namespace sale
