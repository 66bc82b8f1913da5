// The protocol query of one access key and what it does to the loaded note of that key.
#include "documents/nfe/NFeConsulta.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/EventosNFe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/MensagensServico.h"
#include "documents/nfe/ServicosNFeComum.h"
#include "platform/base/Clock.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace nfe {

using namespace Qt::StringLiterals;
using namespace servicos;

// Asks the authority for the situation of one access key and carries the answer over to the loaded
// note with that key. The key decides the state and model of the service; the answer is then split
// into a protocol, an old-style cancellation and a list of events, of which a cancellation takes
// precedence for Protocolo, DhRecbto and FPMsg. AtualizarNota rewrites the note's protocol and XML
// and saves the files the configuration asks for. With no note loaded, the events alone can be
// saved, cut from the raw text in FPRetWS.
TNFeConsulta::TNFeConsulta(TDAZuNFe &AOwner, TNotasFiscais &ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais)
{
    TNFeConsulta::Clear();
}

// Checks before it stores, so a refused key throws and leaves the earlier one in place. The stored
// form has no formatting, and DefinirURL and TagUFCabecalho count on its first two characters
// being the state code.
void TNFeConsulta::SetNFeChave(const QString &valor)
{
    if (valor == FNFeChave)
        return;
    if (const QString motivo = dfe::MotivoChaveAcessoInvalida(valor); !motivo.isEmpty())
        throw EDAZuNFeException(motivo);
    FNFeChave = dfe::ChaveAcessoSemFormatacao(valor);
}

void TNFeConsulta::Clear()
{
    TNFeWebService::Clear();
    FPStatus = docfiscal::stNFeConsulta;
    FPLayout = docfiscal::LayNfeConsulta;
    FPArqEnv = u"ped-sit"_s;
    FPArqResp = u"sit"_s;
    XMotivo.clear();
    Protocolo.clear();
    DhRecbto = {};
    RetNFeDFe.clear();
    TpAmb = FPConfiguracoesNFe.WebServices().Ambiente;
    cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
    // The answer holders are never null after this point, so TratarResposta and MensagemDoLog use
    // them without a test. The key and the ExtrairEventos choice are not reset here.
    FprotNFe = std::make_unique<docfiscal::TProcNFe>();
    FretCancNFe = std::make_unique<TRetCancNFe>();
    FprocEventoNFe = std::make_unique<TRetEventoNFeCollection>();
}

