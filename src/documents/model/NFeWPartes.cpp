// TNFeW: issuer, tax-office issue, recipient, pick-up and delivery places, downloaders, the
// agribusiness group, the NFC-e supplementary group, the signature and the protocol wrapper.
#include "documents/model/NFeW.h"

#include "documents/model/FuncoesFiscais.h"
#include "documents/model/FusoHorario.h"
#include "documents/model/UtilNFe.h"

using namespace Qt::StringLiterals;

namespace {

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
    Gerador.wCampo(tcStr, u"C03"_s, u"xNome"_s, 2, 60, 1, emitente.xNome, u"Razão social ou Nome"_s);
    Gerador.wCampo(tcStr, u"C04"_s, u"xFant"_s, 1, 60, 0, emitente.xFant, u"Nome fantasia"_s);
    gerarEnderEmit();
    Gerador.IDNivel = u"C01"_s;
    Gerador.wCampo(tcStr, u"C17"_s, u"IE"_s, 0, 14, 1, inscricao(emitente.IE), u"Inscrição Estadual"_s);
    Gerador.wCampo(tcStr, u"C18"_s, u"IEST"_s, 2, 14, 0, emitente.IEST, u"Inscrição Estadual do Substituto tributário"_s);
    Gerador.wCampo(tcStr, u"C19"_s, u"IM"_s, 1, 15, 0, emitente.IM, u"Inscrição Municipal"_s);
    if (!emitente.IM.isEmpty())
        Gerador.wCampo(tcStr, u"C20"_s, u"CNAE"_s, 7, 7, 0, emitente.CNAE,
                       u"Classificação Nacional de Atividades Econômicas"_s);
    if (NFe.infNFe.Versao >= 2)
        Gerador.wCampo(tcStr, u"C21"_s, u"CRT"_s, 1, 1, 1, CRTToStr(emitente.CRT), u"Código de Regime Tributário"_s);
    Gerador.wGrupo(u"/emit"_s);
}

void TNFeW::gerarEnderEmit()
{
    const TEndereco &e = NFe.Emit.EnderEmit;
    int cMun = e.cMun;
    QString xMun = e.xMun, UF = e.UF;
    NormalizarMunicipioUF(cMun, xMun, UF, 1058);
    Gerador.wGrupo(u"enderEmit"_s, u"C05"_s);
    Gerador.wCampo(tcStr, u"C06"_s, u"xLgr"_s, 2, 60, 1, e.xLgr, u"Logradouro"_s);
    Gerador.wCampo(tcStr, u"C07"_s, u"nro"_s, 1, 60, 1, e.nro, u"Número do Logradouro"_s);
    Gerador.wCampo(tcStr, u"C08"_s, u"xCpl"_s, 1, 60, 0, e.xCpl, u"Complemento"_s);
    Gerador.wCampo(tcStr, u"C09"_s, u"xBairro"_s, 2, 60, 1, e.xBairro, u"Bairro"_s);
    Gerador.wCampo(tcInt, u"C10"_s, u"cMun"_s, 1, 7, 1, cMun, u"Código IBGE do município"_s);
    if (!CodigoMunicipioValido(cMun))
        alertaInvalido(u"C10"_s, u"cMun"_s, u"Código IBGE do município"_s);
    Gerador.wCampo(tcStr, u"C11"_s, u"xMun"_s, 2, 60, 1, xMun, u"Nome do município"_s);
    Gerador.wCampo(tcStr, u"C12"_s, u"UF"_s, 2, 2, 1, UF, u"Sigla da UF"_s);
    if (!UFValida(UF))
        alertaInvalido(u"C12"_s, u"UF"_s, u"Sigla da UF"_s);
    Gerador.wCampo(tcInt, u"C13"_s, u"CEP"_s, 8, 8, 1, e.CEP, u"CEP"_s);
    Gerador.wCampo(tcInt, u"C14"_s, u"cPais"_s, 4, 4, 0, 1058, u"Código do País"_s);
    Gerador.wCampo(tcStr, u"C15"_s, u"xPais"_s, 1, 60, 0, e.xPais, u"Nome do País"_s);
    Gerador.wCampo(tcStr, u"C16"_s, u"fone"_s, 6, 14, 0, SomenteNumeros(e.fone), u"Telefone"_s);
    Gerador.wGrupo(u"/enderEmit"_s);
}

