// CSC administration and document distribution.
#include "documents/nfe/DistribuicaoDFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/DistDFeInt.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/ServicosNFeComum.h"
#include "platform/base/Clock.h"

#include <QDir>

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;
using namespace servicos;
using namespace docfiscal;

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TDAZuNFe &AOwner) : TNFeWebService(AOwner)
{
    // Qualified with the class name because a virtual call in a constructor does not reach derived
    // classes. It also gives FretAdmCSCNFCe its first object, which the accessor dereferences.
    TAdministrarCSCNFCe::Clear();
}

void TAdministrarCSCNFCe::Clear()
{
    // The base part is cleared first, so the status, layout and file names set below are the ones
    // that remain.
    TNFeWebService::Clear();
    FPStatus = stAdmCSCNFCe;
    FPLayout = LayAdministrarCSCNFCe;
    // The codes are the issuer's secrets: neither the request nor the answer is written to disk.
    FPArqEnv.clear();
    FPArqResp.clear();
    // A new answer object replaces the old one, so a reference obtained earlier through
    // retAdmCSCNFCe() is no longer valid after Clear.
    FretAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::PrepararServico()
{
    TNFeWebService::PrepararServico();
    // This service keeps the header element in every layout.
    FPHeaderElement = u"nfeCabecMsg"_s;
}

void TAdministrarCSCNFCe::DefinirServicoEAction()
{
    FPServico = EnderecoWsdl() + u"CscNFCe"_s;
    FPSoapAction = FPServico + u"/admCscNFCe"_s;
}

void TAdministrarCSCNFCe::DefinirDadosMsg()
{
    TAdmCSCNFCe adm;
    adm.tpAmb = FPConfiguracoesNFe.WebServices().Ambiente;
    adm.raizCNPJ = RaizCNPJ;
    adm.indOP = indOP;
    adm.idCsc = idCsc;
    adm.codigoCsc = codigoCsc;
    adm.Versao = FPVersaoServico;
    adm.GerarXml();
    FPDadosMsg = adm.Xml();
}

// Reads the answer and fills FPMsg before judging it, so a refusal also leaves its reason for the
// caller to raise. Codes 150 to 153 count as success; any other cStat gives false.
bool TAdministrarCSCNFCe::TratarResposta()
{
    ExtrairResposta({"admCscNFCeResult"});
    FretAdmCSCNFCe->XmlRetorno = FPRetWS;
    FretAdmCSCNFCe->LerXml();
    FPMsg = FretAdmCSCNFCe->xMotivo;
    const int c = FretAdmCSCNFCe->cStat;
    return c == 150 || c == 151 || c == 152 || c == 153;
}

QString TAdministrarCSCNFCe::MensagemDoLog()
{
    return u"Versão Layout: "_s + FretAdmCSCNFCe->versao + u"\nAmbiente: "_s +
           ambienteCodigo(FretAdmCSCNFCe->tpAmb) + u"\nStatus Código: "_s + QString::number(FretAdmCSCNFCe->cStat) +
           u"\nStatus Descrição: "_s + FretAdmCSCNFCe->xMotivo;
}

// ---------------------------------------------------------------------------------------------
// Distribution

TDistribuicaoDFe::TDistribuicaoDFe(TDAZuNFe &AOwner) : TNFeWebService(AOwner)
{
    TDistribuicaoDFe::Clear();
}

void TDistribuicaoDFe::Clear()
{
    TNFeWebService::Clear();
    FPStatus = stDistDFeInt;
    FPLayout = LayDistDFeInt;
    FPArqEnv = u"con-dist-dfe"_s;
    FPArqResp = u"dist-dfe"_s;
    FPBodyElement = u"nfeDistDFeInteresse"_s;
    FPHeaderElement.clear();
    FretDistDFeInt = std::make_unique<TRetDistDFeInt>(u"NFe"_s);
    ListaArqs.clear();
}

void TDistribuicaoDFe::DefinirURL()
{
    // A query by key uses the model found in that key, which may differ from the configured one;
    // the other queries use the configured model. The endpoint is looked up under "AN" in both
    // cases, not under the issuer's state.
    const TpcnModeloDF modelo =
        chNFe.trimmed().isEmpty() ? FPConfiguracoesNFe.Geral().ModeloDF() : ModeloDFDaChave(chNFe);
    LerEndpoint(modelo, u"AN"_s, VersaoDFToDbl(FPConfiguracoesNFe.Geral().VersaoDF));
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    FPServico = EnderecoWsdl() + u"NFeDistribuicaoDFe"_s;
    FPSoapAction = FPServico + u"/nfeDistDFeInteresse"_s;
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    TDistDFeInt dist(FPVersaoServico, u"xmlns=\""_s + FPDAZuNFe.GetNameSpaceURI() + u'"', u"nfeDadosMsg"_s,
                     u"consChNFe"_s, u"chNFe"_s, true);
    dist.tpAmb = FPConfiguracoesNFe.WebServices().Ambiente;
    dist.cUFAutor = cUFAutor;
    dist.CNPJCPF = CNPJCPF.trimmed();
    dist.ultNSU = ultNSU.trimmed();
    dist.NSU = NSU.trimmed();
    // Spaces around the key are cut, so one made of spaces alone is passed on as empty, in line
    // with the test in DefinirURL.
    dist.Chave = chNFe.trimmed();
    dist.Gerador.Opcoes.RetirarAcentos = FPConfiguracoesNFe.Geral().RetirarAcentos;
    dist.GerarXML();
    FPDadosMsg = dist.Gerador.ArquivoFormatoXML;
}

// Keys and ids are read as text from the answer: the names keep only a key's characters.
QString TDistribuicaoDFe::NomeDoDocumento(const TdocZipCollectionItem &item) const
{
    switch (item.schema) {
    case schresNFe:
        return CaracteresDaChave(item.resDFe.chDFe) + u"-resNFe.xml"_s;
    // The name joins the event type's digits, the key and the sequence number in two digits: type
    // 110111 with sequence 1 gives 110111, the key, then 01-resEventoNFe.xml. Two events of one
    // note with different sequences thus get different names.
    case schresEvento:
        return SomenteNumeros(TpEventoToStr(item.resEvento.tpEvento)) + CaracteresDaChave(item.resEvento.chDFe) +
               QString::number(item.resEvento.nSeqEvento).rightJustified(2, u'0') + u"-resEventoNFe.xml"_s;
    case schprocNFe:
        return CaracteresDaChave(item.resDFe.chDFe) + u"-nfe.xml"_s;
    case schprocEventoNFe:
        return CaracteresDaChave(item.procEvento.Id) + u"-procEventoNFe.xml"_s;
    default:
        // An empty name tells TratarResposta to leave the document out of ListaArqs and not to
        // save it.
        return {};
    }
}

QString TDistribuicaoDFe::PastaDocZip(const TdocZipCollectionItem &item)
{
    QDateTime data;
    if (FPConfiguracoesNFe.Arquivos().EmissaoPathNFe) {
        // The first valid date wins, in the order note, event summary, full event. With
        // EmissaoPathNFe off, or no valid date in the item, today's date chooses the folder.
        for (const QDateTime &d : {item.resDFe.dhEmi, item.resEvento.dhEvento, item.procEvento.dhEvento})
            if (d.isValid()) {
                data = d;
                break;
            }
    }
    const QDate dia = data.isValid() ? data.date() : base::Clock::now().date();
    TArquivosConfNFe &arquivos = FPConfiguracoesNFe.Arquivos();
    switch (item.schema) {
    case schresEvento:
        return arquivos.GetPathDownloadEvento(item.resEvento.tpEvento, item.resDFe.xNome, item.resEvento.CNPJCPF,
                                              item.resDFe.IE, dia);
    case schprocEventoNFe:
        return arquivos.GetPathDownloadEvento(item.procEvento.tpEvento, item.resDFe.xNome, item.procEvento.CNPJ,
                                              item.resDFe.IE, dia);
    case schresNFe:
    case schprocNFe:
        return arquivos.GetPathDownload(item.resDFe.xNome, item.resDFe.CNPJCPF, item.resDFe.IE, dia);
    default:
        return {};
    }
}

// Goes through the returned documents before looking at cStat: those with XML get a name and a
// folder, and are saved if the configuration asks for it. Success is 137 or 138; for other codes
// FPMsg holds the reason.
bool TDistribuicaoDFe::TratarResposta()
{
    ExtrairResposta({"nfeDistDFeInteresseResult", "nfeResultMsg"});
    FretDistDFeInt->Leitor.Arquivo = FPRetWS;
    FretDistDFeInt->LerXml();
    // Emptied for each answer, so that paths of an earlier query do not stay in the list.
    ListaArqs.clear();
    TArquivosConfNFe &arquivos = FPConfiguracoesNFe.Arquivos();
    for (int i = 0; i < FretDistDFeInt->docZip.Count(); ++i) {
        TdocZipCollectionItem &item = FretDistDFeInt->docZip[i];
        item.NomeArq.clear();
        if (item.XML.isEmpty())
            continue;
        const QString nome = NomeDoDocumento(item);
        const QString pasta = PastaDocZip(item);
        const QString caminho = QDir(pasta).filePath(nome);
        // The path is listed before the save settings are checked, so ListaArqs also holds
        // documents that were not written to disk.
        if (!nome.isEmpty())
            ListaArqs.append(caminho);
        item.NomeArq = caminho;
        NomeArq = caminho;
        if (!arquivos.Salvar || nome.isEmpty())
            continue;
        // Events need both Salvar and SalvarEvento, while notes and their summaries need only
        // Salvar.
        const bool evento = item.schema == schresEvento || item.schema == schprocEventoNFe;
        if (!evento || arquivos.SalvarEvento)
            FPDAZuNFe.Gravar(nome, item.XML, pasta, true);
    }
    FPMsg = FretDistDFeInt->xMotivo;
    return FretDistDFeInt->cStat == 137 || FretDistDFeInt->cStat == 138;
}

QString TDistribuicaoDFe::MensagemDoLog()
{
    const TRetDistDFeInt &r = *FretDistDFeInt;
    return u"Versão Layout: "_s + r.versao + u"\nAmbiente: "_s + ambienteCodigo(r.tpAmb) + u"\nVersão Aplicativo: "_s +
           r.verAplic + u"\nStatus Código: "_s + QString::number(r.cStat) + u"\nStatus Descrição: "_s + r.xMotivo +
           u"\nResposta: "_s + dataHoraLog(r.dhResp) + u"\nÚltimo NSU: "_s + r.ultNSU + u"\nMáximo NSU: "_s + r.maxNSU;
}

} // namespace nfe
