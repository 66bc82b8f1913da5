// TfrmCadCTe ("Emissao de CTe"): the modal window over one road CT-e (TCadCTe): the header panel,
// the tabs of lines, fiscal texts, insurers and referenced key, the tractor's trailers, the totals
// and taxes, and the buttons F2 Gravar to F12 Sair. The keys run their button's action whether or
// not it is enabled at that moment, the actions carrying their own checks; F5 (the import, only on
// an open CT-e) and F6 (only while the recipients registry is shown) are the exceptions, and F12 closes at once where
// the button "F12 | Sair" asks first.
#pragma once

#include "platform/ui/Form.h"
#include "transport/CadCTe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace transportui {

class TfrmCadCTe : public ui::Form {
    Q_OBJECT
public:
    TfrmCadCTe(core::TDados &dados, transport::TdmCTe &dm, QWidget *parent = nullptr);

    transport::TCadCTe &Logica() { return m_logica; }
    // The list's "Novo" and "Alterar": the window on a new CT-e or on stored row `codigo`.
    // Raises what the logic refuses (no series, no such row).
    void Novo();
    void Abre(int codigo);

    void Gravar();
    void Transmitir();
    void Imprimir();
    void Destinatario();
    void Transportador();
    void Veiculos();
    void Importar();
    void Remetente();
    void Sair();

    QWidget *pnlCabecalho;
    QLineEdit *edtNumero, *edtEmitente, *edtDescricaoCFOP, *edtTransportador, *edtData, *edtDataEntrega,
        *edtDestinatario, *edtRemetente;
    QComboBox *cbCFOP, *cbTransportador, *cbPlaca, *cbDestinatario, *cbTomador, *cbRemetente, *cbTipo, *cbOrigem,
        *cbUFIni, *cbDestino, *cbUFFim;
    QCheckBox *chkDocumento;
    QTabWidget *tabsCentro, *tabsTotais;
    QTableWidget *grdItens, *grdSeguradora, *grdReboques;
    QPlainTextEdit *memFisco, *memContribuinte;
    QLineEdit *edtChaveReferenciada;
    QLineEdit *edtQtd, *edtValorCarga, *edtBase, *edtAliquota, *edtValorServico, *edtRecebido, *edtValorICMS,
        *edtOutros, *edtCST;
    QComboBox *cbUnidade;
    QPushButton *btnTransmitir, *btnImportar, *btnSair, *btnGravar, *btnImprimir, *btnDestinatario, *btnVeiculos,
        *btnTransportador, *btnRemetente;

protected:
    void applyState() override;

private:
    void carregaListas();
    void mostra();
    void mostraReboques();
    void ligaCampos();
    void leLinha(int linha);
    void leSeguradora(int linha);
    void excluiItem();
    // The button off while its action runs, back as it was after.
    void acao(QPushButton *botao, const std::function<void()> &f);
    // An action whose message (if any) the user is told, the CT-e shown again after.
    void informa(QPushButton *botao, const std::function<QString()> &f);
    // A registry opened from here; the lists read again after it, whatever happened inside.
    void registro(QPushButton *botao, const std::function<void()> &f);

    core::TDados &m_dados;
    transport::TCadCTe m_logica;
    bool m_mostrando = false;
};

} // namespace transportui
