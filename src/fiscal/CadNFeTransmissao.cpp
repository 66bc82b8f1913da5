// The NF-e editor's transmission: the note filled from its rows, signed, sent synchronously as
// batch number = its CODIGO, and every answer (also the one read after a refusal, and the
// protocol query after an answer that never came) stored with its key, protocol and XML.
#include "fiscal/CadNFeTransmissao.h"

#include "fiscal/PreencheNFe.h"
#include "fiscal/RelatoErroNFe.h"
#include "fiscal/RespostaAutorizacao.h"
#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Email.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/nfe/NFeConsulta.h"
#include "documents/nfe/NotasFiscais.h"
#include "documents/nfe/WebServicesNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include <optional>

namespace fiscal {

using namespace Qt::StringLiterals;

namespace {

const QString kOrigem = u"TfrmCadNFe.btnTransmitir"_s;
const QString kErroGeral = u"Erro geral ao transmitir/processar NFe: "_s;

using core::linha;

bool chaveValida(const QString &chave)
{
    return dfe::ChaveAcessoNoFormato(chave.trimmed());
}

bool denegada(int cStat)
{
    return SituacaoNFeDaAutorizacao(cStat) == SituacaoNFe::Denegada;
}

QString chaveDe(nfe::NotaFiscal &nota)
{
    return nota.NFe().infNFe.ID.mid(3);
}

} // namespace

struct TransmissaoNFe::Nota {
    int codigo = 0;
    int empresa = 0;
    QString numero, situacao, chave, xml;
    int cliente = 0;
    base::Currency tribFed, tribEst, tribMun;
};

TransmissaoNFe::TransmissaoNFe(core::TDados &dados) : m_dados(dados), m_modulo(dados)
{
    nfe::TConfiguracoesNFe &conf = m_modulo.DAZuNFe.Configuracoes();
    conf.Geral().SetFormatoAlerta(u"TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."_s);
    docprint::TDAZuNFeDANFeRL &danfe = m_modulo.DAZuNFeDANFeRL1;
    danfe.ImprimeTributos = docprint::trbSeparadamente;
    danfe.ImprimeCodigoEan = true;
    danfe.ImprimeNomeFantasia = true;
}

TransmissaoNFe::Nota TransmissaoNFe::leNota(int codigo) const
{
    const QVariantMap r = linha(m_dados.Conexao, u"select * from NFE_MASTER where CODIGO = :c"_s, {{u"c"_s, codigo}});
    if (r.isEmpty())
        throw base::Error(u"NF-e não encontrada."_s);
    Nota n;
    n.codigo = codigo;
    n.empresa = r.value(u"FKEMPRESA"_s).toInt();
    n.numero = r.value(u"NUMERO"_s).toString();
    n.situacao = r.value(u"SITUACAO"_s).toString().trimmed();
    n.chave = r.value(u"CHAVE"_s).toString().trimmed();
    n.xml = r.value(u"XML"_s).toString();
    n.cliente = r.value(u"ID_CLIENTE"_s).toInt();
    const auto moeda = [&](const char *c) { return r.value(QLatin1String(c)).value<base::Currency>(); };
    n.tribFed = moeda("TRIB_FED");
    n.tribEst = moeda("TRIB_EST");
    n.tribMun = moeda("TRIB_MUN");
    return n;
}

QString TransmissaoNFe::Situacao(int codigo) const
{
    return leNota(codigo).situacao;
}

QVariantMap TransmissaoNFe::parametros(int empresa) const
{
    return linha(m_dados.Conexao, u"select * from VENDAS_PARAMETROS where EMPRESA = :e"_s, {{u"e"_s, empresa}});
}

bool TransmissaoNFe::ConfiguraDAZuNFe(int empresa)
{
    const QVariantMap p = parametros(empresa);
    if (p.isEmpty()) {
        ui::dialogs().information(u"Configure os parametros para emissão do NFCe!"_s);
        return false;
    }
    // The layout first: its set-up reads the current company's row, the component's set-up then
    // leaves the parameters query on the note's company, where the mail settings are read.
    m_modulo.ImpressoraA4NFe();
    m_modulo.ConfiguraNFe(u"NFe"_s, empresa);
    nfe::TConfiguracoesNFe &conf = m_modulo.DAZuNFe.Configuracoes();
    conf.Geral().ExibirErroSchema = p.value(u"VISUALIZAERROSCHEMA"_s).toString() == u"S"_s;
    conf.Geral().CamposFatObrigatorios = p.value(u"AMBIENTE"_s).toInt() == 1;
    dfe::TWebServicesConf &ws = conf.WebServices();
    ws.SetProxyHost({});
    ws.SetProxyPort({});
    ws.SetProxyUser({});
    ws.SetProxyPass({});
    docprint::TDAZuNFeDANFeRL &danfe = m_modulo.DAZuNFeDANFeRL1;
    const QString logo = p.value(u"LOGOMARCA"_s).toString();
    if (!logo.trimmed().isEmpty() && QFile::exists(logo))
        danfe.Logo = logo;
    danfe.PathPDF = p.value(u"PATHPDF"_s).toString();
    return true;
}

TransmissaoNFe::Resultado TransmissaoNFe::Transmitir(int codigo)
{
    Nota n = leNota(codigo);
    // Only an open note, a duplicate and a contingency note go (again) to the authority.
    if (n.situacao != SituacaoNFe::Aberta && n.situacao != SituacaoNFe::Duplicidade &&
        n.situacao != SituacaoNFe::Contingencia)
        return {};
    // Every company value of the filling and of the report is the note's company.
    if (!m_dados.qryEmpresa.active())
        core::reabre(m_dados.qryEmpresa);
    m_dados.qryEmpresa.locate(u"CODIGO"_s, n.empresa);
    const QVariantMap p = parametros(n.empresa);
    if (p.isEmpty()) {
        ui::dialogs().information(u"Configure os parametros para emissão da NF-e!"_s);
        return {};
    }
    const bool contingencia = p.value(u"FORMAEMISSAO"_s).toInt() != 0;
    if (contingencia && n.situacao == SituacaoNFe::Contingencia) {
        ui::dialogs().information(u"Nota já foi transmitida em modo de CONTINGÊNCIA!!!"_s);
        return {};
    }
    if (!ConfiguraDAZuNFe(n.empresa))
        return {};
    Resultado r;
    if (!contingencia && chaveValida(n.chave) && consultaAntes(n, r))
        return r;

    carregaDocumento(n);
    nfe::NotaFiscal &nota = m_modulo.DAZuNFe.NotasFiscais()[0];
    if (n.chave.isEmpty()) {
        n.chave = chaveDe(nota);
        n.xml = nota.XML();
        grava(codigo, {{u"CHAVE"_s, n.chave}, {u"XML"_s, n.xml}});
    }
    if (contingencia) {
        // Signed and valid as it will go to the authority later; nothing is sent now.
        nota.Assinar();
        nota.Validar();
        grava(codigo, {{u"CHAVE"_s, chaveDe(nota)}, {u"XML"_s, nota.XML()}, {u"SITUACAO"_s, SituacaoNFe::Contingencia}});
        return {};
    }
    if (ui::dialogs().question(u"Deseja Visualizar a NFe?"_s, u"NFe"_s))
        visualiza(nota);
    if (!ui::dialogs().question(u"Deseja Enviar a NFe?"_s, u"NFe"_s))
        return {};
    return envia(n);
}

void TransmissaoNFe::visualiza(nfe::NotaFiscal &nota)
{
    // A look at the document before it goes needs no printer: on the screen where the program
    // has a preview (whatever the terminal's preview setting), else as the spool's PDF of a
    // program without printers. Whatever it meets, the sending question follows.
    try {
        QScopedValueRollback<bool> previa(m_modulo.LayoutAtual().MostraPreview, true);
        nota.Imprimir();
    } catch (const base::Error &erro) {
        ui::dialogs().warning(u"Não foi possível visualizar a NF-e:\r\n"_s + erro.message());
    }
}

void TransmissaoNFe::carregaDocumento(const Nota &n)
{
    nfe::TNotasFiscais &notas = m_modulo.DAZuNFe.NotasFiscais();
    notas.Clear();
    // A contingency note was signed (and its DANFE printed) with its key: it goes to the
    // authority exactly as issued, never refilled under another key.
    if (n.situacao == SituacaoNFe::Contingencia && n.xml.contains(u"NFe"_s + n.chave) &&
        n.xml.contains(u"<Signature"_s)) {
        if (!notas.LoadFromString(n.xml))
            throw base::Error(u"O XML da NF-e %1 não pôde ser lido."_s.arg(n.numero));
        return;
    }
    PreencheNFe(m_dados, notas, n.codigo, n.numero);
}

bool TransmissaoNFe::consultaAntes(const Nota &n, Resultado &r)
{
    // A note that already holds a key may be at the authority (an answer that never came): it is
    // asked for first, and sent only when the authority does not know it. With its signed
    // document the answer brings the authorised document back.
    nfe::TNotasFiscais &notas = m_modulo.DAZuNFe.NotasFiscais();
    notas.Clear();
    const bool comDocumento = n.xml.contains(u"NFe"_s + n.chave) && n.xml.contains(u"<Signature"_s);
    QString falha;
    try {
        if (comDocumento && notas.LoadFromString(n.xml))
            m_modulo.DAZuNFe.Consultar();
        else
            m_modulo.DAZuNFe.Consultar(n.chave);
    } catch (const base::Error &erro) {
        falha = erro.message();
    }
    const int cStat = m_modulo.DAZuNFe.WebServices().Consulta().cStat;
    if (falha.isEmpty() && cStat == 217)
        return false;
    r = trataConsulta(n, falha);
    return true;
}

TransmissaoNFe::Resultado TransmissaoNFe::envia(const Nota &n)
{
    nfe::NotaFiscal &nota = m_modulo.DAZuNFe.NotasFiscais()[0];
    // Signed, valid and stored before it leaves: an answer that never comes is then asked for by
    // this key, with this document.
    nota.Assinar();
    nota.Validar();
    Nota enviada = n;
    enviada.chave = chaveDe(nota);
    enviada.xml = nota.XML();
    grava(n.codigo, {{u"CHAVE"_s, enviada.chave}, {u"XML"_s, enviada.xml}});

    nfe::TNFeRecepcao &envio = m_modulo.DAZuNFe.WebServices().Enviar();
    QString falha;
    try {
        m_modulo.DAZuNFe.Enviar(QString::number(n.codigo), false, true, false);
    } catch (const base::Error &erro) {
        // A refusal still leaves the authority's answer in the service: it is read below.
        falha = erro.message();
    }
    int cStat = envio.cStatProtocolo > 0 ? envio.cStatProtocolo : envio.cStatLote;
    if (falha.isEmpty() && cStat == 0)
        cStat = nota.cStat();
    try {
        return trataResposta(enviada, cStat, envio.xMotivo, falha);
    } catch (const base::Error &erro) {
        ui::dialogs().error(kErroGeral + erro.message());
        relata(erro.message());
        return {};
    }
}

TransmissaoNFe::Resultado TransmissaoNFe::trataResposta(const Nota &n, int cStat, const QString &motivo,
                                                        const QString &falha)
{
    nfe::TNFeRecepcao &envio = m_modulo.DAZuNFe.WebServices().Enviar();
    // No answer (lost on the way, or a batch still in processing): the protocol of the key says
    // what the authority made of it.
    if (cStat == 0 || cStat == 105) {
        QString erro;
        try {
            m_modulo.DAZuNFe.Consultar();
        } catch (const base::Error &e) {
            erro = e.message();
        }
        const int consultado = m_modulo.DAZuNFe.WebServices().Consulta().cStat;
        if (!erro.isEmpty() || consultado == 217 || consultado == 0)
            return trataConsulta(n, falha.isEmpty() ? (erro.isEmpty() ? motivo : erro) : falha);
        return trataConsulta(n, {});
    }
    const std::optional<QString> situacao = SituacaoNFeDaAutorizacao(cStat);
    if (!situacao) {
        const QString texto = QString::number(cStat) + u" - "_s + motivo;
        ui::dialogs().warning(u"Retorno: "_s + texto);
        relata(u"Retorno DAZu: "_s + texto);
        return {};
    }
    if (*situacao == SituacaoNFe::Transmitida) {
        nfe::NotaFiscal &nota = m_modulo.DAZuNFe.NotasFiscais()[0];
        const QString protocolo = nota.NFe().procNFe.nProt.isEmpty() ? envio.ProtocoloRetornado : nota.NFe().procNFe.nProt;
        NotaAutorizada(n, protocolo, u"Nota Transmitida com sucesso!!"_s);
        return {};
    }
    if (*situacao == SituacaoNFe::Denegada) {
        NotaDenegada(n, envio.ProtocoloRetornado, envio.XMLProtocolo, motivo);
        return {true};
    }
    if (*situacao == SituacaoNFe::Cancelada) {
        try {
            m_modulo.DAZuNFe.Consultar();
        } catch (const base::Error &) {
            // The authority already said it is cancelled; the query only brings its protocol.
        }
        NotaCancelada(n, motivo);
        return {true};
    }
    if (*situacao == SituacaoNFe::Duplicidade)
        return NotaDuplicada(n, cStat, motivo);
    NotaInutilizada(n, motivo);
    return {true};
}

TransmissaoNFe::Resultado TransmissaoNFe::trataConsulta(const Nota &n, const QString &falha)
{
    nfe::TNFeConsulta &consulta = m_modulo.DAZuNFe.WebServices().Consulta();
    if (!falha.isEmpty()) {
        ui::dialogs().error(kErroGeral + falha);
        relata(falha);
        return {};
    }
    if (nfe::TDAZuNFe::CstatProcessado(consulta.cStat)) {
        NotaAutorizada(n, consulta.Protocolo, u"Nota Transmitida com Sucesso!"_s);
        return {};
    }
    if (denegada(consulta.cStat)) {
        NotaDenegada(n, consulta.Protocolo, consulta.protNFe().XML_prot, consulta.XMotivo);
        return {true};
    }
    if (nfe::TDAZuNFe::CstatCancelada(consulta.cStat)) {
        NotaCancelada(n, consulta.XMotivo);
        return {true};
    }
    const QString texto = QString::number(consulta.cStat) + u" - "_s + consulta.XMotivo;
    ui::dialogs().warning(u"Retorno: "_s + texto);
    relata(u"Retorno DAZu: "_s + texto);
    return {};
}

void TransmissaoNFe::NotaAutorizada(const Nota &n, const QString &protocolo, const QString &mensagem)
{
    // 100 and 150 alike. The row first: what the authority holds is never lost to a file, PDF
    // or mail that fails after it.
    nfe::TNotasFiscais &notas = m_modulo.DAZuNFe.NotasFiscais();
    const bool comDocumento = notas.Count() > 0 && notas[0].NumID() == n.chave;
    gravaResposta(n, SituacaoNFe::Transmitida, protocolo, comDocumento ? DocumentoDaNota(notas[0]) : n.xml);
    ui::dialogs().information(mensagem);
    if (!comDocumento)
        return;
    try {
        gravaArquivos(n);
        const QVariantMap e = linha(m_dados.Conexao, u"select ENVIAR_EMAIL_NFE from EMPRESA where CODIGO = :e"_s,
                                    {{u"e"_s, n.empresa}});
        if (e.value(u"ENVIAR_EMAIL_NFE"_s).toString().trimmed() == u"S"_s)
            EnviaEmailNFe(n.codigo);
    } catch (const std::exception &erro) {
        ui::dialogs().warning(u"A NF-e foi autorizada, mas não foi possível concluir o envio:\r\n"_s +
                              QString::fromUtf8(erro.what()));
    }
}

void TransmissaoNFe::gravaArquivos(const Nota &n)
{
    nfe::NotaFiscal &nota = m_modulo.DAZuNFe.NotasFiscais()[0];
    nota.GravarXML();
    preparaDanfe(n);
    nota.ImprimirPDF();
}

void TransmissaoNFe::preparaDanfe(const Nota &n)
{
    // The approximate taxes as the note's totals hold them, printed apart.
    docprint::TDAZuNFeDANFeRL &danfe = m_modulo.DAZuNFeDANFeRL1;
    danfe.vTribFed = n.tribFed;
    danfe.vTribEst = n.tribEst;
    danfe.vTribMun = n.tribMun;
    danfe.NFeCancelada = false;
}

void TransmissaoNFe::gravaResposta(const Nota &n, const QString &situacao, const QString &protocolo, const QString &xml)
{
    const QTime agora = base::Clock::now().time();
    grava(n.codigo, {{u"CHAVE"_s, n.chave},
                     {u"XML"_s, xml},
                     {u"PROTOCOLO"_s, protocolo},
                     {u"FLAG"_s, u"N"_s},
                     {u"SITUACAO"_s, situacao},
                     {u"HORA_EMISSAO"_s, agora},
                     {u"HORA_SAIDA"_s, agora}});
}

void TransmissaoNFe::NotaDenegada(const Nota &n, const QString &protocolo, const QString &protocoloXml,
                                  const QString &motivo)
{
    // The number is used up at the authority: the row keeps the denial with its protocol.
    nfe::TNotasFiscais &notas = m_modulo.DAZuNFe.NotasFiscais();
    const bool comDocumento = notas.Count() > 0 && notas[0].NumID() == n.chave;
    if (comDocumento)
        notas[0].GravarXML();
    gravaResposta(n, SituacaoNFe::Denegada, protocolo,
                  comDocumento ? DocumentoComProtocolo(notas[0], protocoloXml) : n.xml);
    ui::dialogs().information(motivo);
}

void TransmissaoNFe::NotaCancelada(const Nota &n, const QString &motivo)
{
    const QString protocolo = m_modulo.DAZuNFe.WebServices().Consulta().Protocolo;
    grava(n.codigo, {{u"CHAVE"_s, n.chave}, {u"PROTOCOLO"_s, protocolo}, {u"SITUACAO"_s, SituacaoNFe::Cancelada}});
    ui::dialogs().information(motivo);
}

TransmissaoNFe::Resultado TransmissaoNFe::NotaDuplicada(const Nota &n, int cStat, const QString &motivo)
{
    // 204: this key is at the authority; 539: the number is held by the key the answer names.
    // Either way that key's protocol is asked for, and the note is never sent again.
    const QString daResposta = ChaveDaResposta(motivo);
    const QString chave = cStat == 539 && !daResposta.isEmpty() ? daResposta : n.chave;
    nfe::TNFeConsulta &consulta = m_modulo.DAZuNFe.WebServices().Consulta();
    QString falha;
    try {
        if (chave == n.chave)
            m_modulo.DAZuNFe.Consultar();
        else
            m_modulo.DAZuNFe.Consultar(chave);
    } catch (const base::Error &erro) {
        falha = erro.message();
    }
    if (falha.isEmpty() && nfe::TDAZuNFe::CstatProcessado(consulta.cStat)) {
        Nota autorizada = n;
        autorizada.chave = chave;
        NotaAutorizada(autorizada, consulta.Protocolo, u"Nota Transmitida com Sucesso!"_s);
        return {};
    }
    const QTime agora = base::Clock::now().time();
    grava(n.codigo, {{u"CHAVE"_s, chave},
                     {u"FLAG"_s, u"N"_s},
                     {u"SITUACAO"_s, SituacaoNFe::Duplicidade},
                     {u"HORA_EMISSAO"_s, agora},
                     {u"HORA_SAIDA"_s, agora}});
    ui::dialogs().information(motivo + (falha.isEmpty() ? QString() : u"\r\nErro:"_s + falha));
    return {true};
}

void TransmissaoNFe::NotaInutilizada(const Nota &n, const QString &motivo)
{
    grava(n.codigo, {{u"CHAVE"_s, n.chave}, {u"SITUACAO"_s, SituacaoNFe::Inutilizada}});
    ui::dialogs().information(motivo);
}

void TransmissaoNFe::grava(int codigo, const QVariantMap &colunas)
{
    // The column names are this file's own; every value is bound.
    QStringList atribuicoes;
    for (auto it = colunas.begin(); it != colunas.end(); ++it)
        atribuicoes << it.key() + u" = :"_s + it.key();
    QVariantMap valores = colunas;
    valores.insert(u"CODIGO_NOTA"_s, codigo);
    db::Transaction t(m_dados.Conexao);
    m_dados.Conexao.execSQL(u"update NFE_MASTER set "_s + atribuicoes.join(u", "_s) + u" where CODIGO = :CODIGO_NOTA"_s,
                            valores);
    t.commit();
}

void TransmissaoNFe::Imprimir(int codigo)
{
    const Nota n = leNota(codigo);
    if (n.situacao != SituacaoNFe::Transmitida && n.situacao != SituacaoNFe::Contingencia)
        return;
    if (!ConfiguraDAZuNFe(n.empresa))
        return;
    nfe::TNotasFiscais &notas = m_modulo.DAZuNFe.NotasFiscais();
    notas.Clear();
    if (!notas.LoadFromString(n.xml))
        throw base::Error(u"O XML da NF-e %1 não pôde ser lido."_s.arg(n.numero));
    preparaDanfe(n);
    notas.Imprimir();
    if (n.situacao == SituacaoNFe::Transmitida) {
        notas.ImprimirPDF();
        notas.GravarXML();
    }
}

void TransmissaoNFe::EnviaEmailNFe(int codigo)
{
    const Nota n = leNota(codigo);
    const QVariantMap empresa =
        linha(m_dados.Conexao, u"select EMAIL from EMPRESA where CODIGO = :e"_s, {{u"e"_s, n.empresa}});
    const QString daEmpresa = empresa.value(u"EMAIL"_s).toString().trimmed();
    if (daEmpresa.isEmpty())
        return;
    if (!ConfiguraDAZuNFe(n.empresa))
        return;
    const QVariantMap pessoa = linha(m_dados.Conexao, u"select RAZAO, CNPJ, EMAIL1 from PESSOA where CODIGO = :c"_s,
                                     {{u"c"_s, n.cliente}});
    const QString destinatario =
        pessoa.value(u"RAZAO"_s).toString().trimmed() + u" | "_s + pessoa.value(u"CNPJ"_s).toString().trimmed();
    nfe::TNotasFiscais &notas = m_modulo.DAZuNFe.NotasFiscais();
    notas.Clear();
    if (!notas.LoadFromString(n.xml))
        throw base::Error(u"O XML da NF-e %1 não pôde ser lido."_s.arg(n.numero));

    // The password as stored (protected), read by the one mail-settings reader; SSL and TLS
    // follow the one SSL column, as this screen's mail always did.
    core::TEmail::GetEmail(m_dados);
    net::MailSettings &conta = m_modulo.Mail.settings();
    core::TEmail::Aplica(conta);
    conta.ssl = conta.tls = core::TEmail::SSL;
    const QString usuario = core::TEmail::usuario.toLower();
    dfe::TDAZuMail &mail = m_modulo.DAZuMail1;
    mail.From = usuario;
    mail.FromName = destinatario;
    mail.Destinatarios.clear();
    mail.ConfirmacaoLeitura = true;
    mail.SomenteTexto = true;
    const QString email1 = pessoa.value(u"EMAIL1"_s).toString().trimmed();
    const QString para = (email1.isEmpty() ? daEmpresa : email1).toLower();
    notas[0].EnviarEmail(para, u"NFE-"_s + destinatario, {u"SEGUE EM ANEXO XML e DANFE NFE nº "_s + n.numero}, true);
}

void TransmissaoNFe::relata(const QString &mensagem)
{
    RelataErroNFe(m_dados, kOrigem, mensagem);
}

} // namespace fiscal
