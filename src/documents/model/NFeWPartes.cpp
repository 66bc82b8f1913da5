// TNFeW: issuer, tax-office issue, recipient, pick-up and delivery places, downloaders, the
// agribusiness group, the NFC-e supplementary group, the signature and the protocol wrapper.
#include "documents/model/NFeW.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

// The comparison is exact: "ISENTO" in capitals passes unchanged, while other text is reduced to
// its digits, so "123.456" becomes "123456" and "isento" becomes empty.
QString inscricao(const QString &ie)
{
    return ie == u"ISENTO" ? ie : SomenteNumeros(ie);
}

} // namespace

void TNFeW::gerarEmit()
{
    const TEmit &emitente = NFe.Emit;
    Gerador.wGrupo(u"emit"_s, u"C01"_s);
    Gerador.wCampoCNPJCPF(u"C02"_s, u"C02a"_s, emitente.CNPJCPF, true, true);
    campos(CamposEmitNome(), emitente);
    gerarEnderEmit();
    // The address group in between has a level id of its own, so the id is set back to C01 before
    // the remaining issuer fields, which belong to emit.
    Gerador.IDNivel = u"C01"_s;
    campos(CamposEmitInscricoes(), emitente);
    Gerador.wGrupo(u"/emit"_s);
}

void TNFeW::gerarEnderEmit()
{
    // The issuer of a document built here is in Brazil; a document read keeps its country as read.
    TEndereco e = NFe.Emit.EnderEmit;
    // Changes a local copy, so the note keeps the country the caller gave. It has to come before
    // the normalisation, which takes the country as an argument.
    if (!lido())
        e.cPais = 1058;
    NormalizarMunicipioUF(e.cMun, e.xMun, e.UF, e.cPais);
    Gerador.wGrupo(u"enderEmit"_s, u"C05"_s);
    campos(CamposEnderEmit(), e);
    Gerador.wGrupo(u"/enderEmit"_s);
}

void TNFeW::gerarAvulsa()
{
    Gerador.wGrupo(u"avulsa"_s, u"D01"_s);
    campos(CamposAvulsa(), NFe.Avulsa);
    Gerador.wGrupo(u"/avulsa"_s);
}

void TNFeW::gerarDest()
{
    const TDest &d = NFe.Dest;
    Gerador.wGrupo(u"dest"_s, u"E01"_s);
    gerarDocumentoDest();
    // Outside production the fixed text replaces the name in the XML only; the recipient in the
    // note keeps its own name. A document read is written with the name it had.
    const QString nome = NFe.Ide.tpAmb != taProducao && !lido()
                             ? u"NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s
                             : d.xNome;
    // The name may be absent on an NFC-e, where the consumer need not be identified, and is
    // required otherwise.
    Gerador.wCampo(tcStr, u"E04"_s, u"xNome"_s, 2, 60, m_nfce ? 0 : 1, nome, u"Razão social ou Nome"_s);
    // For an NFC-e the street decides whether there is an address; other documents ask for the
    // group even when it is empty.
    if (opcional(u"enderDest"_s, !m_nfce || !d.EnderDest.xLgr.isEmpty()))
        gerarEnderDest();
    // Returns the level id to the recipient after the address group, for the registration and
    // contact fields that follow.
    Gerador.IDNivel = u"E01"_s;
    gerarIEDest();
    Gerador.wCampo(tcStr, u"E18"_s, u"ISUF"_s, 8, 9, 0, d.ISUF, u"Inscrição na SUFRAMA"_s);
    Gerador.wCampo(tcStr, u"E18a"_s, u"IM"_s, 1, 15, 0, d.IM, u"Inscrição Municipal"_s);
    Gerador.wCampo(tcStr, u"E19"_s, u"email"_s, 1, 60, 0, d.Email, u"Endereço de E-mail"_s);
    Gerador.wGrupo(u"/dest"_s);
}

void TNFeW::gerarDocumentoDest()
{
    const TDest &d = NFe.Dest;
    const int pais = d.EnderDest.cPais;
    // From 3.00 on, a foreign id or a country other than 1058 makes the recipient foreign, and
    // this wins over a filled CNPJ. Country 0 means not informed and counts as domestic. A foreign
    // country without an id writes an empty idEstrangeiro.
    if (versaoMinima(ve300) && (!d.idEstrangeiro.isEmpty() || (pais != 0 && pais != 1058))) {
        Gerador.wCampo(tcStr, u"E03a"_s, u"idEstrangeiro"_s, 0, 20, 1, d.idEstrangeiro,
                       u"Documento de Identificação do Estrangeiro"_s);
        return;
    }
    // An empty document would otherwise be zero-filled into a CNPJ that passes its own check
    // digits; it is written empty and reported instead.
    const bool vazio = SomenteNumeros(d.CNPJCPF).isEmpty();
    Gerador.wCampoCNPJCPF(u"E02"_s, u"E03"_s, d.CNPJCPF, !m_nfce, !vazio);
    // An NFC-e may go to an unidentified consumer, so the missing document is reported only for
    // the other model.
    if (vazio && !m_nfce)
        Gerador.wAlerta(u"E02"_s, u"CNPJ"_s, u"CNPJ/CPF"_s, u"Nenhum valor informado"_s);
}

