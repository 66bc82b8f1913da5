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
                   const QString &tagDocumento)
    : m_versao(versao), m_namespace(atributoNamespace), m_grupo(tagGrupo), m_tag(tagDocumento)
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

void TProcDFe::alerta(const QString &tag, const QString &descricao, const QString &mensagem)
{
    Gerador.wAlerta(u"XR01"_s, tag, descricao, mensagem);
}

bool TProcDFe::GerarXML()
{
    Gerador.ListaDeAlertas.clear();
    // A failed build must not leave an earlier wrapper behind for the caller to take as this one.
    Gerador.ArquivoFormatoXML.clear();
    if (XML_DFe.isEmpty() && XML_prot.isEmpty())
        reunirPartes();
    if (XML_DFe.isEmpty())
        alerta(m_tag, u"XML do documento"_s, u"Nenhum valor informado"_s);
    if (XML_prot.isEmpty())
        alerta(u"prot"_s + m_tag, u"XML do protocolo"_s, u"Nenhum valor informado"_s);
    const QString abertura = u'<' + m_tag + u" xmlns"_s;
    const QString fechamento = u"</"_s + m_tag + u'>';
    // A document whose root is not written "<tag xmlns" would give a wrapper that is no XML.
    if (!XML_DFe.isEmpty() && (XML_DFe.indexOf(abertura) < 0 || XML_DFe.indexOf(fechamento) < 0))
        alerta(m_tag, u"Elemento do documento"_s, u"Conteúdo inválido"_s);
    if (!Gerador.ListaDeAlertas.isEmpty())
        return false;
    const QString corpo = TextoEntre(XML_DFe, abertura, fechamento);
    Gerador.wTexto(u'<' + m_grupo + u' ' + m_namespace + u" versao=\""_s + m_versao + u"\">"_s + abertura + corpo +
                   fechamento + XML_prot + u"</"_s + m_grupo + u'>');
    return true;
}

void TProcDFe::reunirPartes()
{
    nProt = SomenteNumeros(nProt);
    if (!QFileInfo::exists(PathDFe)) {
        alerta(m_tag, u"Arquivo do documento"_s, u"Arquivo não encontrado"_s);
        return;
    }
    const QString documento = LerTextoUtf8(PathDFe);
    chDFe = TextoEntre(documento, u"Id=\""_s + m_tag, u"\""_s);
    if (chDFe.trimmed().isEmpty()) {
        alerta(u"Id"_s, u"Numero da chave da DFe"_s, u"Nenhum valor informado"_s);
        return;
    }
    QString protocolo;
    if (PathRetConsReciDFe.isEmpty() && PathRetConsSitDFe.isEmpty())
        protocolo = protocoloDosCampos();
    else if (PathRetConsSitDFe.isEmpty())
        protocolo = protocoloDoRecibo();
    else if (PathRetConsReciDFe.isEmpty())
        protocolo = protocoloDaSituacao();
    else // two answers could disagree: which protocol to take is not guessed
        alerta(u"prot"_s + m_tag, u"Recibo e situação informados juntos"_s, u"Conteúdo inválido"_s);
    if (protocolo.isEmpty())
        return;
    XML_DFe = documento;
    XML_prot = protocolo;
}

QString TProcDFe::protocoloDosCampos() const
{
    QString uf = verAplic.left(2);
    if (uf == u"SV")
        uf = CodigoUFToUF(chDFe.left(2).toInt());
    const QString recebimento = dhRecbto.toString(u"yyyy-MM-ddThh:mm:ss"_s) + GetUTC(uf, dhRecbto);
    // The message pair is optional and an empty xMsg is invalid: it goes only with a message.
    const QString mensagem = xMsg.trimmed().isEmpty()
                                 ? QString()
                                 : ElementoTextoXML(u"cMsg"_s, QString::number(cMsg)) + ElementoTextoXML(u"xMsg"_s, xMsg);
    return u"<prot"_s + m_tag + u" versao=\""_s + m_versao + u"\"><infProt Id=\"ID"_s + EscaparAtributoXML(nProt) +
           u"\">"_s + ElementoTextoXML(u"tpAmb"_s, DAZuTipoAmbienteToStr(tpAmb)) +
           ElementoTextoXML(u"verAplic"_s, verAplic) + ElementoTextoXML(u"ch"_s + m_tag, chDFe) +
           ElementoTextoXML(u"dhRecbto"_s, recebimento) + ElementoTextoXML(u"nProt"_s, nProt) +
           ElementoTextoXML(u"digVal"_s, digVal) + ElementoTextoXML(u"cStat"_s, QString::number(cStat)) +
           ElementoTextoXML(u"xMotivo"_s, xMotivo) + mensagem + u"</infProt></prot"_s + m_tag + u'>';
}

