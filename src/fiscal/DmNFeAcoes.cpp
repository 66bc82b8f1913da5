// The fiscal actions the screens share: cancellation and correction letter by event, number
// voiding, recovery of a lost authorisation, the taxpayer query and the mailing of a document,
// with the master rows written once the tax authority has confirmed.
#include "fiscal/DmNFe.h"

#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/Email.h"
#include "core/FrmEmail.h"
#include "documents/nfe/ConsultaNFe.h"
#include "documents/nfe/EnvEventoNFe.h"
#include "documents/nfe/NFeConsultaCadastro.h"
#include "documents/nfe/NFeInutilizacao.h"
#include "documents/nfe/WebServicesNFe.h"
#include "platform/net/MailMessage.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"

#include <QFileInfo>

namespace fiscal {

using core::campo;
using namespace Qt::StringLiterals;

namespace {

// A registered event: 135 linked to its document, 155 registered out of term.
bool eventoRegistrado(int cStat)
{
    return cStat == 135 || cStat == 155;
}

const docfiscal::TRetInfEvento *primeiroRetorno(nfe::TNFeEnvEvento &envio)
{
    docfiscal::TRetInfEventoCollection &r = envio.EventoRetorno().retEvento;
    return r.Count() > 0 ? &r[0].RetInfEvento : nullptr;
}

// The reason of the event's answer, or of the batch's when the event has none.
QString motivoDoEvento(nfe::TNFeEnvEvento &envio)
{
    const docfiscal::TRetInfEvento *r = primeiroRetorno(envio);
    return r && !r->xMotivo.isEmpty() ? r->xMotivo : envio.xMotivo;
}

// The cancellation event's document among the events the protocol query brought.
QString cancelamentoDaConsulta(nfe::TNFeConsulta &consulta)
{
    nfe::TRetEventoNFeCollection &eventos = consulta.procEventoNFe();
    for (int i = 0; i < eventos.Count(); ++i) {
        const nfe::TRetEventoNFe &e = eventos[i].RetEventoNFe;
        if (e.InfEvento.tpEvento == dfe::teCancelamento)
            return e.XML;
    }
    return {};
}

} // namespace

int TdmNFe::Inteiro(const QString &texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    if (!ok)
        throw base::Error(u"'%1' não é um valor inteiro válido"_s.arg(texto));
    return valor;
}

nfe::NotaFiscal &TdmNFe::carregaDocumento(const QString &XML)
{
    // A text holding no document loads nothing without a word: printing, sending or querying
    // would then do nothing, or reach for a document that is not there.
    DAZuNFe.NotasFiscais().Clear();
    if (!DAZuNFe.NotasFiscais().LoadFromString(XML))
        throw base::Error(u"O XML informado não contém uma NF-e ou NFC-e."_s);
    return DAZuNFe.NotasFiscais()[0];
}

QString TdmNFe::chaveDoDocumento(nfe::NotaFiscal &nota) const
{
    return nota.NFe().infNFe.ID.mid(3, 100);
}

// The document as the component holds it after the query: the authorised one (nfeProc, the
// authority's protocol inside) when it has it. The signed text alone would leave the row without
// the protocol that prints on the DANFE and goes to the accountant.
QString TdmNFe::xmlDoDocumento(nfe::NotaFiscal &nota) const
{
    return nota.XMLOriginal().contains(u"<nfeProc"_s) ? nota.XMLOriginal() : nota.XML();
}

int TdmNFe::atualizaMaster(const QString &tabela, const QString &Chave, const QString &Protocolo, const QString &XML,
                           const QString &Situacao, const QString &Flag, int Codigo, const QString &XmlCancelamento)
{
    // What the authority confirmed goes in with the status in one statement: the row never holds
    // a status without its key, protocol and XML. The table name is one of two fixed names.
    QString sql = u"UPDATE %1 SET CHAVE=:CHAVE, PROTOCOLO=:PROTOCOLO, XML=:XML, SITUACAO=:SITUACAO, FLAG=:FLAG"_s.arg(tabela);
    QVariantMap p{{u"CHAVE"_s, Chave},       {u"PROTOCOLO"_s, Protocolo}, {u"XML"_s, XML},
                  {u"SITUACAO"_s, Situacao}, {u"FLAG"_s, Flag},           {u"CODIGO"_s, Codigo}};
    if (!XmlCancelamento.isEmpty()) {
        sql += u", XML_CANCELAMENTO=:XML_CANCELAMENTO"_s;
        p.insert(u"XML_CANCELAMENTO"_s, XmlCancelamento);
    }
    sql += u" WHERE CODIGO=:CODIGO"_s;
    db::Transaction t(m_dados.Conexao);
    const qint64 linhas = m_dados.Conexao.execSQL(sql, p);
    t.commit();
    return int(linhas);
}

int TdmNFe::AtualizaNFeMaster(const QString &Chave, const QString &Protocolo, const QString &XML,
                              const QString &Situacao, const QString &Flag, int Codigo, const QString &XmlCancelamento)
{
    return atualizaMaster(u"NFE_MASTER"_s, Chave, Protocolo, XML, Situacao, Flag, Codigo, XmlCancelamento);
}

int TdmNFe::AtualizaNFCeMaster(const QString &Chave, const QString &Protocolo, const QString &XML,
                               const QString &Situacao, const QString &Flag, int Codigo,
                               const QString &XmlCancelamento)
{
    return atualizaMaster(u"NFCE_MASTER"_s, Chave, Protocolo, XML, Situacao, Flag, Codigo, XmlCancelamento);
}

bool TdmNFe::CancelaNFe(const QString &XML, const QString &Justificativa, int Codigo, const QString &Tipo,
                        const QString &Situacao, const QString &PastaEvento)
{
    ConfiguraNFe(Tipo);
    if (!PastaEvento.trimmed().isEmpty())
        DAZuNFe.Configuracoes().Arquivos().PathEvento = PastaEvento.trimmed();
    if (Justificativa.size() < 15)
        throw base::Error(u"Justificativa de cancelamento deve ter mais de 15 caracteres!"_s);

    nfe::TNFeEnvEvento &envio = DAZuNFe.WebServices().EnvEvento();
    nfe::TNFeConsulta &consulta = DAZuNFe.WebServices().Consulta();
    bool registrado = false, confirmado = false;
    QString documentoEvento, falha;
    // No answer of an earlier event may speak for this one.
    envio.Clear();
    try {
        carregaDocumento(XML);
        DAZuNFe.EventoNFe().Evento.Clear();
        DAZuNFe.EventoNFe().idLote = 1;
        nfe::TInfEvento &e = DAZuNFe.EventoNFe().Evento.New()->InfEvento;
        e.dhEvento = base::Clock::now();
        e.tpEvento = dfe::teCancelamento;
        e.detEvento.xJust = Justificativa;
        try {
            DAZuNFe.EnviarEvento(1);
        } catch (const base::Error &erro) {
            falha = erro.message();
        }
        // The event's own answer decides; the protocol query only confirms, and also finds a
        // cancellation registered before (an event refused as a duplicate).
        if (const docfiscal::TRetInfEvento *r = primeiroRetorno(envio); r && eventoRegistrado(r->cStat)) {
            registrado = true;
            documentoEvento = r->XML;
        }
        carregaDocumento(XML);
        try {
            DAZuNFe.Consultar();
            confirmado = nfe::TDAZuNFe::CstatCancelada(consulta.cStat);
        } catch (const base::Error &) {
            // The event's own registration stands when the confirming query cannot be made.
            if (!registrado)
                throw;
        }
        if (documentoEvento.isEmpty() && confirmado)
            documentoEvento = cancelamentoDaConsulta(consulta);
    } catch (const base::Error &erro) {
        const QString motivo = motivoDoEvento(envio);
        throw base::Error(u"Erro:\r\n"_s + (motivo.isEmpty() ? erro.message() : motivo));
    }
    if (!registrado && !confirmado) {
        const QString motivo = motivoDoEvento(envio);
        throw base::Error(u"Erro:\r\n"_s + (motivo.isEmpty() ? falha : motivo));
    }

    nfe::NotaFiscal &nota = DAZuNFe.NotasFiscais()[0];
    const QString protocolo = nota.NFe().procNFe.nProt;
    int linhas = 0;
    try {
        if (Tipo == u"NFe"_s)
            linhas = AtualizaNFeMaster(chaveDoDocumento(nota), protocolo, xmlDoDocumento(nota), Situacao, u"N"_s, Codigo,
                                       documentoEvento);
        else if (Tipo == u"NFCe"_s)
            linhas = AtualizaNFCeMaster(chaveDoDocumento(nota), protocolo, xmlDoDocumento(nota), Situacao, u"N"_s, Codigo,
                                        documentoEvento);
        else
            return true;
    } catch (const base::Error &erro) {
        // The authority holds the cancellation: say so, and how the row is brought in line (a new
        // cancellation finds it registered and stores it).
        throw base::Error(u"O cancelamento foi registrado na SEFAZ, mas a nota não pôde ser atualizada:\r\n"_s +
                          erro.message() + u"\r\nCancele a nota novamente para gravar o cancelamento."_s);
    }
    if (linhas == 0)
        throw base::Error(u"O cancelamento foi registrado na SEFAZ, mas a nota %1 não foi encontrada para ser atualizada."_s
                              .arg(Codigo));
    return true;
}

bool TdmNFe::CartaCorrecao(const QString &Chave, const QString &CNPJ, int Sequencia, const QString &Texto,
                           const QString &Tipo)
{
    ConfiguraNFe(Tipo);
    nfe::TNFeEnvEvento &envio = DAZuNFe.WebServices().EnvEvento();
    try {
        QString autor = fiscalutil::documentoSemPontuacao(CNPJ).toUpper();
        // A company registered by CPF signs as a person: its CPF goes in the CPF element.
        const QString tipoEmpresa = m_dados.qryEmpresa.active() && !m_dados.qryEmpresa.isEmpty()
                                        ? campo(m_dados.qryEmpresa, "TIPO").asString()
                                        : QString();
        if (tipoEmpresa == u"FÍSICA"_s && autor.size() == 14 && autor.startsWith(u"000"_s))
            autor = autor.right(11);
        // The letter concerns the key alone: no document of an earlier operation may be taken for it.
        DAZuNFe.NotasFiscais().Clear();
        DAZuNFe.EventoNFe().Evento.Clear();
        DAZuNFe.EventoNFe().idLote = 1;
        nfe::TInfEvento &e = DAZuNFe.EventoNFe().Evento.New()->InfEvento;
        e.chNFe = Chave;
        e.CNPJ = autor;
        e.dhEvento = base::Clock::now();
        e.tpEvento = dfe::teCCe;
        e.nSeqEvento = Sequencia;
        e.detEvento.xCorrecao = Texto;
        e.detEvento.SetxCondUso({}); // the fixed condition of use
        envio.Clear();
        DAZuNFe.EnviarEvento(1);
        const docfiscal::TRetInfEvento *r = primeiroRetorno(envio);
        if (!r || !(eventoRegistrado(r->cStat) || r->cStat == 136))
            throw base::Error(motivoDoEvento(envio));
        DAZuNFe.ImprimirEvento();
    } catch (const base::Error &erro) {
        const QString motivo = motivoDoEvento(envio);
        throw base::Error(u"Erro:\r\n"_s + (motivo.isEmpty() ? erro.message() : motivo));
    }
    return true;
}

bool TdmNFe::Inutilizar(const QString &Justificativa, const QString &CNPJ, const QString &Ano, const QString &Modelo,
                        const QString &Serie, int nInicial, int nFinal, const QString &Tipo)
{
    ConfiguraNFe(Tipo);
    if (Justificativa.size() < 15)
        throw base::Error(u"Justificativa de Inutilização deve ter mais de 15 caracteres!"_s);
    const int ano = Inteiro(Ano), modelo = Inteiro(Modelo), serie = Inteiro(Serie);
    nfe::TNFeInutilizacao &inut = DAZuNFe.WebServices().Inutilizacao();
    inut.Clear();
    try {
        DAZuNFe.WebServices().Inutiliza(CNPJ, Justificativa, ano, modelo, serie, nInicial, nFinal);
    } catch (const base::Error &) {
        // 563: this very range was voided before, so its numbers are voided. 256 (part of the
        // range voided before) is no success: the rest of the range was not voided.
        if (inut.cStat == 563)
            return true;
        if (inut.cStat == 0)
            throw;
        throw base::Error(QString::number(inut.cStat) + u'|' + inut.xMotivo);
    }
    return inut.cStat == 102;
}

bool TdmNFe::RecuperaNFe(int Codigo, const QString &XML, base::Currency TRIB_FED, base::Currency TRIB_EST,
                         base::Currency TRIB_MUN, const QString &Tipo)
{
    ConfiguraNFe(Tipo);
    // The model's own layout and PDF folder.
    if (Tipo == u"NFCe"_s)
        ImpressoraA4NFCe(Tipo);
    else
        ImpressoraA4NFe(Tipo);
    carregaDocumento(XML);
    DAZuNFe.Consultar();
    const nfe::TNFeConsulta &consulta = DAZuNFe.WebServices().Consulta();
    if (!nfe::TDAZuNFe::CstatProcessado(consulta.cStat))
        throw base::Error(u"Status:\r"_s + QString::number(consulta.cStat) + u'-' + consulta.XMotivo);

    nfe::NotaFiscal &nota = DAZuNFe.NotasFiscais()[0];
    bool resultado = false;
    if (Tipo == u"NFe"_s)
        resultado = AtualizaNFeMaster(chaveDoDocumento(nota), nota.NFe().procNFe.nProt, xmlDoDocumento(nota),
                                      SituacaoNFe::Transmitida, u"N"_s, Codigo) > 0;
    else if (Tipo == u"NFCe"_s)
        resultado = AtualizaNFCeMaster(chaveDoDocumento(nota), nota.NFe().procNFe.nProt, xmlDoDocumento(nota),
                                       SituacaoNFCe::Transmitido, u"N"_s, Codigo) > 0;
    nota.GravarXML();
    docprint::TDAZuDFeDANFeReport &layout = LayoutAtual();
    layout.vTribFed = TRIB_FED;
    layout.vTribEst = TRIB_EST;
    layout.vTribMun = TRIB_MUN;
    nota.ImprimirPDF();
    return resultado;
}

QString TdmNFe::ConsultaIE(const QString &aDocumento, const QString &aUF)
{
    if (aDocumento.trimmed().isEmpty() || aUF.trimmed().isEmpty())
        return {};
    try {
        ConfiguraNFe(u"NFe"_s);
        nfe::TNFeConsultaCadastro &cadastro = DAZuNFe.WebServices().ConsultaCadastro();
        cadastro.Clear();
        cadastro.UF = aUF.trimmed().toUpper();
        // PESSOA keeps the document punctuated: the authority is asked for its characters alone.
        const QString documento = fiscalutil::documentoSemPontuacao(aDocumento).toUpper();
        if (documento.size() == 11)
            cadastro.SetCPF(documento);
        else if (documento.size() == 14)
            cadastro.SetCNPJ(documento);
        else
            throw base::Error(u"Documento inválido para a consulta do cadastro: %1"_s.arg(aDocumento));
        if (!cadastro.Executar()) {
            ui::dialogs().warning(u"Consulta do cadastro: "_s + cadastro.xMotivo);
            return cadastro.xMotivo;
        }
        db::Query &pessoa = m_dados.qryPessoas;
        if (core::editando(pessoa) && cadastro.RetConsCad().InfCad.Count() > 0) {
            const docfiscal::TInfCadCollectionItem &inscricao = cadastro.RetConsCad().InfCad[0];
            pessoa.fieldByName(u"REGIME_TRIBUTARIO"_s)
                .setAsString(inscricao.xRegApur == u"NORMAL"_s ? u"NORMAL"_s : u"SIMPLES"_s);
            pessoa.fieldByName(u"IE"_s).setAsString(fiscalutil::documentoSemPontuacao(inscricao.IE));
        }
        return cadastro.xMotivo;
    } catch (const base::Error &erro) {
        // The person form goes on without the registration: the user is told why it is missing.
        ui::dialogs().error(u"Não foi possível consultar o cadastro do contribuinte:\r\n"_s + erro.message());
    } catch (const std::exception &erro) {
        ui::dialogs().error(u"Não foi possível consultar o cadastro do contribuinte:\r\n"_s +
                            QString::fromLocal8Bit(erro.what()));
    }
    return {};
}

void TdmNFe::EnviarEmal(const QString &email, const QString &Numero, const QString &XML, const QString &Cliente)
{
    const QString daEmpresa = m_dados.qryEmpresa.active() && !m_dados.qryEmpresa.isEmpty()
                                  ? campo(m_dados.qryEmpresa, "EMAIL").asString().trimmed()
                                  : QString();
    if (daEmpresa.isEmpty())
        return;
    const QString corpo = u"SEGUE EM ANEXO XML e DANFE NFE nº "_s + Numero;
    carregaDocumento(XML);

    abreParametros();
    core::TEmail::GetEmail(m_dados);
    core::TEmail::Aplica(Mail.settings());
    const QString usuario = core::TEmail::usuario.toLower();
    DAZuMail1.From = usuario;
    DAZuMail1.FromName = Cliente;
    DAZuMail1.Destinatarios = {usuario};
    DAZuMail1.ConfirmacaoLeitura = true;
    DAZuMail1.SomenteTexto = true;
    // The roll writes no PDF: the DANFE goes out in the model's A4 layout then.
    if (m_layoutAtual == &m_linkBobina) {
        if (DAZuNFe.NotasFiscais()[0].NFe().Ide.modelo == 65)
            ImpressoraA4NFCe();
        else
            ImpressoraA4NFe();
    }
    const QString para = email.trimmed().isEmpty() ? daEmpresa.toLower() : email.trimmed().toLower();
    DAZuNFe.NotasFiscais()[0].EnviarEmail(para, u"NFE-"_s + Cliente, {corpo}, true);
}

void TdmNFe::PreparaEmailDocumento(core::TFrmEmail &email, const QString &XML)
{
    nfe::NotaFiscal &nota = carregaDocumento(XML);
    nota.GravarXML();
    email.NotaFiscal.EnviarEmail = [this](net::Mail &canal, const net::MailAddress &remetente, const QString &para,
                                          const QString &assunto, const QStringList &mensagem, bool enviaPDF,
                                          core::LayoutDanfe) {
        // The document goes out through the dialog's channel; the module's own is put back after.
        dfe::TDAZuMail &m = DAZuMail1;
        net::Mail *anterior = m.Mail;
        m.Mail = &canal;
        m.From = remetente.address;
        m.FromName = remetente.name;
        m.Destinatarios.clear();
        m.SomenteTexto = true;
        try {
            DAZuNFe.NotasFiscais()[0].EnviarEmail(para, assunto, mensagem, enviaPDF);
        } catch (...) {
            m.Mail = anterior;
            throw;
        }
        m.Mail = anterior;
    };
}

void TdmNFe::EnviaArquivosContador(const QString &para, const QString &nomeRemetente, const QString &assunto,
                                   const QStringList &anexos)
{
    core::TEmail::GetEmail(m_dados);
    core::TEmail::Aplica(Mail.settings());
    net::MailMessage m;
    m.from = {core::TEmail::usuario.toLower(), nomeRemetente};
    m.to = {{para.trimmed().toLower(), QString()}};
    m.subject = assunto;
    m.textBody = u"SEGUE EM ANEXO ARQUIVOS DE NF-E"_s;
    for (const QString &anexo : anexos) {
        net::MailAttachment a;
        a.fileName = QFileInfo(anexo).fileName();
        a.filePath = anexo;
        m.attachments << a;
    }
    Mail.send(m);
}

} // namespace fiscal