// Below 3.10 the indicator has no element of its own, and the recipient in the note is changed to
// inContribuinte. That assignment must precede the test after it, or an exempt indicator left by
// the caller would suppress the registration. An empty registration is skipped from 3.00 on, but
// in older layouts it is written as an empty IE.
void TNFeW::gerarIEDest()
{
    TDest &d = NFe.Dest;
    if (versaoMinima(ve310))
        Gerador.wCampo(tcStr, u"E16a"_s, u"indIEDest"_s, 1, 1, 1, IndIEDestToStr(d.indIEDest),
                       u"Indicador da IE do Destinatário"_s);
    else
        d.indIEDest = inContribuinte;
    // A document read has the registration exactly when it had it.
    if (!lido() && (d.indIEDest == inIsento || (d.IE.isEmpty() && versaoMinima(ve300))))
        return;
    // Catches a registration made only of blanks, which the isEmpty test above lets through. It
    // applies to an NFC-e alone; another document goes on to write an empty IE.
    if (!lido() && m_nfce && !d.IE.isEmpty() && d.IE.trimmed().isEmpty())
        return;
    Gerador.wCampo(tcStr, u"E17"_s, u"IE"_s, 0, 14, 1, inscricao(d.IE), u"Inscrição Estadual"_s);
}

// Works on a copy, as gerarEnderEmit does, but uses the recipient's own country without forcing
// Brazil.
void TNFeW::gerarEnderDest()
{
    TEndereco e = NFe.Dest.EnderDest;
    NormalizarMunicipioUF(e.cMun, e.xMun, e.UF, e.cPais);
    Gerador.wGrupo(u"enderDest"_s, u"E05"_s);
    campos(CamposEnderDest(), e);
    Gerador.wGrupo(u"/enderDest"_s);
}

void TNFeW::gerarLocal(const TLocal &local, bool retirada)
{
    // The two places share one layout and differ in the id letter: F01 and F02 for pick-up, G01
    // and G02 for delivery.
    const QChar l = retirada ? u'F' : u'G';
    TLocal copia = local;
    // Only the pick-up place is normalised, with the issuer's country; a delivery place goes out
    // as given.
    if (retirada)
        NormalizarMunicipioUF(copia.cMun, copia.xMun, copia.UF, NFe.Emit.EnderEmit.cPais);
    Gerador.wGrupo(retirada ? u"retirada"_s : u"entrega"_s, l + u"01"_s);
    Gerador.wCampoCNPJCPF(l + u"02"_s, l + u"02a"_s, local.CNPJCPF, true, false);
    campos(CamposLocal(retirada), copia);
    Gerador.wGrupo(retirada ? u"/retirada"_s : u"/entrega"_s);
}

void TNFeW::gerarAutXML()
{
    for (int i = 0; i < NFe.autXML.Count(); ++i) {
        Gerador.wGrupo(u"autXML"_s, u"G50"_s);
        Gerador.wCampoCNPJCPF(u"G51"_s, u"G52"_s, NFe.autXML[i].CNPJCPF, true, true);
        Gerador.wGrupo(u"/autXML"_s);
    }
    // The count is checked after the loop, so entries beyond the tenth are still written.
    alertaOcorrencias(u"G50"_s, u"autXML"_s, NFe.autXML.Count(), 10);
}

void TNFeW::gerarAgropecuario()
{
    const Tagropecuario &agro = NFe.agropecuario;
    // The condition is a plain true because the choice between the two contents is made below;
    // when neither is filled, nothing is written.
    if (!opcional(u"agropecuario"_s, true))
        return;
    // At most one content is written, and the pesticide prescription takes precedence: with both
    // filled, the transit guide is left out.
    if (!agro.defensivo.nReceituario.trimmed().isEmpty()) {
        Gerador.wGrupo(u"agropecuario"_s, u"ZF01"_s);
        Gerador.wGrupo(u"defensivo"_s, u"ZF02"_s);
        campos(CamposDefensivo(), agro.defensivo);
        Gerador.wGrupo(u"/defensivo"_s);
        Gerador.wGrupo(u"/agropecuario"_s);
    } else if (agro.guiaTransito.tpGuia != tpgNenhum) {
        const TguiaTransito &g = agro.guiaTransito;
        Gerador.wGrupo(u"agropecuario"_s, u"ZF01"_s);
        Gerador.wGrupo(u"guiaTransito"_s, u"ZF04"_s);
        Gerador.wCampo(tcStr, u"ZF06"_s, u"tpGuia"_s, 0, 1, 1, TpGuiaToStr(g.tpGuia), u"Tipo da Guia"_s);
        Gerador.wCampo(tcStr, u"ZF05"_s, u"UFGuia"_s, 0, 2, 0, g.UFGuia, u"UF de emissão da guia"_s);
        Gerador.wCampo(tcStr, u"ZF07"_s, u"serieGuia"_s, 1, 9, 0, g.serieGuia, u"Série da Guia"_s);
        Gerador.wCampo(tcStr, u"ZF08"_s, u"nGuia"_s, 1, 9, 1, g.nGuia, u"Número da Guia"_s);
        Gerador.wGrupo(u"/guiaTransito"_s);
        Gerador.wGrupo(u"/agropecuario"_s);
    }
}

