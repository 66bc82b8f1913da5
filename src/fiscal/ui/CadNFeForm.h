// The NF-e editor's window ("Emissão de NFe"): header panel, item grid, payment tab and the
// button bar, bound to TfrmCadNFe.
#pragma once

#include "platform/db/Query.h"
#include "platform/ui/Extensoes.h"
#include "platform/ui/Form.h"

#include <memory>

namespace core {
class TDados;
class TdmForte;
} // namespace core
namespace fiscal {
class TfrmCadNFe;
class TransmissaoNFe;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace fiscalui {

class CadNFeForm : public ui::Form {
    Q_OBJECT
public:
    CadNFeForm(core::TDados &dados, fiscal::TfrmCadNFe &logica, QWidget *parent = nullptr);
    ~CadNFeForm() override;

    QLineEdit *edtNumero, *edtCliente, *edtCfop, *edtProduto, *edtQtd, *edtParcelas;
    QComboBox *cbFinalidade, *cbMovimento, *cbIndPag;
    QLabel *lblCliente, *lblSubtotal, *lblTotal;
    QTabWidget *pgCentro, *pgRodape;
    QWidget *pnlCabecalho;
    // "Volumes", "Informações do Fisco", "Informações de Contribuinte", "Transportadora", "Referência".
    QLineEdit *edtEspecie, *edtMarca, *edtQVol, *edtPesoL, *edtPesoB, *edtObsFisco, *edtObsContribuinte, *edtTransportador,
        *edtPlaca, *edtUfPlaca, *edtReferencia;
    QLabel *lblTransportador;
    QComboBox *cbTipoFrete;
    // The fuel panel ("Combustiveis"), hidden until an item's CFOP is a fuel sale.
    QWidget *pnlCombustivel;
    QLineEdit *edtCodAnp, *edtDescAnp;
    QComboBox *cbUfCombustivel;
    QPushButton *btnOkCombustivel;
    ui::Grid *gridItens, *gridParcelas;
    // Header: the recipient and CFOP lists beside their code boxes, the read-only company,
    // state and CNPJ, the order number, the dates, the payment means and the consumer box.
    QComboBox *cbCliente, *cbCfop, *cbTpPag, *cbTransportador;
    QLabel *lblEmpresa, *lblUf, *lblCnpj;
    QLineEdit *edtNPedido;
    QDateEdit *edtDataEmissao, *edtDataSaida;
    QCheckBox *chkConsumidor;
    // "Impostos  / Outros": the items' costs and taxes, typed like the item grid.
    ui::Grid *gridImpostos;
    // "Pagamento": the card group, the running sum beside the note's total, the slips.
    QGroupBox *grpCartao;
    QComboBox *cbTpIntegra, *cbBandeira;
    QLineEdit *edtCnpjCartao, *edtAutorizacao;
    QLabel *lblTotalNota, *lblSomaParcelas;
    QPushButton *btnGerarBoletos;
    QMenu *mnuParcelas;
    QAction *acGerarBoleto, *acImprimirBoleto;
    // "Totais": the sums (read-only) and the typed costs; "Contingência".
    QLineEdit *edtFrete, *edtSeguro, *edtOutras, *edtDesconto, *edtMotivoContingencia;
    QLabel *lblTotais;
    // "Referência": the note's referenced keys; the box edits the current one.
    QListWidget *lstReferencias;
    QPushButton *btnNovaReferencia;
    QPushButton *btnGravar, *btnTransmitir, *btnImprimir, *btnImportar, *btnProdutos, *btnPessoas, *btnTransp, *btnSair,
        *btnBuscaCliente, *btnIncluir, *btnGerar;

    // Shows the logic's header and reopens the grids.
    void atualiza();
    // What other libraries add to the window: each gets the window and the note's column under
    // its header (the header first, the item tabs second).
    static ui::Extensoes<CadNFeForm &, QVBoxLayout &> &extensoes();
    core::TDados &dados() { return m_dados; }
    fiscal::TfrmCadNFe &logica() { return m_logica; }
    // The typed header into the logic, as saving reads it.
    void leCabecalho();

    // F3 and F4 through the window's own NF-e component.
    fiscal::TransmissaoNFe &Transmissao() { return *m_transmissao; }

    // Leaving saves what is pending on a stored open note: the typed header and reference.
    void reject() override;

protected:
    bool formKeyDown(QKeyEvent *event) override;

private:
    void aplicaEstado();
    void saiTransportador();
    void gravaReferencia();
    void excluiItem();
    void editaProduto();
    void novoProduto();
    void novaPessoa();
    void novaTransportadora();
    void okCombustivel();
    int itemAtual();
    int parcelaAtual();
    void editaCelula(const QVariantMap &valores);
    void escolheCliente();
    void escolheTransportador();
    void escolheCfop();
    void gerarBoletos();
    void boletoDaParcela(bool imprimir);
    void novaReferencia();
    void abreReferencia();
    void carregaListas();
    void mostraTotais();
    QWidget *montaImpostos();
    QWidget *montaPagamento();
    QWidget *montaTotais();
    QWidget *montaRodape();
    QWidget *montaCombustivel();
    void incluiItem();
    void gravar();
    void gerar();
    void buscaCliente();
    void importar();
    void transmitir();
    void imprimir();
    QWidget *montaCabecalho();
    QWidget *montaBotoes();

    core::TDados &m_dados;
    fiscal::TfrmCadNFe &m_logica;
    std::unique_ptr<db::Query> m_itensEditaveis;
    db::Query &m_itens;
    db::Query &m_parcelas; // the logic's instalments
    std::unique_ptr<ui::DataSource> m_fonteItens, m_fonteParcelas;
    int m_itemCombustivel = 0;
    std::unique_ptr<fiscal::TransmissaoNFe> m_transmissao;
    std::unique_ptr<core::TdmForte> m_dmProprio;
    bool m_mostrando = false; // atualiza() fills the controls: their signals are not the user's
};

} // namespace fiscalui