void TNFeConsulta::DefinirURL()
{
    const docfiscal::TpcnModeloDF modelo = ModeloDFDaChave(FNFeChave);
    // The state comes from the key, not from the configuration: a key starting with 35 goes to the
    // authorizer of state 35 whatever state the issuer is set to.
    cUF = FNFeChave.left(2).toInt();
    const dfe::TpcnTipoAmbiente ambiente =
        FNotasFiscais.Count() > 0 ? FNotasFiscais[0].NFe().Ide.tpAmb : FPConfiguracoesNFe.WebServices().Ambiente;
    // This local number hides the member versao, which holds the answer's version and is left
    // alone.
    double versao = docfiscal::VersaoDFToDbl(FPConfiguracoesNFe.Geral().VersaoDF);
    // Without this, a name or action from an earlier call would pass for a configured one in
    // DefinirServicoEAction.
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    FPDAZuNFe.LerServicoDeParams(docfiscal::ModeloDFToPrefixo(modelo), autorizador(FPConfiguracoesNFe, cUF), ambiente,
                                 docfiscal::LayOutToServico(FPLayout), versao, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = versaoTexto(versao);
}

void TNFeConsulta::DefinirServicoEAction()
{
    const TConfiguracoesNFe &conf = FPConfiguracoesNFe;
    if (conf.Geral().VersaoDF >= docfiscal::ve400) {
        if (FPServico.isEmpty())
            FPServico = EnderecoWsdl() + u"NFeConsultaProtocolo4"_s;
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + u"/nfeConsultaNF"_s;
        return;
    }
    const bool bahia = conf.WebServices().UFCodigo() == 29 && conf.Geral().ModeloDF() == docfiscal::moNFe &&
                       conf.Geral().VersaoDF == docfiscal::ve310 && conf.Geral().FormaEmissao == dfe::teNormal;
    // Below 4.00 the name is always built here, over whatever the lookup gave, and the action
    // equals the name.
    FPServico = EnderecoWsdl() + (bahia ? u"NfeConsulta"_s : u"NfeConsulta2"_s);
    FPSoapAction = FPServico;
}

QString TNFeConsulta::TagUFCabecalho()
{
    return u"<cUF>"_s + FNFeChave.left(2) + u"</cUF>"_s;
}

void TNFeConsulta::DefinirDadosMsg()
{
    TConsSitNFe cons;
    cons.tpAmb = TpAmb;
    cons.chNFe = FNFeChave;
    cons.Versao = FPVersaoServico;
    FPDadosMsg = cons.GerarXML();
}

void TNFeConsulta::LerEventos(TRetConsSitNFe &ret, bool &cancelamento)
{
    if (!ret.procEventoNFe)
        return;
    // Takes the list over from ret, which no longer owns it afterwards. An answer without a list
    // leaves the empty collection made by Clear.
    FprocEventoNFe = std::move(ret.procEventoNFe);
    for (int i = 0; i < FprocEventoNFe->Count(); ++i) {
        const TRetEventoNFe &evento = (*FprocEventoNFe)[i].RetEventoNFe;
        for (int j = 0; j < evento.retEvento.Count(); ++j) {
            const docfiscal::TRetInfEvento &r = evento.retEvento[j].RetInfEvento;
            if (r.tpEvento != dfe::teCancelamento && r.tpEvento != dfe::teCancSubst)
                continue;
            // Each cancellation event overwrites the one before, so the last in the answer's order
            // supplies protocol, date and message. The flag tells TratarResposta not to put the
            // authorization's data back over them.
            cancelamento = true;
            Protocolo = r.nProt;
            DhRecbto = r.dhRegEvento;
            FPMsg = r.xMotivo;
        }
    }
}

bool TNFeConsulta::TratarResposta()
{
    ExtrairResposta({"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"});
    TRetConsSitNFe ret(FPVersaoServico);
    ret.XmlRetorno = FPRetWS;
    ret.LerXml();
    versao = ret.versao;
    TpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    XMotivo = ret.xMotivo;
    cUF = ret.cUF;
    FPMsg = XMotivo;
    bool cancelamento = false;
    // The old cancellation form. LerEventos runs later, so a cancellation event replaces the
    // protocol and date set here.
    if (ret.retCancNFe.cStat > 0) {
        TRetCancNFe &c = *FretCancNFe;
        c = ret.retCancNFe;
        c.versao = ret.versao;
        cancelamento = true;
        Protocolo = c.nProt;
        DhRecbto = c.dhRecbto;
        FPMsg = ret.xMotivo;
    }
    docfiscal::TProcNFe &p = *FprotNFe;
    p.PathNFe = ret.protNFe.PathDFe;
    p.PathRetConsReciNFe = ret.protNFe.PathRetConsReciDFe;
    p.PathRetConsSitNFe = ret.protNFe.PathRetConsSitDFe;
    p.tpAmb = ambienteDe(ret.protNFe.tpAmb);
    p.verAplic = ret.protNFe.verAplic;
    p.chNFe = ret.protNFe.chDFe;
    p.dhRecbto = ret.protNFe.dhRecbto;
    p.nProt = ret.protNFe.nProt;
    p.digVal = ret.protNFe.digVal;
    p.cStat = ret.protNFe.cStat;
    p.xMotivo = ret.protNFe.xMotivo;
    p.cMsg = ret.protNFe.cMsg;
    p.xMsg = ret.protNFe.xMsg;
    p.Versao = versao;
    p.XML_prot = ret.XMLprotNFe;
    LerEventos(ret, cancelamento);
    // The authorization's protocol counts only when neither source reported a cancellation. A note
    // authorized and then cancelled thus shows the cancellation's protocol, while FprotNFe still
    // holds the authorization's.
    if (!cancelamento && !p.nProt.isEmpty()) {
        Protocolo = p.nProt;
        DhRecbto = p.dhRecbto;
        FPMsg = p.xMotivo;
    }
    const bool resultado = TDAZuNFe::CstatProcessado(cStat) || TDAZuNFe::CstatCancelada(cStat);
    if (!resultado)
        return false;
    // With notes loaded, a key that matches none of them changes and saves nothing, though the
    // result is still true.
    if (FNotasFiscais.Count() > 0) {
        if (NotaFiscal *nota = notaDaChave(FNotasFiscais, FNFeChave))
            AtualizarNota(*nota, resultado);
    } else if (ExtrairEventos && FPConfiguracoesNFe.Arquivos().Salvar) {
        GravarEventosExtraidos(TextoEventos());
    }
    return resultado;
}

// Cuts from the first event to the closing tag of the answer, or to the end of the text when that
// tag is missing, since a length of -1 makes mid take the rest. The result may hold several events
// in a row.
QString TNFeConsulta::TextoEventos() const
{
    const qsizetype inicio = FPRetWS.indexOf(u"<procEventoNFe"_s);
    if (inicio < 0)
        return {};
    const qsizetype fim = FPRetWS.indexOf(u"</retConsSitNFe"_s, inicio);
    return FPRetWS.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

void TNFeConsulta::AtualizarNota(NotaFiscal &nota, bool resultado)
{
    TConfiguracoesNFe &conf = FPConfiguracoesNFe;
    const docfiscal::TProcNFe &autorizacao = *FprotNFe;
    const bool cancelada = TDAZuNFe::CstatCancelada(cStat);
    // Three steps decide: a protocol text asks for the update, a cancelled note with
    // AtualizarXMLCancelado off withdraws it, and a protocol whose own status counts as processed
    // asks for it again. So a cancelled note can still be updated with that option off, but then
    // through the branch that copies the authorization.
    bool atualizar = !autorizacao.XML_prot.isEmpty();
    if (cancelada && !conf.Geral().AtualizarXMLCancelado)
        atualizar = false;
    if (!atualizar && TDAZuNFe::CstatProcessado(autorizacao.cStat))
        atualizar = true;

    // Comes before the first write to the note, so a mismatch throws and leaves the note as it
    // was. With either digest empty there is nothing to compare and the update goes on.
    const QString digestNota = nota.NFe().signature.DigestValue;
    if (conf.Geral().ValidarDigest && !autorizacao.digVal.isEmpty() && !digestNota.isEmpty() &&
        autorizacao.digVal.toUpper() != digestNota.toUpper())
        throw EDAZuNFeException(u"DigestValue do documento "_s + nota.NumID() + u" não confere."_s);

    docfiscal::TProcNFe &p = nota.NFe().procNFe;
    // Lasts only when atualizar is false; both branches below assign cStat again.
    p.cStat = cStat;
    if (atualizar) {
        if (cancelada && conf.Geral().AtualizarXMLCancelado) {
            // Protocol and date are the cancellation's, as TratarResposta left them, while the
            // digest is still the authorization's.
            p.tpAmb = TpAmb;
            p.verAplic = verAplic;
            p.chNFe = FNFeChave;
            p.dhRecbto = DhRecbto;
            p.nProt = Protocolo;
            p.digVal = autorizacao.digVal;
            p.cStat = cStat;
            p.xMotivo = XMotivo;
            p.Versao = versao;
            p.XML_prot.clear();
            nota.GerarXML();
        } else {
            p.tpAmb = autorizacao.tpAmb;
            p.verAplic = autorizacao.verAplic;
            p.chNFe = autorizacao.chNFe;
            p.dhRecbto = autorizacao.dhRecbto;
            p.nProt = autorizacao.nProt;
            p.digVal = autorizacao.digVal;
            p.cStat = autorizacao.cStat;
            p.xMotivo = autorizacao.xMotivo;
            p.cMsg = autorizacao.cMsg;
            p.xMsg = autorizacao.xMsg;
            p.Versao = versao;
            p.XML_prot = autorizacao.XML_prot;
            docfiscal::TProcNFe proc;
            // The signed NFe alone, whether the note holds it bare or already inside an nfeProc.
            const QString original = nota.XMLAssinado().isEmpty() ? nota.XMLOriginal() : nota.XMLAssinado();
            const qsizetype ini = original.indexOf(u"<NFe"_s), fim = original.indexOf(u"</NFe>"_s);
            // The 6 is the length of the closing tag, which mid must include: with the opening at
            // 40 and the closing tag at 900, it takes 866 characters from 40 on. If either tag is
            // not found in order, the whole text is used.
            proc.XML_NFe = ini >= 0 && fim > ini ? original.mid(ini, fim + 6 - ini) : semDeclaracao(original);
            proc.XML_prot = QString(autorizacao.XML_prot).replace(u'\'', u'"');
            proc.Versao = versao.isEmpty() ? FPVersaoServico : versao;
            proc.Gerador.Opcoes.IdentarXML = conf.Geral().IdentarXML;
            if (proc.GerarXML())
                nota.SetXMLAutorizado(proc.Gerador.ArquivoFormatoXML);
        }
    }

    // Built after the update above, because it reads the note's XMLOriginal. Stays empty when the
    // answer has no events.
    RetNFeDFe.clear();
    const QString eventos = TextoEventos();
    if (!eventos.isEmpty())
        RetNFeDFe = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\""_s + versao + u"\">"_s +
                    conteudoDoElemento(nota.XMLOriginal(), u"nfeProc"_s) + u"</procNFe><procEventoNFe versao=\""_s +
                    versao + u"\">"_s + eventos + u"</procEventoNFe></NFeDFe>"_s;

    // Saving needs an update as well as the Salvar setting, so a note left unchanged is not
    // written again, and its events are not extracted either.
    if (!resultado || !conf.Arquivos().Salvar || !atualizar)
        return;
    docfiscal::TNFe &nfe = nota.NFe();
    const QDate data = conf.Arquivos().EmissaoPathNFe ? nfe.Ide.dEmi.date() : base::Clock::now().date();
    const QString pasta = conf.Arquivos().GetPathNFe(data, nfe.Emit.CNPJCPF, nfe.Emit.IE, nfe.Ide.modelo);
    if (!RetNFeDFe.isEmpty())
        FPDAZuNFe.Gravar(FNFeChave + u"-NFeDFe.xml"_s, RetNFeDFe, pasta, true);
    // The file the note is remembered under is refreshed first, if it still exists. A second one
    // is written when the name computed now differs from it.
    const QString lembrado = nota.NomeArq();
    if (!lembrado.isEmpty() && QFileInfo::exists(lembrado))
        FPDAZuNFe.Gravar(lembrado, nota.XMLOriginal(), {}, true);
    if (nota.CalcularNomeArquivoCompleto() != lembrado)
        nota.GravarXML();
    if (ExtrairEventos)
        GravarEventosExtraidos(eventos);
}

// Takes its own copy because the loop eats it: each pass cuts one block from the front, so the
// text shrinks and the loop ends. A last block without its closing tag is dropped.
void TNFeConsulta::GravarEventosExtraidos(QString eventos)
{
    static const QString fim = u"</procEventoNFe>"_s;
    while (!eventos.isEmpty()) {
        const qsizetype inicio = eventos.indexOf(u"<procEventoNFe"_s);
        const qsizetype termino = eventos.indexOf(fim, inicio);
        if (inicio < 0 || termino < 0)
            break;
        const QString bloco = eventos.mid(inicio, termino + fim.size() - inicio);
        eventos.remove(0, termino + fim.size());
        // The event document carries the event layout's version (1.00), not the query's (4.00):
        // with the query's it would fail its own schema.
        static const QRegularExpression versaoDoBloco(u"^<procEventoNFe[^>]*\\sversao=\"([^\"]+)\""_s);
        const QRegularExpressionMatch v = versaoDoBloco.match(bloco);
        const QString texto = u"<procEventoNFe versao=\""_s + (v.hasMatch() ? v.captured(1) : versao) +
                              u"\" xmlns=\""_s + FPDAZuNFe.GetNameSpaceURI() + u"\">"_s +
                              conteudoDoElemento(bloco, u"procEventoNFe"_s) + fim;
        // The name is made of the Id's key characters only: the answer's text never names a folder.
        const qsizetype id = bloco.indexOf(u"Id=\"ID"_s);
        // The opening Id="ID is 6 characters long, so id + 6 is where the key characters start,
        // and the next quote ends them. Without an Id or its closing quote aspas is -1, the
        // identifier stays empty and the clock supplies the name.
        const qsizetype aspas = id >= 0 ? bloco.indexOf(u'"', id + 6) : -1;
        QString identificador =
            aspas > id ? dfe::CaracteresDaChave(QStringView(bloco).mid(id + 6, qMin<qsizetype>(aspas - id - 6, 52)))
                       : QString();
        if (identificador.isEmpty())
            identificador = base::Clock::now().toString(u"yyyyMMddHHmmss"_s);
        bool ok = false;
        const dfe::TpcnTpEvento tipo =
            docfiscal::StrToTpEvento(ok, conteudoDoElemento(bloco, u"tpEvento"_s).trimmed());
        const QString autor = conteudoDoElemento(bloco, u"CNPJ"_s);
        FPDAZuNFe.Gravar(identificador + u"-procEventoNFe.xml"_s, texto,
                         FPConfiguracoesNFe.Arquivos().GetPathEvento(tipo, autor), true);
    }
}

QString TNFeConsulta::MensagemDoLog()
{
    return u"Versão Layout: "_s + versao + u"\nIdentificador: "_s + FNFeChave + u"\nAmbiente: "_s +
           ambienteCodigo(TpAmb) + u"\nVersão Aplicativo: "_s + verAplic + u"\nStatus Código: "_s +
           QString::number(cStat) + u"\nStatus Descrição: "_s + XMotivo + u"\nUF: "_s + dfe::CodigoUFToUF(cUF) +
           u"\nChave Acesso: "_s + FNFeChave + u"\nRecebimento: "_s + dataHoraLog(DhRecbto) + u"\nProtocolo: "_s +
           Protocolo + u"\nDigest Value: "_s + FprotNFe->digVal;
}

} // namespace nfe
