// TCTeW: the complemented and annulled CT-e references, the authorised downloaders, the technical
// responsible, the QR-code group and the signature.
#include "documents/cte/xml/CTeW.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;
using namespace docfiscal;

namespace cte {

using namespace Qt::StringLiterals;

void TCTeW::gerarChaveReferenciada(const QString &id, const QString &tag, const QString &chave,
                                   const QString &descricao, const QString &descricaoInvalido)
{
    // The key's own characters: digits, and the letters an alphanumeric CNPJ brings into it.
    const QString valor = CaracteresDaChave(chave);
    Gerador.wCampo(ValidarNumeros(valor) || valor.isEmpty() ? tcEsp : tcStr, id, tag, 44, 44, 1, valor, descricao);
    if (!valor.isEmpty() && !ChaveAcessoValida(valor))
        alertaInvalido(id, tag, descricaoInvalido.isEmpty() ? descricao : descricaoInvalido);
}

void TCTeW::gerarInfCteComp()
{
    if (v4()) {
        for (const auto *item : itens(CTe.infCteComp10)) {
            if (!opcional(u"infCteComp"_s, true))
                continue;
            Gerador.wGrupo(u"infCteComp"_s, u"#382"_s);
            gerarChaveReferenciada(u"#383"_s, u"chCTe"_s, item->chCTe);
            Gerador.wGrupo(u"/infCteComp"_s);
        }
        alertaOcorrencias(u"#382"_s, u"infCteComp"_s, CTe.infCteComp10.Count(), 10);
        return;
    }
    Gerador.wGrupo(u"infCteComp"_s, u"#410"_s);
    gerarChaveReferenciada(u"#411"_s, v3() ? u"chCTe"_s : u"chave"_s, CTe.infCteComp.chave);
    Gerador.wGrupo(u"/infCteComp"_s);
}

void TCTeW::gerarInfCteAnu()
{
    Gerador.wGrupo(u"infCteAnu"_s, u"#412"_s);
    gerarChaveReferenciada(u"#413"_s, u"chCte"_s, CTe.infCteAnu.chCTe);
    campos(CamposInfCteAnu(), CTe.infCteAnu);
    Gerador.wGrupo(u"/infCteAnu"_s);
}

void TCTeW::gerarAutXML()
{
    TautXMLCollection &lista = CTe.autXML;
    // A party of the document may download it already: repeating it is refused by the
    // authority, so the entry goes from the model too. A document read keeps what it had.
    if (!lido()) {
        const QString partes[] = {TrimFiscal(CTe.rem.CNPJCPF), TrimFiscal(CTe.dest.CNPJCPF),
                                  TrimFiscal(CTe.exped.CNPJCPF), TrimFiscal(CTe.receb.CNPJCPF),
                                  TrimFiscal(CTe.toma.CNPJCPF)};
        for (int i = 0; i < lista.Count();) {
            if (std::find(std::begin(partes), std::end(partes), TrimFiscal(lista[i].CNPJCPF)) != std::end(partes))
                lista.Delete(i);
            else
                ++i;
        }
    }
    for (const auto *aut : itens(lista)) {
        if (!opcional(u"autXML"_s, true))
            continue;
        Gerador.wGrupo(u"autXML"_s, u"#415"_s);
        Gerador.wCampoCNPJCPF(u"#416"_s, u"#417"_s, aut->CNPJCPF);
        Gerador.wGrupo(u"/autXML"_s);
    }
    alertaOcorrencias(u"#415"_s, u"autXML"_s, lista.Count(), 10, u"Autorizados para download do XML do DF-e"_s);
}

void TCTeW::gerarInfRespTec()
{
    const TinfRespTec &resp = CTe.infRespTec;
    if (!opcional(u"infRespTec"_s, !resp.CNPJ.isEmpty()))
        return;
    Gerador.wGrupo(u"infRespTec"_s, u"#081"_s);
    Gerador.wCampoCNPJ(u"#82"_s, resp.CNPJ, 1058, true);
    campos(CamposInfRespTec(), resp);
    // A document read keeps the pair it was issued with: the code behind it is not ours to know.
    if (lido()) {
        Gerador.wCampo(tcInt, u"#086"_s, u"idCSRT"_s, 3, 3, 1, resp.idCSRT,
                       u"Identificador do código de segurança do responsável técnico"_s);
        Gerador.wCampo(tcStr, u"#087"_s, u"hashCSRT"_s, 28, 28, 1, resp.hashCSRT,
                       u"Hash do token do código de segurança do responsável técnico"_s);
    } else if (IdCSRT != 0 && !CSRT.isEmpty()) {
        // Only the digest of the security code, bound to this key, goes into the document.
        Gerador.wCampo(tcInt, u"#086"_s, u"idCSRT"_s, 3, 3, 1, IdCSRT,
                       u"Identificador do código de segurança do responsável técnico"_s);
        Gerador.wCampo(tcStr, u"#087"_s, u"hashCSRT"_s, 28, 28, 1, HashDoCSRT(CSRT, FChaveCTe),
                       u"Hash do token do código de segurança do responsável técnico"_s);
    }
    Gerador.wGrupo(u"/infRespTec"_s);
}

void TCTeW::gerarInfCTeSupl()
{
    Gerador.wGrupo(u"infCTeSupl"_s);
    // The QR text goes as it is, inside its CDATA section; the section's markers count in its size.
    Gerador.wCampo(tcStr, u"#196"_s, u"qrCodCTe"_s, 50, 1000, 1,
                   u"<![CDATA["_s + CTe.infCTeSupl.qrCodCTe + u"]]>"_s, u"Texto com o QR-Code impresso no DACTE"_s,
                   false);
    Gerador.wGrupo(u"/infCTeSupl"_s);
}

void TCTeW::gerarSignature()
{
    TSignature &s = CTe.signature;
    const bool todos = !TrimFiscal(s.DigestValue).isEmpty() && !TrimFiscal(s.SignatureValue).isEmpty() &&
                       !TrimFiscal(s.X509Certificate).isEmpty();
    const bool nenhum = TrimFiscal(s.DigestValue).isEmpty() && TrimFiscal(s.SignatureValue).isEmpty() &&
                        TrimFiscal(s.X509Certificate).isEmpty();
    const TpcnTagAssinatura quando = Opcoes.GerarTagAssinatura;
    if (quando == taNunca || (quando == taSomenteSeAssinada && !todos) ||
        (quando == taSomenteParaNaoAssinada && !nenhum))
        return;
    // A document read keeps its signature as it was signed, the reference included; one of our
    // own refers to its key.
    if (!lido() || s.URI.isEmpty())
        s.URI = u"#CTe"_s + ChaveAcessoSemFormatacao(CTe.infCTe.Id);
    s.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    s.GerarXML();
    Gerador.wTexto(s.Gerador.ArquivoFormatoXML);
}

} // namespace cte
