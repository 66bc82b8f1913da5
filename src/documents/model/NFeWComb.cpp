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
    Gerador.wCampo(tcInt, u"L102"_s, u"cProdANP"_s, 9, 9, 1, comb.cProdANP, u"Código do produto ANP"_s);
    if (!versaoMinima(ve400)) {
        Gerador.wCampo(tcDe4, u"L102a"_s, u"pMixGN"_s, 0, 6, 0, comb.pMixGN, u"Percentual de Gás Natural"_s);
    } else {
        Gerador.wCampo(tcStr, u"LA03"_s, u"descANP"_s, 2, 95, 1, comb.descANP, u"Descrição do produto conforme ANP"_s);
        if (comb.cProdANP == 210203001) {
            // A share of exactly 100 is written with two decimals, as the layout's examples do.
            auto percentual = [this](const char *id, const char *tag, const Currency &valor, const QString &desc) {
                if (valor == 100)
                    Gerador.wCampo(tcDe2, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 7, 0, valor, desc);
                else
                    Gerador.wCampo(tcDe4, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 7, 1, valor, desc);
            };
            percentual("LA03a", "pGLP", comb.pGLP, u"Percentual do GLP derivado do petróleo no produto GLP"_s);
            percentual("LA03b", "pGNn", comb.pGNn, u"Percentual de Gás Natural Nacional – GLGNn para o produto GLP"_s);
            percentual("LA03c", "pGNi", comb.pGNi, u"Percentual de Gás Natural Importado – GLGNi para o produto GLP"_s);
            Gerador.wCampo(tcDe2, u"LA03d"_s, u"vPart"_s, 1, 15, 1, comb.vPart, u"Valor de partida"_s);
        }
    }
    if (!comb.CODIF.trimmed().isEmpty())
        Gerador.wCampo(tcEsp, u"L103"_s, u"CODIF"_s, 0, 21, 1, comb.CODIF, u"Código de autorização / registro do CODIF"_s);
    if (comb.qTemp != 0)
        Gerador.wCampo(tcDe4, u"L104"_s, u"qTemp"_s, 1, 16, 1, comb.qTemp,
                       u"Quantidade de combustível faturada à temperatura ambiente."_s);
    if (NFe.infNFe.Versao >= 2 || !algumICMSComb(comb))
        gerarCombAtual(comb);
    else
        gerarCombAntigo(comb);
    Gerador.wGrupo(u"/comb"_s);
}

void TNFeW::gerarCombAtual(const TComb &comb)
{
    Gerador.wCampo(tcStr, u"L120"_s, u"UFCons"_s, 2, 2, 1, comb.UFcons, u"Sigla da UF de consumo"_s);
    if (!UFValida(comb.UFcons))
        alertaInvalido(u"L120"_s, u"UFcons"_s, u"Sigla da UF de consumo"_s);
    gerarCIDE(comb.CIDE);
    if (comb.encerrante.nBico > 0)
        gerarEncerrante(comb.encerrante);
    Gerador.wCampo(tcDe4, u"LA17"_s, u"pBio"_s, 1, 7, 0, comb.pBio, u"Percentual do índice de mistura do Biodiesel"_s);
    for (int i = 0; i < comb.origComb.Count(); ++i) {
        const TorigCombCollectionItem &o = comb.origComb[i];
        Gerador.wGrupo(u"origComb"_s, u"LA18"_s);
        Gerador.wCampo(tcStr, u"LA19"_s, u"indImport"_s, 1, 1, 1, IndImportToStr(o.indImport), u"indicador de importação"_s);
        Gerador.wCampo(tcInt, u"LA20"_s, u"cUFOrig"_s, 2, 2, 1, o.cUFOrig, u"Código IBGE da UF"_s);
        Gerador.wCampo(tcDe4, u"LA21"_s, u"pOrig"_s, 1, 7, 1, o.pOrig, u"Percentual originário para a UF"_s);
        Gerador.wGrupo(u"/origComb"_s);
    }
    alertaOcorrencias(u"LA18"_s, u"origComb"_s, comb.origComb.Count(), 30, u"Numero do item"_s);
}

