// The TEF client: card transactions through the dial-up TEF managers' file exchange (request and
// status files in the manager's folders, answers by field number), the pending transactions
// printed and then confirmed, or not confirmed, and the events the program answers on the way.
#pragma once

#include "platform/base/Currency.h"
#include "platform/devices/Enums.h"
#include "platform/devices/TefArquivo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace devices {

enum class TefOperacaoMensagem {
    opmOK, opmYesNo, opmExibirMsgOperador, opmRemoverMsgOperador, opmExibirMsgCliente,
    opmRemoverMsgCliente, opmDestaqueVia,
};
enum class TefOperacaoECF {
    opeAbreGerencial, opeFechaGerencial, opeFechaVinculado, opePulaLinhas, opeSubTotalizaCupom,
    opeFechaCupom, opeCancelaCupom, opeImprimePagamentos,
};
enum class TefInfoECF { ineSubTotal, ineEstadoECF, ineTotalAPagar };
enum class TefTipoRelatorio { trGerencial, trVinculado };

// A manager's answer to one transaction.
struct TefResposta {
    QString header;        // 000-000: CRT, CHQ, ADM ...
    int id = 0;            // 001-000
    QString documento;     // 002-000: the fiscal document the payment belongs to
    base::Currency valor;  // 003-000, in cents in the file
    QString status;        // 009-000: "0" approved
    QString rede;          // 010-000
    QString nsu;           // 012-000
    QString autorizacao;   // 013-000
    QString finalizacao;   // 027-000: what the confirmation must send back
    QStringList comprovante; // 029-nnn, 028-000 lines
    QString mensagemOperador; // 030-000
    int parcelas = 0;      // 018-000: instalments (0: paid at once)
    QString cartao;        // 740-000: the card number, masked except its first six and last four digits
    QString portador;      // 741-000: the card holder's name
    QString validade;      // 742-000: the card's expiry, MMAA
    QString cnpjCredenciadora; // 600-000
    QString operacao;      // 730-000
    QString tipoCartao;    // 731-000
    QString financiamento; // 732-000
    QString indiceECF;     // the payment index the caller gave
    bool debito() const { return tipoCartao == QLatin1String("2"); }
    bool credito() const { return tipoCartao == QLatin1String("1"); }
    bool aprovada() const { return status == QLatin1String("0"); }
    // The card's first six digits (its issuer) and last four, read from the masked number.
    QString bin() const;
    QString ultimosQuatroDigitos() const;
    static TefResposta de(const TefArquivo &arquivo);
};

struct TefIdentificacao {
    QString NomeAplicacao;
    QString VersaoAplicacao;
    QString SoftwareHouse;
    QString RegistroCertificacao;
};

// The program's answers to the client, named as the program binds them.
struct TefEventos {
    // Answers 1 (OK / yes) or 0.
    std::function<int(TefOperacaoMensagem, const QString &texto)> ExibeMsg;
    // While waiting for `arquivo`, with the seconds left (-1: no limit); set `interromper` to stop.
    std::function<void(const QString &arquivo, int segundos, bool &interromper)> AguardaResp;
    std::function<void(bool bloqueia)> BloqueiaMouseTeclado;
    // The fiscal-printer commands; each answers 1 when done, 0 when it failed.
    std::function<int(TefOperacaoECF)> ComandaECF;
    std::function<int(const QString &coo, const QString &indiceECF, base::Currency valor)> ComandaECFAbreVinculado;
    std::function<int(TefTipoRelatorio, int via, const QStringList &linhas)> ComandaECFImprimeVia;
    std::function<int(const QString &indiceECF, base::Currency valor)> ComandaECFPagamento;
    std::function<void(base::Currency descontoAcrescimo)> ComandaECFSubtotaliza;
    std::function<QString(TefInfoECF)> InfoECF;
    // Before a request is written: the program may add fields.
    std::function<void(const QString &header, int id, TefArquivo &requisicao)> AntesFinalizarRequisicao;
    std::function<void(const QList<TefResposta> &confirmadas)> DepoisConfirmarTransacoes;
    std::function<void(const QString &linha)> GravarLog;
};

class Tef {
public:
    // Settings.
    QString ArqLOG;
    TefIdentificacao Identificacao;
    bool MultiplosCartoes = false;
    int NumeroMaximoCartoes = 0;       // 0: no limit
    base::Currency TrocoMaximo;
    bool ImprimirViaClienteReduzida = false;
    bool SuportaDesconto = true;
    bool SuportaSaque = true;
    int EsperaSTS = 7;                 // seconds for the manager to take a request
    int TempoMaximoResposta = 0;       // seconds for the answer; 0: until the operator stops
    QString PastaRequisicao;           // empty: the manager's standard folder
    QString PastaResposta;
    // Approved transactions are kept here until confirmed or sent back, so that a program that
    // stopped in between sends them back unconfirmed when it starts; empty: kept in memory only.
    QString PastaBackup;
    TefEventos eventos;

    // Selects the manager and checks that it answers, then sends back unconfirmed the
    // transactions a previous run left pending in PastaBackup; managers that need a maker's library
    // that does not exist on Linux, and a manager that is not running, raise a message.
    void Inicializar(TefGerenciador gerenciador);
    TefGerenciador Gerenciador() const { return m_gerenciador; }
    // The standard exchange folders of a file-exchange manager on Linux.
    static QString pastaPadrao(TefGerenciador gerenciador, bool resposta);

    // A card transaction; true when approved (it is then pending until printed and confirmed).
    bool CRT(base::Currency valor, const QString &indiceECF, const QString &documento = {});
    // A cheque transaction.
    bool CHQ(base::Currency valor, const QString &indiceECF, const QString &documento = {});
    // The manager's administrative menu; its voucher, if any, is printed and confirmed.
    bool ADM();
    // Prints every pending transaction's copies and confirms them; on a printing failure none is
    // confirmed: they are all sent back unconfirmed, and the answer is false.
    bool ImprimirTransacoesPendentes();
    // Sends every pending transaction back unconfirmed.
    void CancelarTransacoesPendentes();
    const QList<TefResposta> &RespostasPendentes() const { return m_pendentes; }

private:
    bool transacao(const QString &header, base::Currency valor, const QString &indiceECF, const QString &documento);
    bool envia(const QString &header, TefArquivo requisicao, int id);
    // The file once the manager wrote it whole for request `id`; nothing when the time ran out
    // or the operator stopped waiting (`interrompido` says which).
    std::optional<TefArquivo> aguardaArquivo(const QString &arquivo, int id, int segundos, bool *interrompido = nullptr);
    void confirma(const TefResposta &resposta, bool confirmar);
    bool imprime(const TefResposta &resposta);
    void mensagem(TefOperacaoMensagem operacao, const QString &texto);
    void log(const QString &linha) const;
    QString arquivoBackup(int id) const;
    void recuperaPendentes();
    int novoId();

    TefGerenciador m_gerenciador = TefGerenciador::gpNenhum;
    QList<TefResposta> m_pendentes;
    int m_ultimoId = 0;
};

} // namespace devices
