// The NF-e editor's window ("Emissão de NFe"): header panel, item grid, payment tab and the
// button bar, bound to TfrmCadNFe.
#pragma once

#include "platform/db/Query.h"
#include "platform/ui/Form.h"

#include <memory>

namespace core {
class TDados;
}
namespace fiscal {
class TfrmCadNFe;
class TransmissaoNFe;
}
namespace ui {
class DataSource;
class Grid;
} // namespace ui
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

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
    QPushButton *btnGravar, *btnTransmitir, *btnImprimir, *btnImportar, *btnProdutos, *btnPessoas, *btnTransp, *btnSair,
        *btnBuscaCliente, *btnIncluir, *btnGerar;

    // Shows the logic's header and reopens the grids.
    void atualiza();
    // F3 and F4 through the window's own NF-e component.
    fiscal::TransmissaoNFe &Transmissao() { return *m_transmissao; }

protected:
    bool formKeyDown(QKeyEvent *event) override;

private:
    void leCabecalho();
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
    QWidget *montaRodape();
    QWidget *montaCombustivel();
    void incluiItem();
    void gravar();
    void gerar();
    void buscaCliente();
    void transmitir();
    void imprimir();
    QWidget *montaCabecalho();
    QWidget *montaBotoes();

    core::TDados &m_dados;
    fiscal::TfrmCadNFe &m_logica;
    db::Query m_itens, m_parcelas;
    std::unique_ptr<ui::DataSource> m_fonteItens, m_fonteParcelas;
    int m_itemCombustivel = 0;
    std::unique_ptr<fiscal::TransmissaoNFe> m_transmissao;
};

} // namespace fiscalui
