// TFrmTEF, the terminal program's card-payment form ("TEF"): the TEF client set up from the
// terminal row, one card or cheque transaction per payment row recorded on VENDAS_FPG, the
// pending transactions printed into the receipt text and confirmed or sent back, the manager's
// administrative menu and the CPF typed on the pin pad. The form itself is never shown.
#pragma once

#include "platform/base/Currency.h"
#include "platform/devices/Tef.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace core {
class TDados;
}

namespace terminal {

enum class TStatusVenda { stsLivre, stsIniciada, stsEmPagamento, stsCancelada, stsAguardandoTEF, stsOperacaoTEF, stsFinalizada };

class TFormExibeMensagem;

class TFrmTEF {
public:
    explicit TFrmTEF(core::TDados &dados);
    TFrmTEF(const TFrmTEF &) = delete;
    TFrmTEF &operator=(const TFrmTEF &) = delete;

    static QString caption() { return QStringLiteral("TEF"); }

    devices::Tef DAZuTEFD1;

    TStatusVenda StatusVenda = TStatusVenda::stsLivre;
    base::Currency FTotalVenda;
    base::Currency FTotalPago;
    QString FIndicePagto;
    int FTestePayGo = 0;
    bool FCanceladoPeloOperador = false;
    double FTempoDeEspera = 0;

    QStringList mLog;        // log lines
    QStringList mImpressao;  // the receipt text, in the receipt printer's markup
    QString pMensagemOperador;
    QString pMensagemCliente;
    bool operadorVisivel() const { return !pMensagemOperador.trimmed().isEmpty(); }
    bool clienteVisivel() const { return !pMensagemCliente.trimmed().isEmpty(); }
    bool mensagemVisivel() const { return operadorVisivel() || clienteVisivel(); }
    bool habilitado = true;  // the form's state while the client blocks mouse and keyboard

    // What the window does for the logic; the program's window installs them.
    std::function<void()> processaMensagens;     // window messages, and the panels redrawn
    std::function<void(TFormExibeMensagem &)> exibeMensagem;  // the timed box, shown modally
    std::function<void(int ms)> aguarda;         // waits a moment, the window kept alive

    // The sale summary and its TEF payments handed over before FinalizarVenda.
    struct ItemTEF {
        QString indice;
        QString descricao;
        base::Currency valor;
    };
    struct Venda {
        int codigo = 0;
        int colunas = 0;
        base::Currency totalTef;
        base::Currency totalCartao;
        QList<ItemTEF> itens;
    } FVenda;

    void ConfigurarTEF(const QString &log, bool viaReduzida, const QString &versao, const QString &aplicacao,
                       const QString &registro, const QString &softHouse, int maxCartoes, bool multiplosCartoes,
                       base::Currency trocoMaximo);
    // ConfigurarTEF and AtivarTEF from this computer's terminal row.
    void ConfiguraDoTerminal();
    void AtivarTEF(int gerenciador);
    void VerificarTestePayGo();
    void StatusPagamento();
    void IniciarOperacao();
    // One transaction for the payment row `FCodigo`: "02" cheque, "03" credit, "04" debit card,
    // "05" the PayGo certification case; any other index makes none and answers true. An approved
    // transaction is written on the row (NSU, network, acquirer, authorisation, card data).
    bool AdicionarPagamento(const QString &Indice, int FCodigo, base::Currency FTotalPago, base::Currency AValor);
    void FinalizarVenda();
    void CancelarVenda();
    void Administrativo();
    QString SolicitaCPF();
    void TVenda(int codigo, int colunas, base::Currency totalTef, base::Currency totalCartao);

    // The client's events.
    int DAZuTEFD1ExibeMsg(devices::TefOperacaoMensagem operacao, const QString &texto);
    void DAZuTEFD1AguardaResp(const QString &arquivo, int segundos, bool &interromper);
    void DAZuTEFD1BloqueiaMouseTeclado(bool bloqueia);
    int DAZuTEFD1ComandaECF(devices::TefOperacaoECF operacao);
    void DAZuTEFD1ComandaECFSubtotaliza(base::Currency descontoAcrescimo);
    int DAZuTEFD1ComandaECFPagamento(const QString &indice, base::Currency valor);
    int DAZuTEFD1ComandaECFAbreVinculado(const QString &coo, const QString &indice, base::Currency valor);
    int DAZuTEFD1ComandaECFImprimeVia(devices::TefTipoRelatorio tipo, int via, const QStringList &linhas);
    QString DAZuTEFD1InfoECF(devices::TefInfoECF info);
    void DAZuTEFD1AntesFinalizarRequisicao(const QString &header, int id, devices::TefArquivo &requisicao);
    void DAZuTEFD1DepoisConfirmarTransacoes(const QList<devices::TefResposta> &confirmadas);
    void DAZuTEFD1GravarLog(const QString &linha);

    void log(const QString &linha);

private:
    void ligaEventos();
    void registraNaLinha(int codigo, const QString &indice, const devices::TefResposta &r);
    void painelOperador(const QString &texto);
    void painelCliente(const QString &texto);
    void mensagens();
    void destacaVia(const QString &texto);
    bool comPayGo() const;
    core::TDados &m_dados;
};

// The program's TEF form: the terminal program creates it at start-up, the back office on first
// use, so that the pin-pad CPF, the card step and the administrative menu work in both.
TFrmTEF &FrmTEF(core::TDados &dados);

} // namespace terminal