void TNFeW::gerarCombAntigo(const TComb &comb)
{
    gerarCIDE(comb.CIDE);
    Gerador.wGrupo(u"ICMSComb"_s, u"L109"_s);
    Gerador.wCampo(tcDe2, u"L110"_s, u"vBCICMS"_s, 1, 15, 1, comb.ICMS.vBCICMS, u"BC do ICMS"_s);
    Gerador.wCampo(tcDe2, u"L111"_s, u"vICMS"_s, 1, 15, 1, comb.ICMS.vICMS, u"Valor do ICMS"_s);
    Gerador.wCampo(tcDe2, u"L112"_s, u"vBCICMSST"_s, 1, 15, 1, comb.ICMS.vBCICMSST, u"BC do ICMS ST retido"_s);
    Gerador.wCampo(tcDe2, u"L113"_s, u"vICMSST"_s, 1, 15, 1, comb.ICMS.vICMSST, u"Valor do ICMS Substituição Tributaria"_s);
    Gerador.wGrupo(u"/ICMSComb"_s);
    if (comb.ICMSInter.vBCICMSSTDest > 0 || comb.ICMSInter.vICMSSTDest > 0) {
        Gerador.wGrupo(u"ICMSInter"_s, u"L114"_s);
        Gerador.wCampo(tcDe2, u"L115"_s, u"vBCICMSSTDest"_s, 1, 15, 1, comb.ICMSInter.vBCICMSSTDest,
                       u"BC do ICMS ST da UF de destino"_s);
        Gerador.wCampo(tcDe2, u"L116"_s, u"vICMSSTDest"_s, 1, 15, 1, comb.ICMSInter.vICMSSTDest,
                       u"Valor do ICMS Substituição Tributaria da UF de Destino"_s);
        Gerador.wGrupo(u"/ICMSInter"_s);
    }
    const TICMSCons &cons = comb.ICMSCons;
    if (cons.vBCICMSSTCons > 0 || cons.vICMSSTCons > 0 || !cons.UFcons.trimmed().isEmpty()) {
        Gerador.wGrupo(u"ICMSCons"_s, u"L117"_s);
        Gerador.wCampo(tcDe2, u"L118"_s, u"vBCICMSSTCons"_s, 1, 15, 1, cons.vBCICMSSTCons,
                       u"Valor do ICMS ST da UF de consumo"_s);
        Gerador.wCampo(tcDe2, u"L119"_s, u"vICMSSTCons"_s, 1, 15, 1, cons.vICMSSTCons,
                       u"Valor do ICMS Substituição Tributaria da UF de Consumo"_s);
        Gerador.wCampo(tcStr, u"L120"_s, u"UFCons"_s, 2, 2, 1, cons.UFcons, u"Sigla da UF de consumo"_s);
        if (!UFValida(cons.UFcons))
            alertaInvalido(u"L120"_s, u"UFcons"_s, u"Sigla da UF de consumo"_s);
        Gerador.wGrupo(u"/ICMSCons"_s);
    }
}

void TNFeW::gerarCIDE(const TCIDE &cide)
{
    if (!(cide.qBCProd > 0 || cide.vAliqProd > 0 || cide.vCIDE > 0))
        return;
    Gerador.wGrupo(u"CIDE"_s, u"L105"_s);
    Gerador.wCampo(tcDe4, u"L106"_s, u"qBCProd"_s, 1, 16, 1, cide.qBCProd, u"BC da CIDE"_s);
    Gerador.wCampo(tcDe4, u"L107"_s, u"vAliqProd"_s, 1, 15, 1, cide.vAliqProd, u"Valor da alíquota (em reais)"_s);
    Gerador.wCampo(tcDe2, u"L108"_s, u"vCIDE"_s, 1, 15, 1, cide.vCIDE, u"Valor da CIDE"_s);
    Gerador.wGrupo(u"/CIDE"_s);
}

void TNFeW::gerarEncerrante(const Tencerrante &enc)
{
    Gerador.wGrupo(u"encerrante"_s, u"LA11"_s);
    Gerador.wCampo(tcInt, u"LA12"_s, u"nBico"_s, 1, 3, 1, enc.nBico, u"Número de identificação do bico"_s);
    Gerador.wCampo(tcInt, u"LA13"_s, u"nBomba"_s, 1, 3, 0, enc.nBomba, u"Número de identificação da bomba"_s);
    Gerador.wCampo(tcInt, u"LA14"_s, u"nTanque"_s, 1, 3, 1, enc.nTanque, u"Número de identificação do tanque"_s);
    Gerador.wCampo(tcDe3, u"LA15"_s, u"vEncIni"_s, 1, 15, 1, enc.vEncIni, u"Valor do Encerrante no início do abastecimento"_s);
    Gerador.wCampo(tcDe3, u"LA16"_s, u"vEncFin"_s, 1, 15, 1, enc.vEncFin, u"Valor do Encerrante no final do abastecimento"_s);
    Gerador.wGrupo(u"/encerrante"_s);
}

} // namespace docfiscal
