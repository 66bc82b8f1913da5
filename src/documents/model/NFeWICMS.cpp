// TNFeW: the ICMS group of an item: one inner group chosen by the monophasic CST, the Simples
// Nacional CSOSN or the regular CST, whose fields come from the ICMS field table.
#include "documents/model/NFeW.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

void TNFeW::gerarICMS(TDetCollectionItem &item)
{
    const TICMS &icms = item.Imposto.ICMS;
    Gerador.wGrupo(u"ICMS"_s, u"N01"_s);
    const bool mono = icms.CST == cst02 || icms.CST == cst15 || icms.CST == cst53 || icms.CST == cst61;
    if (!mono && (NFe.Emit.CRT == crtSimplesNacional || NFe.Emit.CRT == crtMEI))
        gerarICMSSN(icms);
    else
        gerarICMSNormal(icms);
    Gerador.wGrupo(u"/ICMS"_s);
}

TEscritaICMS TNFeW::escritaICMS() const
{
    TEscritaICMS e;
    e.layout200 = NFe.infNFe.Versao >= 2;
    e.layout300 = versaoMinima(ve300);
    e.layout310 = versaoMinima(ve310);
    e.layout400 = versaoMinima(ve400);
    e.forcar938 = forcar(Opcoes.ForcarGerarTagRejeicao938);
    // The effective taxation is asked of sales to a final consumer only.
    e.forcar906 = forcar(Opcoes.ForcarGerarTagRejeicao906) && NFe.Ide.indFinal == cfConsumidorFinal;
    return e;
}

void TNFeW::gerarICMSNormal(const TICMS &i)
{
    const bool v4 = versaoMinima(ve400);
    QString sufixo = CSTIcmsToPosicaoLayout(i.CST);
    QString grupo;
    switch (i.CST) {
    case cst40: case cst41: case cst50: grupo = u"40"_s; break;
    case cstPart10: case cstPart90: grupo = u"Part"_s; break;
    case cstRep41: grupo = u"ST"_s; break;
    // Below 4.00 the retained ST of CST 60 goes in the layout's own ICMS60 group.
    case cstRep60: grupo = v4 ? u"ST"_s : u"60"_s; sufixo = v4 ? u"10b"_s : u"08"_s; break;
    default: grupo = sufixo.isEmpty() ? QString() : CSTIcmsToStr(i.CST);
    }
    Gerador.wGrupo(u"ICMS"_s + grupo, u"N"_s + sufixo);
    campos(CamposICMSCST(i.CST, escritaICMS()), i);
    Gerador.wGrupo(u"/ICMS"_s + grupo);
}

void TNFeW::gerarICMSSN(const TICMS &i)
{
    const QString grupo = CSOSNToGrupoICMSSN(i.CSOSN);
    Gerador.wGrupo(u"ICMSSN"_s + grupo, u"N"_s + CSOSNToPosicaoLayout(i.CSOSN));
    campos(CamposICMSSN(i.CSOSN, escritaICMS()), i);
    Gerador.wGrupo(u"/ICMSSN"_s + grupo);
}

} // namespace docfiscal
