// TfrmConsCTe ("CTe OS"): the CT-e OS desk embedded in the main window under MnCTEOS: the period
// and search box, the list with its key, the F2-F11 buttons over TConsCTe, and the utility panel
// whose pages "Inutilizar CTe" and "Carta de Correção" show one at a time.
#pragma once

#include "platform/ui/Form.h"
#include "transport/ConsCTe.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace core {
class TDados;
}
namespace ui {
class TabelaComandos;
class Telas;
} // namespace ui

namespace transportui {

class TfrmConsCTe : public ui::Form {
    Q_OBJECT
public:
    TfrmConsCTe(core::TDados &dados, transport::TdmCTe &dm, QWidget *parent = nullptr);

    static TfrmConsCTe *executa(core::TDados &dados, ui::Telas &telas);
    static void registraComando(ui::TabelaComandos &tabela, core::TDados &dados);

    // The list again, as the period, the search and the order say.
    void filtra();
    // The title click on column `coluna`: the same column flips the direction, another orders descending.
    void clicaColuna(int coluna);
    int codigoAtual() const;

    void novo();
    void alterar();
    void transmitir();
    void abreInutilizar();
    void enviaInutilizar();
    void cancelar();
    void recuperar();
    void abreCCe();
    void enviaCCe();
    void gerarPDF();
    void imprimir();
    void whats();

    QDateEdit *maskInicio, *maskFim;
    QLineEdit *edtLoc, *edtChave;
    QLabel *lblDescricao;
    QTableWidget *DBGrid1;
    QPushButton *cxNovo, *cxAlterar, *cxTransmitir, *cxInutiliza, *cxCancelar, *cxRecuperar, *cxCCe, *cxGerar,
        *cxImprimir, *cxWhats, *cxSair, *btnFiltrar;
    QTabWidget *PagUtilidade;
    QLineEdit *edtAno, *edtModelo, *edtSerie, *edtInicial, *edtFinal, *edtJustificativa, *edtGrupo, *edtCampo, *edtValor;
    QPushButton *btnInutilizar, *btnFechar, *btnCorrecao, *btnSairCorrecao;

protected:
    void showEvent(QShowEvent *event) override;
    // The columns keep their shares of the width: 7, 7, 40, 9, 9 and 8 per cent.
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The buttons by the current row's status.
    void porSituacao();
    QVariantMap linhaAtual() const;
    // Runs a long action with its own button disabled, enabled again and the list re-read after,
    // also when it raises.
    void longa(QPushButton *botao, const std::function<void()> &acao, bool relista = true);

    core::TDados &m_dados;
    transport::TdmCTe &m_dm;
    transport::TConsCTe m_logica;
    transport::FiltroCTeOS m_filtro;
};

} // namespace transportui
