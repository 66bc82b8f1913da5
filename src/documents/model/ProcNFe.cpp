// The authorised-document file: gathering the NF-e and its protocol and wrapping them in nfeProc.
#include "documents/model/ProcNFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/dfe/Leitor.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/model/UtilNFe.h"

#include <QFileInfo>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

const QString kNamespaceNFe = u"http://www.portalfiscal.inf.br/nfe"_s;

} // namespace

// The fields are listed by hand, so a new one in the class must be added here too. The target
// keeps its own built file and alerts until its next GerarXML.
void TProcNFe::Assign(const TProcNFe &Source)
{
    PathNFe = Source.PathNFe;
    PathRetConsReciNFe = Source.PathRetConsReciNFe;
    PathRetConsSitNFe = Source.PathRetConsSitNFe;
    Id = Source.Id;
    tpAmb = Source.tpAmb;
    verAplic = Source.verAplic;
    chNFe = Source.chNFe;
    dhRecbto = Source.dhRecbto;
    nProt = Source.nProt;
    digVal = Source.digVal;
    cStat = Source.cStat;
    xMotivo = Source.xMotivo;
    Versao = Source.Versao;
    cMsg = Source.cMsg;
    xMsg = Source.xMsg;
    XML_NFe = Source.XML_NFe;
    XML_prot = Source.XML_prot;
}

// The alert list doubles as the error state: reunirPartes and montarArquivo report by adding to
// it, and an empty list at the end means success. It is therefore cleared before anything else
// runs.
bool TProcNFe::GerarXML()
{
    Gerador.ListaDeAlertas.clear();
    // A failed build must not leave an earlier file behind for the caller to take as this one.
    Gerador.ArquivoFormatoXML.clear();
    // Gathering needs both texts empty. If the caller sets only one, the other is not fetched and
    // montarArquivo reports it as missing. Gathered texts stay in the object, so a second call
    // reuses them even after the paths change; clear both to read again.
    if (XML_NFe.isEmpty() && XML_prot.isEmpty())
        reunirPartes();
    // An alert raised while gathering stops here, before anything is written. The list is tested
    // again afterwards because the writing itself can add alerts.
    const bool montado = Gerador.ListaDeAlertas.isEmpty() && montarArquivo();
    return montado && Gerador.ListaDeAlertas.isEmpty();
}

void TProcNFe::reunirPartes()
{
    // Has to run first: it sets chNFe from the file, and both the test below and the search in the
    // receipt depend on that key.
    const QString textoNFe = lerArquivoNFe();
    const bool semRetorno = PathRetConsReciNFe.isEmpty() && PathRetConsSitNFe.isEmpty();
    QString protocolo;
    if (semRetorno) {
        if (!chNFe.isEmpty() || !nProt.isEmpty())
            protocolo = protocoloDosCampos();
        else
            Gerador.wAlerta(u"XR06"_s, u"RECIBO/SITUAÇÃO"_s, u"RECIBO/SITUAÇÃO"_s, u"Arquivo não encontrado"_s);
    } else if (PathRetConsSitNFe.isEmpty()) {
        protocoloDoRecibo();
        protocolo = XML_prot;
    } else if (PathRetConsReciNFe.isEmpty()) {
        protocoloDaSituacao();
        protocolo = XML_prot;
    }
    // Both texts are stored only at the end; protocolo is empty when no source gave one, and
    // montarArquivo turns that into an alert.
    XML_NFe = textoNFe;
    XML_prot = protocolo;
}

QString TProcNFe::lerArquivoNFe()
{
    QString texto;
    if (QFileInfo::exists(PathNFe))
        texto = LerTextoUtf8(PathNFe);
    else
        Gerador.wAlerta(u"XR04"_s, u"NFE"_s, u"NFE"_s, u"Arquivo não encontrado"_s);
    // The key is the text between the Id prefix and the next quote. It replaces whatever chNFe
    // held before, even with an empty text when the file is missing, so a key set by the caller
    // does not survive gathering.
    chNFe = TextoEntre(texto, u"Id=\"NFe"_s, u"\""_s);
    if (chNFe.trimmed().isEmpty())
        Gerador.wAlerta(u"XR01"_s, u"ID/NFE"_s, u"Numero da chave da NFe"_s, u"Nenhum valor informado"_s);
    return texto;
}

