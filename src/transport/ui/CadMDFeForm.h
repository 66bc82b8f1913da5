// TfrmCadMDFe: the modal window over one manifest (TCadMDFe): the header panel, the documents,
// fiscal texts, insurers and endorsements tabs, the route, the totals and the predominant product,
// and the buttons F2 Gravar to F12 Sair. Each key runs its button's action only while the button
// is enabled.
#pragma once

#include "platform/ui/Form.h"
#include "transport/CadMDFe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace ui {
class Telas;
}

class QHBoxLayout;

namespace transportui {

// A button of the MDF-e windows' bars: its key over its word ("F2\r\nGravar"), added to `barra`.
QPushButton *botaoDeTecla(const QString &tecla, const QString &texto, QWidget *pai, QHBoxLayout *barra);

class TfrmCadMDFe : public ui::Form {
    Q_OBJECT
public:
    TfrmCadMDFe(core::TDados &dados, transport::TDmMDFe &dm, QWidget *parent = nullptr);

    transport::TCadMDFe &Logica() { return m_logica; }
    // The list's "Novo" and "Alterar": the window on a new manifest or on stored row `codigo`.
    void Novo();
    void Abre(int codigo);

    void Gravar();
    void Transmitir();
    void Imprimir();
    // "Importar": a CT-e or NF-e added through TfrmImportarMDFe.
    void Importar();
    void Destinatario();
    void Transportador();
    void Veiculos();
    void Sair();

    QLineEdit *edtNumero, *edtEmitente, *edtCNPJResponsavel;
    QComboBox *cbTransportadora, *cbMotorista, *cbOrigem, *cbUFInicio, *cbDestino, *cbUFFim, *cbPlaca, *cbDocOrigem,
        *cbTipo, *cbUnidade, *cbTipoCarga;
    QCheckBox *chkCargaPropria;
    QTabWidget *tabsCentro;
    QTableWidget *grdItens, *grdPercurso, *grdSeguradora, *grdAverbacao;
    QPlainTextEdit *memFisco, *memContribuinte;
    QLabel *lblSeguradora;
    QLineEdit *edtQtdDocumento, *edtQtdCarga, *edtValorCarga, *edtProduto, *edtCodBarra, *edtNCM;
    QWidget *pnlCabecalho;
    QPushButton *btnGravar, *btnTransmitir, *btnImprimir, *btnImportar, *btnDestinatario, *btnTransportador,
        *btnVeiculos, *btnSair;

protected:
    void applyState() override;

private:
    void carregaListas();
    void carregaMotoristas();
    void carregaCidades(QComboBox *cb, const QString &uf);
    void mostra();
    void ligaCampos();
    void leDocumento(int linha);
    void leSeguradora(int linha);
    void leAverbacoes();
    void lePercurso();
    void excluiItem();
    void acao(QPushButton *botao, const std::function<void()> &f);

    core::TDados &m_dados;
    transport::TCadMDFe m_logica;
    bool m_mostrando = false;
};

} // namespace transportui