QString TProcDFe::protocoloDoRecibo()
{
    if (!QFileInfo::exists(PathRetConsReciDFe)) {
        alerta(u"retConsReci"_s + m_tag, u"Arquivo do recibo"_s, u"Arquivo não encontrado"_s);
        return {};
    }
    TDAZuXmlDocument recibo;
    try {
        recibo.CarregarDeTexto(LerTextoUtf8(PathRetConsReciDFe).toUtf8());
    } catch (const base::Error &e) {
        alerta(u"retConsReci"_s + m_tag, u"Arquivo do recibo"_s, e.message());
        return {};
    }
    // The protocol of this document's key, wherever it stands among the others.
    for (const TDAZuXmlNode *prot : FilhosPorNome(recibo.Root(), u"prot"_s + m_tag)) {
        const TDAZuXmlNode *inf = FilhoPorNome(prot, u"infProt"_s);
        if (LerTexto(inf, u"ch"_s + m_tag) != chDFe)
            continue;
        nProt = LerTexto(inf, u"nProt"_s);
        if (nProt.isEmpty())
            break;
        return QString::fromUtf8(XmlDoNo(prot));
    }
    alerta(u"prot"_s + m_tag, u"Protocolo do documento no recibo"_s, u"Nenhum valor informado"_s);
    return {};
}

QString TProcDFe::protocoloDaSituacao()
{
    if (!QFileInfo::exists(PathRetConsSitDFe)) {
        alerta(u"retConsSit"_s + m_tag, u"Arquivo da situação"_s, u"Arquivo não encontrado"_s);
        return {};
    }
    const QString texto = LerTextoUtf8(PathRetConsSitDFe);
    const QString situacao = TextoEntre(texto, u"<cStat>"_s, u"</cStat>"_s).trimmed();
    const bool cancelada = situacao == u"101" || situacao == u"151" || situacao == u"155";
    const QString parte = cancelada ? TextoEntre(texto, u"<infCanc"_s, u"</infCanc>"_s)
                                    : TextoEntre(texto, u"<infProt"_s, u"</infProt>"_s);
    const QString numero = TextoEntre(parte, u"<nProt>"_s, u"</nProt>"_s);
    if (numero.trimmed().isEmpty()) {
        alerta(u"prot"_s + m_tag, u"Protocolo do documento na situação"_s, u"Nenhum valor informado"_s);
        return {};
    }
    QString xml = u"<prot"_s + m_tag + u" versao=\""_s + m_versao + u"\"><infProt Id=\"ID"_s + numero + u"\">"_s +
                  ElementoCopiado(texto, u"tpAmb"_s) + ElementoCopiado(texto, u"verAplic"_s) + ElementoCopiado(texto, u"ch"_s + m_tag) +
                  ElementoCopiado(parte, u"dhRecbto"_s) + ElementoCopiado(parte, u"nProt"_s);
    for (const QString &tag : {u"digVal"_s, u"cStat"_s, u"xMotivo"_s})
        xml += ElementoCopiado(texto, tag);
    if (!TextoEntre(texto, u"<xMsg>"_s, u"</xMsg>"_s).trimmed().isEmpty())
        xml += ElementoCopiado(texto, u"cMsg"_s) + ElementoCopiado(texto, u"xMsg"_s);
    return xml + u"</infProt></prot"_s + m_tag + u'>';
}

} // namespace dfe
