// Registration of slips at the bank's web service: the answers the bank gives, one per slip, and
// the client of each bank that publishes such a service, behind one interface.
#pragma once

#include "platform/boleto/Enums.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace boleto {

class Cobranca;

// The company's credentials and switches for the bank's web service.
struct CedenteWS {
    bool IndicadorPix = false;
    QString ClientID;
    QString ClientSecret;
    QString KeyUser;
};

enum class AmbienteWS { tawsProducao, tawsHomologacao };
enum class OperacaoWS { tpInclui, tpAltera, tpBaixa, tpConsulta };

struct ConfiguracaoWebService {
    AmbienteWS Ambiente = AmbienteWS::tawsHomologacao;
    OperacaoWS Operacao = OperacaoWS::tpInclui;
    // The bank's addresses; empty: the bank's published ones for the environment.
    QString UrlToken;
    QString UrlServico;
    // Client certificate the bank requires in production (PKCS#12), and an extra trusted CA.
    QString ArquivoCertificado;
    QString SenhaCertificado;
    QString ArquivoCA;
    int TimeoutMs = 60000;
};

struct RejeicaoWeb {
    QString Campo, Codigo, Versao, Mensagem, Ocorrencia, Valor;
};

// One answer of the bank, field names as the answer file writes them.
struct RetornoWeb {
    QString CodRetorno, MsgRetorno, OriRetorno;
    int HTTPResultCode = 0;
    QString JSON;
    std::vector<RejeicaoWeb> ListaRejeicao;
    struct {
        QString Versao, Autenticacao, Usuario_Servico, Usuario, Operacao, Indice, Sistema_Origem, Agencia, ID_Origem,
            ID_Processo;
        QDateTime Data_Hora;
    } Header;
    QString Excessao;
    struct {
        QString Origem_Retorno, NSU, Cod_Retorno, Msg_Retorno;
    } Controle;
    struct {
        QDate Data;
        QString Hora;
    } Comprovante;
    struct {
        QString CodBarras, LinhaDig, NossoNum, URL;
    } IDBoleto;
    struct {
        QString NumeroDocumento;
        QDate Vencimento;
        QString Valor;
    } Consulta;
    // The returned slip (written only when it has a bar code).
    struct {
        QDate Vencimento, DataProcessamento, DataDocumento;
        QString Carteira, NossoNumero, SeuNumero, EspecieDoc, CodBarras, LinhaDig, Mensagem, UsoBanco, Informativo;
        QString ValorDocumento, ValorDesconto, ValorDespesaCobranca, ValorMoraJuros, ValorOutrosCreditos, ValorPago;
    } TituloRet;

    // The bank refused the request: rejections, an error code, or an HTTP status out of 2xx.
    bool recusado() const;
    // What the bank said, for the user: its message and every rejection.
    QString mensagemBanco() const;
};

class ServicoRegistro {
public:
    virtual ~ServicoRegistro() = default;
    // Sends every title of the list; one answer per title. Transport failures raise base::Error.
    virtual std::vector<RetornoWeb> enviar(const Cobranca &cobranca, const CedenteWS &cedente,
                                           const ConfiguracaoWebService &config) = 0;
};

// The client of the collection type's bank; base::Error "Registro online não disponível para o
// banco: <name>" for a bank without one here.
std::unique_ptr<ServicoRegistro> servicoRegistro(TipoCobranca tipo);

} // namespace boleto