void TNFeW::gerarAvulsa()
{
    const TAvulsa &a = NFe.Avulsa;
    Gerador.wGrupo(u"avulsa"_s, u"D01"_s);
    Gerador.wCampo(tcStr, u"D02"_s, u"CNPJ"_s, 14, 14, 1, a.CNPJ, u"CNPJ(MF)"_s);
    Gerador.wCampo(tcStr, u"D03"_s, u"xOrgao"_s, 1, 60, 1, a.xOrgao, u"Orgão emitente"_s);
    Gerador.wCampo(tcStr, u"D04"_s, u"matr"_s, 1, 60, 1, a.matr, u"Matrícula do agente"_s);
    Gerador.wCampo(tcStr, u"D05"_s, u"xAgente"_s, 1, 60, 1, a.xAgente, u"Nome do agente"_s);
    Gerador.wCampo(tcStr, u"D06"_s, u"fone"_s, 6, 14, 0, SomenteNumeros(a.fone), u"Telefone"_s);
    Gerador.wCampo(tcStr, u"D07"_s, u"UF"_s, 2, 2, 1, a.UF, u"Sigla da UF"_s);
    if (!UFValida(a.UF))
        alertaInvalido(u"D07"_s, u"UF"_s, u"Sigla da UF"_s);
    Gerador.wCampo(tcStr, u"D08"_s, u"nDAR"_s, 1, 60, 0, a.nDAR, u"Número do Documento Arrecadação de Receita"_s);
    Gerador.wCampo(tcDat, u"D09"_s, u"dEmi"_s, 10, 10, 0, a.dEmi, u"Data de emissão"_s);
    Gerador.wCampo(tcDe2, u"D10"_s, u"vDAR"_s, 1, 15, 0, a.vDAR,
                   u"Valor total constante no Documento de arrecadação de Receita"_s);
    Gerador.wCampo(tcStr, u"D11"_s, u"repEmi"_s, 1, 60, 1, a.repEmi, u"Repartição Fiscal emitente"_s);
    Gerador.wCampo(tcDat, u"D12"_s, u"dPag"_s, 10, 10, 0, a.dPag, u"Data de pagamento do Documento de Arrecadação"_s);
    Gerador.wGrupo(u"/avulsa"_s);
}

void TNFeW::gerarDest()
{
    const TDest &d = NFe.Dest;
    Gerador.wGrupo(u"dest"_s, u"E01"_s);
    gerarDocumentoDest();
    const QString nome = NFe.Ide.tpAmb != taProducao
                             ? u"NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s
                             : d.xNome;
    Gerador.wCampo(tcStr, u"E04"_s, u"xNome"_s, 2, 60, m_nfce ? 0 : 1, nome, u"Razão social ou Nome"_s);
    if (!m_nfce || !d.EnderDest.xLgr.isEmpty())
        gerarEnderDest();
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
    if (versaoMinima(ve300) && (!d.idEstrangeiro.isEmpty() || (pais != 0 && pais != 1058))) {
        Gerador.wCampo(tcStr, u"E03a"_s, u"idEstrangeiro"_s, 0, 20, 1, d.idEstrangeiro,
                       u"Documento de Identificação do Estrangeiro"_s);
        return;
    }
    // An empty document would otherwise be zero-filled into a CNPJ that passes its own check
    // digits; it is written empty and reported instead.
    const bool vazio = SomenteNumeros(d.CNPJCPF).isEmpty();
    Gerador.wCampoCNPJCPF(u"E02"_s, u"E03"_s, d.CNPJCPF, !m_nfce, !vazio);
    if (vazio && !m_nfce)
        Gerador.wAlerta(u"E02"_s, u"CNPJ"_s, u"CNPJ/CPF"_s, u"Nenhum valor informado"_s);
}

void TNFeW::gerarIEDest()
{
    TDest &d = NFe.Dest;
    if (versaoMinima(ve310))
        Gerador.wCampo(tcStr, u"E16a"_s, u"indIEDest"_s, 1, 1, 1, IndIEDestToStr(d.indIEDest),
                       u"Indicador da IE do Destinatário"_s);
    else
        d.indIEDest = inContribuinte;
    if (d.indIEDest == inIsento || (d.IE.isEmpty() && versaoMinima(ve300)))
        return;
    if (m_nfce && !d.IE.isEmpty() && d.IE.trimmed().isEmpty())
        return;
    Gerador.wCampo(tcStr, u"E17"_s, u"IE"_s, 0, 14, 1, inscricao(d.IE), u"Inscrição Estadual"_s);
}