void TProcNFe::protocoloDoRecibo()
{
    XML_prot.clear();
    if (!QFileInfo::exists(PathRetConsReciNFe)) {
        Gerador.wAlerta(u"XR06"_s, u"PROTOCOLO"_s, u"PROTOCOLO"_s, u"Arquivo não encontrado"_s);
        return;
    }
    TLeitor leitor;
    leitor.CarregarArquivo(PathRetConsReciNFe);
    // Alerts of the elements that did not match go once one matches; earlier ones stay.
    const qsizetype alertasAntes = Gerador.ListaDeAlertas.size();
    // The index starts at 1 and the loop ends at the first protNFe that cannot be extracted. A
    // match in third place drops the two alerts added before it; with no protNFe at all nothing is
    // added here, and the empty XML_prot is reported by montarArquivo.
    for (int i = 1; !leitor.rExtrai(1, u"protNFe"_s, QString(), i).isEmpty(); ++i) {
        const QString grupo = leitor.Grupo;
        // Only the protocol of this document's key: another document's protocol never fits it.
        if (leitor.rCampo(tcStr, u"chNFe"_s).toString() == chNFe && !chNFe.isEmpty()) {
            nProt = leitor.rCampo(tcStr, u"nProt"_s).toString();
            if (!nProt.trimmed().isEmpty()) {
                XML_prot = grupo;
                Gerador.ListaDeAlertas.resize(alertasAntes);
                return;
            }
        }
        Gerador.wAlerta(u"XR01"_s, u"PROTOCOLO/NFe"_s, u"Numero do protocolo"_s, u"Nenhum valor informado"_s);
    }
}

void TProcNFe::protocoloDaSituacao()
{
    XML_prot.clear();
    if (!QFileInfo::exists(PathRetConsSitNFe)) {
        Gerador.wAlerta(u"XR06"_s, u"SITUAÇÃO"_s, u"SITUAÇÃO"_s, u"Arquivo não encontrado"_s);
        return;
    }
    const QString texto = LerTextoUtf8(PathRetConsSitNFe);
    // A status that is not a number converts to 0 and takes the path of a document that was not
    // cancelled.
    const int situacao = TextoEntre(texto, u"<cStat>"_s, u"</cStat>"_s).trimmed().toInt();
    const bool cancelada = situacao == 101 || situacao == 151 || situacao == 155;
    // For a cancelled document the date and protocol number come from infCanc, otherwise from
    // infProt. The remaining elements are taken from the whole answer in both cases.
    const QString parte = cancelada ? TextoEntre(texto, u"<infCanc"_s, u"</infCanc>"_s)
                                    : TextoEntre(texto, u"<infProt"_s, u"</infProt>"_s);
    const QString protocolo = TextoEntre(parte, u"<nProt>"_s, u"</nProt>"_s);
    // The protNFe is rebuilt element by element, in a fixed order. Versao comes from this object
    // and not from the answer, so the caller must set it beforehand.
    QString xml = u"<protNFe versao=\""_s + Versao + u"\"><infProt Id=\"ID"_s + protocolo + u"\">"_s;
    for (const QString &tag : {u"tpAmb"_s, u"verAplic"_s, u"chNFe"_s})
        xml += ElementoCopiado(texto, tag);
    xml += ElementoCopiado(parte, u"dhRecbto"_s) + ElementoCopiado(parte, u"nProt"_s);
    for (const QString &tag : {u"digVal"_s, u"cStat"_s, u"xMotivo"_s})
        xml += ElementoCopiado(texto, tag);
    if (!TextoEntre(texto, u"<xMsg>"_s, u"</xMsg>"_s).trimmed().isEmpty())
        xml += ElementoCopiado(texto, u"cMsg"_s) + ElementoCopiado(texto, u"xMsg"_s);
    XML_prot = xml + u"</infProt></protNFe>"_s;
}

