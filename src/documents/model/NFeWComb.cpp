// TNFeW: the fuel group of a product (ANP code, gas percentages, CIDE, pump reading, origins and
// the fuel ICMS groups of the oldest layouts).
#include "documents/model/NFeW.h"

#include "documents/model/UtilNFe.h"

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

bool algumICMSComb(const TComb &c)
{
    return c.ICMS.vBCICMS > 0 || c.ICMS.vICMS > 0 || c.ICMS.vBCICMSST > 0 || c.ICMS.vICMSST > 0 ||
           c.ICMSInter.vBCICMSSTDest > 0 || c.ICMSInter.vICMSSTDest > 0 || c.ICMSCons.vBCICMSSTCons > 0 ||
           c.ICMSCons.vICMSSTCons > 0;
}

} // namespace

void TNFeW::gerarComb(const TComb &comb)
{
    Gerador.wGrupo(u"comb"_s, u"L01"_s);
    campos(CamposComb(), comb);
    // The oldest layouts carry the fuel's ICMS in groups of their own.
    if (NFe.infNFe.Versao >= 2 || !algumICMSComb(comb))
        gerarCombAtual(comb);
    else
        gerarCombAntigo(comb);
    Gerador.wGrupo(u"/comb"_s);
}

void TNFeW::gerarCombAtual(const TComb &comb)
{
    campos(CamposCombUFCons(), comb);
    if (!UFValida(comb.UFcons))
        alertaInvalido(u"L120"_s, u"UFcons"_s, u"Sigla da UF de consumo"_s);
    gerarCIDE(comb.CIDE);
    if (opcional(u"encerrante"_s, comb.encerrante.nBico > 0)) {
        Gerador.wGrupo(u"encerrante"_s, u"LA11"_s);
        campos(CamposEncerrante(), comb.encerrante);
        Gerador.wGrupo(u"/encerrante"_s);
    }
    campos(CamposCombBio(), comb);
    for (int i = 0; i < comb.origComb.Count(); ++i) {
        Gerador.wGrupo(u"origComb"_s, u"LA18"_s);
        campos(CamposOrigComb(), comb.origComb[i]);
        Gerador.wGrupo(u"/origComb"_s);
    }
    alertaOcorrencias(u"LA18"_s, u"origComb"_s, comb.origComb.Count(), 30, u"Numero do item"_s);
}

void TNFeW::gerarCombAntigo(const TComb &comb)
{
    gerarCIDE(comb.CIDE);
    Gerador.wGrupo(u"ICMSComb"_s, u"L109"_s);
    campos(CamposICMSComb(), comb.ICMS);
    Gerador.wGrupo(u"/ICMSComb"_s);
    if (comb.ICMSInter.vBCICMSSTDest > 0 || comb.ICMSInter.vICMSSTDest > 0) {
        Gerador.wGrupo(u"ICMSInter"_s, u"L114"_s);
        campos(CamposICMSInter(), comb.ICMSInter);
        Gerador.wGrupo(u"/ICMSInter"_s);
    }
    const TICMSCons &cons = comb.ICMSCons;
    if (cons.vBCICMSSTCons > 0 || cons.vICMSSTCons > 0 || !cons.UFcons.trimmed().isEmpty()) {
        Gerador.wGrupo(u"ICMSCons"_s, u"L117"_s);
        campos(CamposICMSCons(), cons);
        // The alert names the member, not the tag (UFcons), as it always has.
        if (!UFValida(cons.UFcons))
            alertaInvalido(u"L120"_s, u"UFcons"_s, u"Sigla da UF de consumo"_s);
        Gerador.wGrupo(u"/ICMSCons"_s);
    }
}

void TNFeW::gerarCIDE(const TCIDE &cide)
{
    if (!opcional(u"CIDE"_s, cide.qBCProd > 0 || cide.vAliqProd > 0 || cide.vCIDE > 0))
        return;
    Gerador.wGrupo(u"CIDE"_s, u"L105"_s);
    campos(CamposCIDE(), cide);
    Gerador.wGrupo(u"/CIDE"_s);
}

} // namespace docfiscal