void TNFeW::gerarEnderDest()
{
    const TEndereco &e = NFe.Dest.EnderDest;
    int cMun = e.cMun;
    QString xMun = e.xMun, UF = e.UF;
    NormalizarMunicipioUF(cMun, xMun, UF, e.cPais);
    Gerador.wGrupo(u"enderDest"_s, u"E05"_s);
    Gerador.wCampo(tcStr, u"E06"_s, u"xLgr"_s, 2, 60, 1, e.xLgr, u"Logradouro"_s);
    Gerador.wCampo(tcStr, u"E07"_s, u"nro"_s, 1, 60, 1, e.nro, u"Número do Logradouro"_s);
    Gerador.wCampo(tcStr, u"E08"_s, u"xCpl"_s, 1, 60, 0, e.xCpl, u"Complemento"_s);
    Gerador.wCampo(tcStr, u"E09"_s, u"xBairro"_s, 1, 60, 1, e.xBairro, u"Bairro"_s);
    Gerador.wCampo(tcInt, u"E10"_s, u"cMun"_s, 1, 7, 1, cMun, u"Código IBGE do município"_s);
    if (!CodigoMunicipioValido(cMun))
        alertaInvalido(u"E10"_s, u"cMun"_s, u"Código IBGE do município"_s);
    Gerador.wCampo(tcStr, u"E11"_s, u"xMun"_s, 2, 60, 1, xMun, u"Nome do município"_s);
    Gerador.wCampo(tcStr, u"E12"_s, u"UF"_s, 2, 2, 1, UF, u"Sigla da UF"_s);
    if (!UFValida(UF))
        alertaInvalido(u"E12"_s, u"UF"_s, u"Sigla da UF"_s);
    Gerador.wCampo(tcInt, u"E13"_s, u"CEP"_s, 8, 8, 0, e.CEP, u"CEP"_s);
    Gerador.wCampo(tcInt, u"E14"_s, u"cPais"_s, 2, 4, 0, e.cPais, u"Código do País"_s);
    if (e.cPais > 0 && CodigoPaisValido(e.cPais) != 1)
        alertaInvalido(u"E14"_s, u"cPais"_s, u"Código do País"_s);
    Gerador.wCampo(tcStr, u"E15"_s, u"xPais"_s, 2, 60, 0, e.xPais, u"Nome do País"_s);
    Gerador.wCampo(tcStr, u"E16"_s, u"fone"_s, 6, 14, 0, SomenteNumeros(e.fone), u"Telefone"_s);
    Gerador.wGrupo(u"/enderDest"_s);
}

void TNFeW::gerarLocal(const TLocal &local, bool retirada)
{
    const QChar l = retirada ? u'F' : u'G';
    auto id = [l](const char *n) { return QString(l) + QString::fromLatin1(n); };
    int cMun = local.cMun;
    QString xMun = local.xMun, UF = local.UF;
    if (retirada)
        NormalizarMunicipioUF(cMun, xMun, UF, NFe.Emit.EnderEmit.cPais);
    Gerador.wGrupo(retirada ? u"retirada"_s : u"entrega"_s, id("01"));
    Gerador.wCampoCNPJCPF(id("02"), id("02a"), local.CNPJCPF, true, false);
    Gerador.wCampo(tcStr, id("02b"), u"xNome"_s, 2, 60, 0, local.xNome, u"Razão social ou Nome"_s);
    Gerador.wCampo(tcStr, id("03"), u"xLgr"_s, 2, 60, 1, local.xLgr, u"Logradouro"_s);
    Gerador.wCampo(tcStr, id("04"), u"nro"_s, 1, 60, 1, local.nro, u"Número do Logradouro"_s);
    Gerador.wCampo(tcStr, id("05"), u"xCpl"_s, 1, 60, 0, local.xCpl, u"Complemento"_s);
    Gerador.wCampo(tcStr, id("06"), u"xBairro"_s, 1, 60, 1, local.xBairro, u"Bairro"_s);
    Gerador.wCampo(tcInt, id("07"), u"cMun"_s, 1, 7, 1, cMun, u"Código IBGE do município"_s);
    if (!CodigoMunicipioValido(cMun))
        alertaInvalido(id("07"), u"cMun"_s, u"Código IBGE do município"_s);
    Gerador.wCampo(tcStr, id("08"), u"xMun"_s, 2, 60, 1, xMun, u"Nome do município"_s);
    Gerador.wCampo(tcStr, id("09"), u"UF"_s, 2, 2, 1, UF, u"Sigla da UF"_s);
    if (!UFValida(UF))
        alertaInvalido(id("09"), u"UF"_s, u"Sigla da UF"_s);
    Gerador.wCampo(tcInt, id("10"), u"CEP"_s, 8, 8, 0, local.CEP, u"CEP"_s);
    Gerador.wCampo(tcInt, id("11"), u"cPais"_s, 2, 4, 0, local.cPais, u"Código do País"_s);
    if (local.cPais > 0 && CodigoPaisValido(local.cPais) != 1)
        alertaInvalido(id("11"), u"cPais"_s, u"Código do País"_s);
    Gerador.wCampo(tcStr, id("12"), u"xPais"_s, 2, 60, 0, local.xPais, u"Nome do País"_s);
    Gerador.wCampo(tcStr, id("13"), u"fone"_s, 6, 14, 0, SomenteNumeros(local.fone), u"Telefone"_s);
    Gerador.wCampo(tcStr, id("14"), u"email"_s, 1, 60, 0, local.Email, u"Endereço de E-mail"_s);
    if (local.IE == u"ISENTO")
        Gerador.wCampo(tcStr, id("15"), u"IE"_s, 0, 14, 1, local.IE, u"Inscrição Estadual"_s);
    else
        Gerador.wCampo(tcStr, id("15"), u"IE"_s, 2, 14, 0, SomenteNumeros(local.IE), u"Inscrição Estadual"_s);
    Gerador.wGrupo(retirada ? u"/retirada"_s : u"/entrega"_s);
}