void TNFeW::gerarInfNFeSupl()
{
    QString qrCode = NFe.infNFeSupl.qrCode;
    // An address with "?p=" goes out as it is. Other forms may hold "&" between their parameters,
    // which plain XML text does not allow, hence the CDATA section.
    if (!qrCode.contains(u"?p="_s))
        qrCode = u"<![CDATA["_s + qrCode + u"]]>"_s;
    Gerador.wGrupo(u"infNFeSupl"_s, u"ZX01"_s);
    Gerador.wCampo(tcStr, u"ZX02"_s, u"qrCode"_s, 100, 600, 1, qrCode,
                   u"Texto com o QR-Code impresso no DANFE NFC-e."_s, false);
    if (versaoMinima(ve400))
        Gerador.wCampo(tcStr, u"ZX03"_s, u"urlChave"_s, 21, 85, 1, NFe.infNFeSupl.urlChave,
                       u"URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"_s, false);
    Gerador.wGrupo(u"/infNFeSupl"_s);
}

void TNFeW::gerarSignature()
{
    const TSignature &s = NFe.signature;
    const bool todos = !s.DigestValue.isEmpty() && !s.SignatureValue.isEmpty() && !s.X509Certificate.isEmpty();
    const bool nenhum = s.DigestValue.isEmpty() && s.SignatureValue.isEmpty() && s.X509Certificate.isEmpty();
    const TpcnTagAssinatura quando = Opcoes.GerarTagAssinatura;
    if (quando == taNunca || (quando == taSomenteSeAssinada && !todos) ||
        (quando == taSomenteParaNaoAssinada && !nenhum))
        return;
    // A document read keeps its signature as it was signed, the reference included; one of our
    // own refers to its key.
    if (!lido() || NFe.signature.URI.isEmpty())
        NFe.signature.URI = u"#NFe"_s + ChaveAcessoSemFormatacao(NFe.infNFe.ID);
    // The signature has a generator of its own, so the indentation option must be handed over
    // before GerarXML. The finished text is then inserted into this document.
    NFe.signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    NFe.signature.GerarXML();
    Gerador.wTexto(NFe.signature.Gerador.ArquivoFormatoXML);
}

// Builds the wrapper as a string and returns it instead of writing to Gerador, so the element
// order is that of the concatenation below.
QString TNFeW::protocolo() const
{
    const TProcNFe &p = NFe.procNFe;
    // Layouts before 3.10 take the local time without an offset; from 3.10 on, dataHoraUF supplies
    // the text instead.
    QString recebimento = p.dhRecbto.toString(u"yyyy-MM-ddThh:mm:ss"_s);
    if (versaoMinima(ve310))
        recebimento = dataHoraUF(p.dhRecbto);
    // The protocol of a document read has the elements it had; one built here has them all.
    const QString infProt = Gerador.ProximoCaminho(u"protNFe"_s) + u"/infProt/"_s;
    // Gives an empty string for an element the read document lacked, so the concatenation simply
    // passes over it.
    const auto elemento = [&](const QString &tag, const QString &valor) {
        return lido() && !NFe.ElementosLidos.Contem(infProt + tag) ? QString() : ElementoTextoXML(tag, valor);
    };
    const QString id = p.Id.isEmpty() ? QString() : u" Id=\""_s + EscaparAtributoXML(p.Id) + u'"';
    QString xml = u"<protNFe versao=\""_s + Versao + u"\"><infProt"_s + id + u'>' +
                  elemento(u"tpAmb"_s, TipoAmbienteToStr(p.tpAmb)) + elemento(u"verAplic"_s, p.verAplic) +
                  elemento(u"chNFe"_s, p.chNFe) + elemento(u"dhRecbto"_s, recebimento) +
                  elemento(u"nProt"_s, p.nProt) + elemento(u"digVal"_s, p.digVal) +
                  elemento(u"cStat"_s, QString::number(p.cStat)) + elemento(u"xMotivo"_s, p.xMotivo);
    // In a built protocol either value brings both elements, so a message text with code 0 also
    // writes a cMsg of 0. A document read always enters, and elemento then decides for each one.
    if (lido() || p.cMsg > 0 || !p.xMsg.isEmpty())
        xml += elemento(u"cMsg"_s, QString::number(p.cMsg)) + elemento(u"xMsg"_s, p.xMsg);
    return xml + u"</infProt></protNFe>"_s;
}

} // namespace docfiscal
