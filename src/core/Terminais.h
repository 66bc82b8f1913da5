// The terminal settings' logic (TfrmTerminais): every computer's VENDAS_TERMINAIS row (printing,
// sale-screen tabs and endings, cash closing, scale, SAT, card client, receipt layout) and the
// SAT data version of the company in use.
#pragma once

#include <functional>

#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

namespace devices {
class Sat;
}

namespace core {

class TDados;

class TfrmTerminais {
public:
    explicit TfrmTerminais(TDados &dados);

    db::Query &qryTerminal() { return m_terminal; }
    TDados &dados() const { return m_dados; }

    // The fixed lists of the tabs, in the order whose positions some columns store.
    static const QStringList &modelosImpressora();
    static const QStringList &tiposFechamento(); // stored as the position ('0' "A4 - Padrão")
    static const QStringList &modelosBalanca();  // stored as the position ("balToledo" is 2)
    static const QStringList &velocidadesImpressora();
    static const QStringList &velocidadesBalanca();
    static const QStringList &paginasCodigo();
    static const QStringList &tiposSat();
    static const QStringList &versoesCFe();
    // Entries of the boxes that store a code of their own, with those codes.
    static const QStringList &tiposImpressora();     // '1' "Pedido A4", '2' "ESC/POS", '3' "Gráfico"
    static const QStringList &codigosImpressora();
    static const QStringList &tiposOperacao();       // '' "Modo Híbrido", 'O', 'N', 'P', 'F'
    static const QStringList &codigosOperacao();
    // Entries stored as their position.
    static const QStringList &stopBits();
    static const QStringList &paridades();
    static const QStringList &handshakes();
    static const QStringList &gerenciadoresTef();
    static const QStringList &dataBits();
    // The scale's serial ports: the first ten of this computer's serial line names.
    static QStringList portasBalanca();
    // "Caminho Padrão": the serial ports present, "RAW:" + each installed printer, then the
    // usual fixed serial and USB device names not already listed.
    static QStringList portasImpressora(const QStringList &seriais, const QStringList &impressoras);

    // Creation: every row by name, the cursor on this computer's row, the company's SAT version.
    void FormCreate();
    // Showing: the current row in edit.
    void FormShow();
    // The terminals' names in the list's order.
    QStringList nomes() const;
    // A click on a terminal in the list: the row left is posted by the dataset, the new one edited.
    void seleciona(const QString &nome);

    // "Modelo da Impressora" shown while "Tipo de Fechamento Caixa" is "A4 - Padrão".
    bool exibeMeiaFolha();
    // The scale model chosen by its name: stored as its position.
    void setModeloBalanca(const QString &modelo);
    QString modeloBalanca();
    // The SAT data version of the company in use (VENDAS_PARAMETROS.CFE_VERSAO), saved with the row.
    QString versaoCFe;

    // "F10 | Salvar": true when saved (the restart message shown; the screen then closes).
    bool cxGravarClick();
    // "F4 | Excluir Terminal": true when the row was deleted.
    bool cxExcluirClick();
    // "ESC | Sair": pending changes are offered for saving (yes saves with the checks of F10,
    // no discards them); true when the screen may close.
    bool cxSairClick();
    // "..." beside "Caminho Impressora Gráfico": the printer dialog; the name goes into the field.
    void btnImpressoraClick();
    // "..." beside "Caminho da DLL SAT": the library file chosen into CAMINHO_SAT_DLL.
    void btnSatClick();
    // "Testar SAT": `configuraSat` sets the SAT driver up from the stored settings of this
    // computer and the current company (whichever terminal the list shows) and gives it back;
    // it is then initialised and the outcome shown.
    void Button1Click(const std::function<devices::Sat &()> &configuraSat);
    // "..." beside "Arq.Log:": the TEF log's full path (a bare name lies in the program's folder).
    QString arquivoLogTef();

private:
    void editaAtual();
    bool pendente();
    QString versaoGravada();
    void gravaVersao();

    TDados &m_dados;
    db::Query m_terminal;
};

} // namespace core