void TNFeW::gerarAutXML()
{
    for (int i = 0; i < NFe.autXML.Count(); ++i) {
        Gerador.wGrupo(u"autXML"_s, u"G50"_s);
        Gerador.wCampoCNPJCPF(u"G51"_s, u"G52"_s, NFe.autXML[i].CNPJCPF, true, true);
        Gerador.wGrupo(u"/autXML"_s);
    }
    alertaOcorrencias(u"G50"_s, u"autXML"_s, NFe.autXML.Count(), 10);
}

void TNFeW::gerarAgropecuario()
{
    const Tagropecuario &agro = NFe.agropecuario;
    if (!agro.defensivo.nReceituario.trimmed().isEmpty()) {
        Gerador.wGrupo(u"agropecuario"_s, u"ZF01"_s);
        Gerador.wGrupo(u"defensivo"_s, u"ZF02"_s);
        Gerador.wCampo(tcStr, u"ZF03"_s, u"nReceituario"_s, 1, 20, 1, agro.defensivo.nReceituario,
                       u"Número da Receita ou Receituário de Aplicação do defensivo"_s);
        Gerador.wCampo(tcStr, u"ZF03a"_s, u"CPFRespTec"_s, 1, 11, 1, agro.defensivo.CPFRespTec,
                       u"CPF do Responsável Técnico, emitente do receituário"_s);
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
    NFe.signature.URI = u"#NFe"_s + SomenteNumeros(NFe.infNFe.ID);
    NFe.signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    NFe.signature.GerarXML();
    Gerador.wTexto(NFe.signature.Gerador.ArquivoFormatoXML);
}

QString TNFeW::protocolo() const
{
    const TProcNFe &p = NFe.procNFe;
    QString recebimento = p.dhRecbto.toString(u"yyyy-MM-ddThh:mm:ss"_s);
    if (versaoMinima(ve310))
        recebimento = dataHoraUF(p.dhRecbto);
    QString xml = u"<protNFe versao=\""_s + Versao + u"\"><infProt>"_s + ElementoTextoXML(u"tpAmb"_s, TipoAmbienteToStr(p.tpAmb)) +
                  ElementoTextoXML(u"verAplic"_s, p.verAplic) + ElementoTextoXML(u"chNFe"_s, p.chNFe) +
                  ElementoTextoXML(u"dhRecbto"_s, recebimento) + ElementoTextoXML(u"nProt"_s, p.nProt) +
                  ElementoTextoXML(u"digVal"_s, p.digVal) + ElementoTextoXML(u"cStat"_s, QString::number(p.cStat)) +
                  ElementoTextoXML(u"xMotivo"_s, p.xMotivo);
    if (p.cMsg > 0 || !p.xMsg.isEmpty())
        xml += ElementoTextoXML(u"cMsg"_s, QString::number(p.cMsg)) + ElementoTextoXML(u"xMsg"_s, p.xMsg);
    return xml + u"</infProt></protNFe>"_s;
}
