// The authorised-document wrapper of any document kind.
#include "documents/dfe/ProcDFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/dfe/TrechosXml.h"
#include "platform/base/Error.h"

#include <QFileInfo>

namespace dfe {

using namespace Qt::StringLiterals;

TProcDFe::TProcDFe(const QString &versao, const QString &atributoNamespace, const QString &tagGrupo,
                   const QString &tagDocumento, const TFormaProtocolo &forma)
    : m_versao(versao), m_namespace(atributoNamespace), m_grupo(tagGrupo), m_tag(tagDocumento), m_forma(forma)
{
}

TProcDFe::TProcDFe(const QString &versao, const QString &atributoNamespace, const QString &tagGrupo,
                   const QString &tagDocumento)
    : TProcDFe(versao, atributoNamespace, tagGrupo, tagDocumento,
               {tagDocumento, tagDocumento, u"Numero da chave do "_s + tagDocumento, false})
{
}

void TProcDFe::Assign(const TProcDFe &Source)
{
    PathDFe = Source.PathDFe;
    PathRetConsReciDFe = Source.PathRetConsReciDFe;
    PathRetConsSitDFe = Source.PathRetConsSitDFe;
    Id = Source.Id;
    tpAmb = Source.tpAmb;
    verAplic = Source.verAplic;
    chDFe = Source.chDFe;
    dhRecbto = Source.dhRecbto;
    nProt = Source.nProt;
    digVal = Source.digVal;
    cStat = Source.cStat;
    xMotivo = Source.xMotivo;
    cMsg = Source.cMsg;
    xMsg = Source.xMsg;
    XML_DFe = Source.XML_DFe;
    XML_prot = Source.XML_prot;
}

void TProcDFe::alerta(const QString &id, const QString &tag, const QString &descricao, const QString &mensagem)
{
    Gerador.wAlerta(id, tag, descricao, mensagem);
}

TProcDFe::TRaiz TProcDFe::raizDoDocumento() const
{
    return {m_grupo, m_tag};
}

QString TProcDFe::chaveDoTexto(const QString &documento) const
{
    return TextoEntre(documento, u"Id=\""_s + m_forma.tag, u"\""_s);
}

bool TProcDFe::GerarXML()
{
    Gerador.ListaDeAlertas.clear();
    // A failed build must not leave an earlier wrapper behind for the caller to take as this one.
    Gerador.ArquivoFormatoXML.clear();
    if (XML_DFe.isEmpty() && XML_prot.isEmpty())
        reunirPartes();
    if (!Gerador.ListaDeAlertas.isEmpty())
        return false;
    const TRaiz raiz = raizDoDocumento();
    if (XML_DFe.isEmpty())
        alerta(u"XR01"_s, raiz.tag, u"XML do documento"_s, u"Nenhum valor informado"_s);
    if (XML_prot.isEmpty())
        alerta(u"XR01"_s, u"prot"_s + m_forma.tag, u"XML do protocolo"_s, u"Nenhum valor informado"_s);
    const QString abertura = u'<' + raiz.tag + u" xmlns"_s;
    const QString fechamento = u"</"_s + raiz.tag + u'>';
    // A document whose root is not written "<tag xmlns" would give a wrapper that is no XML.
    if (!XML_DFe.isEmpty() && (XML_DFe.indexOf(abertura) < 0 || XML_DFe.indexOf(fechamento) < 0))
        alerta(u"XR01"_s, raiz.tag, u"Elemento do documento"_s, u"Conteúdo inválido"_s);
    if (!Gerador.ListaDeAlertas.isEmpty())
        return false;
    const QString corpo = TextoEntre(XML_DFe, abertura, fechamento);
    Gerador.wTexto(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><"_s + raiz.grupo + u" versao=\""_s + m_versao +
                   u"\" "_s + m_namespace + u'>' + abertura + corpo + fechamento + XML_prot + u"</"_s + raiz.grupo +
                   u'>');
    return true;
}

void TProcDFe::reunirPartes()
{
    nProt = SomenteNumeros(nProt);
    const QString &tag = m_forma.tagAlerta;
    QString documento;
    if (QFileInfo::exists(PathDFe))
        documento = LerTextoUtf8(PathDFe);
    else
        alerta(u"XR04"_s, tag, tag, u"Arquivo não encontrado"_s);
    chDFe = chaveDoTexto(documento);
    if (chDFe.trimmed().isEmpty())
        alerta(u"XR01"_s, u"ID/"_s + tag, m_forma.descricaoChave, u"Nenhum valor informado"_s);
    QString protocolo;
    if (PathRetConsReciDFe.isEmpty() && PathRetConsSitDFe.isEmpty()) {
        if (!chDFe.isEmpty() || !nProt.isEmpty())
            protocolo = protocoloDosCampos();
        else
            alerta(u"XR06"_s, u"RECIBO/SITUAÇÃO"_s, u"RECIBO/SITUAÇÃO"_s, u"Arquivo não encontrado"_s);
    } else if (PathRetConsSitDFe.isEmpty()) {
        protocolo = protocoloDoRecibo();
    } else if (PathRetConsReciDFe.isEmpty()) {
        protocolo = protocoloDaSituacao();
    } else { // two answers could disagree: which protocol to take is not guessed
        alerta(u"XR06"_s, u"PROTOCOLO"_s, u"Recibo e situação informados juntos"_s, u"Conteúdo inválido"_s);
    }
    // The parts are kept only when both were found, so that a later call reads the files again.
    if (protocolo.isEmpty() || !Gerador.ListaDeAlertas.isEmpty())
        return;
    XML_DFe = documento;
    XML_prot = protocolo;
}

// The authority's message to the taxpayer, from two elements already written: inside infProt for
// the NF-e, an infFisco group after it for the CT-e and the MDF-e.
QString TProcDFe::mensagemDoFisco(const QString &cMsgXml, const QString &xMsgXml) const
{
    const QString par = cMsgXml + xMsgXml;
    return m_forma.mensagemEmInfFisco ? u"</infProt><infFisco>"_s + par + u"</infFisco>"_s : par + u"</infProt>"_s;
}

QString TProcDFe::protocoloDosCampos() const
{
    QString uf = verAplic.left(2);
    if (uf == u"SV")
        uf = CodigoUFToUF(chDFe.left(2).toInt());
    const QString recebimento = dhRecbto.toString(u"yyyy-MM-ddThh:mm:ss"_s) + GetUTC(uf, dhRecbto);
    // The message is optional and an empty xMsg is invalid: it goes only with a message.
    const bool comMensagem = m_forma.mensagemEmInfFisco ? cMsg > 0 || !xMsg.trimmed().isEmpty()
                                                        : !xMsg.trimmed().isEmpty();
    const QString fim = comMensagem ? mensagemDoFisco(ElementoTextoXML(u"cMsg"_s, QString::number(cMsg)),
                                                      ElementoTextoXML(u"xMsg"_s, xMsg))
                                    : u"</infProt>"_s;
    const QString idProtocolo = !Id.isEmpty() ? Id : u"ID"_s + nProt;
    return u"<prot"_s + m_forma.tag + u" versao=\""_s + m_versao + u"\"><infProt Id=\""_s +
           EscaparAtributoXML(idProtocolo) + u"\">"_s + ElementoTextoXML(u"tpAmb"_s, DAZuTipoAmbienteToStr(tpAmb)) +
           ElementoTextoXML(u"verAplic"_s, verAplic) + ElementoTextoXML(u"ch"_s + m_forma.tag, chDFe) +
           ElementoTextoXML(u"dhRecbto"_s, recebimento) + ElementoTextoXML(u"nProt"_s, nProt) +
           ElementoTextoXML(u"digVal"_s, digVal) + ElementoTextoXML(u"cStat"_s, QString::number(cStat)) +
           ElementoTextoXML(u"xMotivo"_s, xMotivo) + fim + u"</prot"_s + m_forma.tag + u'>';
}

QString TProcDFe::protocoloDoRecibo()
{
    nProt.clear(); // a number set before the call is no protocol found in this answer
    if (!QFileInfo::exists(PathRetConsReciDFe)) {
        alerta(u"XR06"_s, u"PROTOCOLO"_s, u"PROTOCOLO"_s, u"Arquivo não encontrado"_s);
        return {};
    }
    TDAZuXmlDocument recibo;
    try {
        recibo.CarregarDeTexto(LerTextoUtf8(PathRetConsReciDFe).toUtf8());
    } catch (const base::Error &e) {
        alerta(u"XR06"_s, u"PROTOCOLO"_s, u"PROTOCOLO"_s, e.message());
        return {};
    }
    // The protocol of this document's key, wherever it stands among the others: each other one
    // leaves an alert, and finding it takes back only those (a missing key or file stays).
    const qsizetype antes = Gerador.ListaDeAlertas.size();
    const QString tagProt = u"prot"_s + m_forma.tag;
    for (const TDAZuXmlNode *prot : FilhosPorNome(recibo.Root(), tagProt)) {
        const TDAZuXmlNode *inf = FilhoPorNome(prot, u"infProt"_s);
        if (LerTexto(inf, u"ch"_s + m_forma.tag) == chDFe)
            nProt = LerTexto(inf, u"nProt"_s);
        if (!nProt.trimmed().isEmpty()) {
            Gerador.ListaDeAlertas.resize(antes);
            return QString::fromUtf8(XmlDoNo(prot));
        }
        alerta(u"XR01"_s, u"PROTOCOLO/"_s + m_forma.tag, u"Numero do protocolo"_s, u"Nenhum valor informado"_s);
    }
    // An answer holding no protocol at all still says why no wrapper comes.
    if (Gerador.ListaDeAlertas.size() == antes)
        alerta(u"XR01"_s, u"PROTOCOLO/"_s + m_forma.tag, u"Numero do protocolo"_s, u"Nenhum valor informado"_s);
    return {};
}

QString TProcDFe::protocoloDaSituacao()
{
    if (!QFileInfo::exists(PathRetConsSitDFe)) {
        alerta(u"XR06"_s, u"SITUAÇÃO"_s, u"SITUAÇÃO"_s, u"Arquivo não encontrado"_s);
        return {};
    }
    const QString texto = LerTextoUtf8(PathRetConsSitDFe);
    const QString situacao = TextoEntre(texto, u"<cStat>"_s, u"</cStat>"_s).trimmed();
    const bool cancelada = situacao == u"101" || situacao == u"151" || situacao == u"155";
    const QString protocolo = TextoEntre(texto, u"<infProt"_s, u"</infProt>"_s);
    QString parte = cancelada ? TextoEntre(texto, u"<infCanc"_s, u"</infCanc>"_s) : protocolo;
    if (parte.isEmpty())
        parte = protocolo;
    const QString numero = TextoEntre(parte, u"<nProt>"_s, u"</nProt>"_s);
    if (numero.trimmed().isEmpty()) {
        alerta(u"XR01"_s, u"PROTOCOLO/"_s + m_forma.tag, u"Numero do protocolo"_s, u"Nenhum valor informado"_s);
        return {};
    }
    // The part's own Id when it has one, the protocol's number otherwise.
    const QString idParte = TextoEntre(parte.left(parte.indexOf(u'>')), u"Id=\""_s, u"\""_s);
    QString xml = u"<prot"_s + m_forma.tag + u" versao=\""_s + m_versao + u"\"><infProt Id=\""_s +
                  (idParte.isEmpty() ? u"ID"_s + numero : idParte) + u"\">"_s + ElementoCopiado(texto, u"tpAmb"_s) +
                  ElementoCopiado(texto, u"verAplic"_s) + ElementoCopiado(texto, u"ch"_s + m_forma.tag) +
                  ElementoCopiado(parte, u"dhRecbto"_s) + ElementoCopiado(parte, u"nProt"_s);
    for (const QString &tag : {u"digVal"_s, u"cStat"_s, u"xMotivo"_s})
        xml += ElementoCopiado(texto, tag);
    const bool comMensagem = m_forma.mensagemEmInfFisco
                                 ? !TextoEntre(texto, u"<cMsg>"_s, u"</cMsg>"_s).trimmed().isEmpty()
                                 : !TextoEntre(texto, u"<xMsg>"_s, u"</xMsg>"_s).trimmed().isEmpty();
    xml += comMensagem ? mensagemDoFisco(ElementoCopiado(texto, u"cMsg"_s), ElementoCopiado(texto, u"xMsg"_s))
                       : u"</infProt>"_s;
    return xml + u"</prot"_s + m_forma.tag + u'>';
}

} // namespace dfe