QString TProcNFe::protocoloDosCampos() const
{
    QString uf = verAplic.left(2);
    // The first two letters of verAplic serve as the state for the time offset. A virtual
    // authority's version starts with SV, which is no state, so the first two digits of the key
    // are used: 35 gives SP.
    if (uf == u"SV")
        uf = CodigoUFToUF(chNFe.left(2).toInt());
    QString recebimento = dhRecbto.toString(u"yyyy-MM-ddThh:mm:ss"_s);
    // This compares text, which works for versions written as digit, point, two digits: "4.00"
    // passes and "2.00" does not, so the older one gets a time without offset.
    if (Versao >= u"3.10")
        recebimento += GetUTC(uf, dhRecbto);
    const QString id = nProt.contains(u"ID"_s) ? nProt : u"ID"_s + nProt;
    // The message pair is optional and an empty xMsg is invalid: it goes only with a message.
    const QString mensagem = xMsg.trimmed().isEmpty()
                                 ? QString()
                                 : ElementoTextoXML(u"cMsg"_s, QString::number(cMsg)) + ElementoTextoXML(u"xMsg"_s, xMsg);
    return u"<protNFe versao=\""_s + Versao + u"\"><infProt Id=\""_s + EscaparAtributoXML(id) + u"\">"_s +
           ElementoTextoXML(u"tpAmb"_s, TipoAmbienteToStr(tpAmb)) + ElementoTextoXML(u"verAplic"_s, verAplic) +
           ElementoTextoXML(u"chNFe"_s, chNFe) + ElementoTextoXML(u"dhRecbto"_s, recebimento) +
           ElementoTextoXML(u"nProt"_s, nProt) + ElementoTextoXML(u"digVal"_s, digVal) +
           ElementoTextoXML(u"cStat"_s, QString::number(cStat)) + ElementoTextoXML(u"xMotivo"_s, xMotivo) +
           mensagem + u"</infProt></protNFe>"_s;
}

bool TProcNFe::montarArquivo()
{
    // Nothing to wrap is a failure the caller must see, not an empty success.
    if (XML_NFe.isEmpty())
        Gerador.wAlerta(u"XR01"_s, u"NFE"_s, u"XML da NFe"_s, u"Nenhum valor informado"_s);
    if (XML_prot.isEmpty())
        Gerador.wAlerta(u"XR01"_s, u"PROTOCOLO"_s, u"XML do protocolo"_s, u"Nenhum valor informado"_s);
    const QString abertura = u"<NFe xmlns"_s;
    const qsizetype inicio = XML_NFe.indexOf(abertura);
    // The end is searched from the opening onwards, so a declaration or an envelope around the NFe
    // is left out of the result. A missing opening also gives -1, and one test below covers both
    // cases.
    const qsizetype fim = inicio < 0 ? -1 : XML_NFe.indexOf(u"</NFe>"_s, inicio);
    if (!XML_NFe.isEmpty() && fim < 0)
        Gerador.wAlerta(u"XR01"_s, u"NFE"_s, u"Elemento NFe"_s, u"Conteúdo inválido"_s);
    // The checks above all run before giving up, so the caller gets the problems of both texts in
    // one pass.
    if (!Gerador.ListaDeAlertas.isEmpty())
        return false;
    // Takes what lies between the opening text and the closing tag. With inicio 10, an opening of
    // 10 characters and fim 500, it copies 480 characters from position 20. The content is copied
    // and not regenerated, because changing signed content would break the signature.
    const QString corpo = XML_NFe.mid(inicio + abertura.size(), fim - inicio - abertura.size());
    Gerador.wTexto(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
    if (Gerador.Opcoes.IdentarXML)
        Gerador.wTexto(u"\r\n"_s);
    // This default namespace also covers a protocol built by this class, whose protNFe declares
    // none of its own.
    Gerador.wGrupo(u"nfeProc versao=\""_s + Versao + u"\" xmlns=\""_s + kNamespaceNFe + u'"');
    Gerador.wTexto(abertura + corpo + u"</NFe>"_s);
    Gerador.wTexto(XML_prot);
    Gerador.wGrupo(u"/nfeProc"_s);
    return true;
}

} // namespace docfiscal
