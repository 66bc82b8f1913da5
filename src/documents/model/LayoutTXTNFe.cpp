// The templates of the NF-e TXT layout, one per layout version: each line is the reference of the
// group whose opening takes the record in ("<C01>"), the record identifier and its fields, each a
// "|", the XML tag that fills it and "¨". The references are the identifiers the XML writer opens
// its groups with, so that every group it writes lands in a record.
#include "documents/model/LayoutTXTNFe.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

// Layout 4.00. Where the published records name a group the writer does not open, the record is
// taken in by the writer's group that holds its fields: the referenced documents under NFref
// (B12a) and its parts, NVE, CEST and nRECOPI under prod, fuel (written as L01 like the weapon:
// each keeps only the record it fills), the destination-state ICMS under NA01, the totals of
// that ICMS under ICMSTot, wagon, ferry and change under their parent groups, export, purchase
// and cane under their groups, the authorised parties under autXML (G50) rather than the delivery
// place, each seal under its own group, and the technical responsible under its group. The cane
// record is "ZC" (the purchase is "ZB"), and the CT-e reference has its own record BA19.
const QString kLayout400 = uR"(<B01>     NOTA FISCAL|1
<B01>     A|4.00|^id^|
<B01>     B|cUF¨|cNF¨|NatOp¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨
<B12a> BA02|refNFe¨
<B14>  BA03|cUF¨|AAMM¨|CNPJ¨|Mod¨|serie¨|nNF¨
<B20a> BA10|cUF¨|AAMM¨|IE¨|Mod¨|serie¨|nNF¨
<B20a> BA13|CNPJ¨
<B20a> BA14|CPF¨
<B12a> BA19|refCTe¨
<B20j> BA20|mod¨|nECF¨|nCOO¨
<C01>     C|XNome¨|XFant¨|IE¨|IEST¨|IM¨|CNAE¨|CRT¨
<C01>   C02|CNPJ¨
<C01>  C02a|CPF¨
<C05>   C05|XLgr¨|Nro¨|xCpl¨|xBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨
<D01>     D|CNPJ¨|XOrgao¨|Matr¨|XAgente¨|Fone¨|UF¨|NDAR¨|DEmi¨|VDAR¨|RepEmi¨|DPag¨
<E01>     E|XNome¨|indIEDest¨|IE¨|ISUF¨|IM¨|EMAIL¨
<E01>   E02|CNPJ¨
<E01>   E03|CPF¨
<E01> E03a|idEstrangeiro¨
<E05>   E05|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨
<F01>     F|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨|Email¨|IE¨
<F01>   F02|CNPJ¨
<F01>  F02a|CPF¨
<F01>  F02b|XNome¨
<G01>     G|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨|Email¨|IE¨
<G01>   G02|CNPJ¨
<G01>  G02a|CPF¨
<G01>  G02b|XNome¨
<G50>  GA02|CNPJ¨
<G50>  GA03|CPF¨
<H01>     H|NItem¨|InfAdProd¨
<I01>     I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨|indEscala¨|CNPJFab¨|cBenef¨
<I01>  I05a|NVE¨
<I01>  I05c|CEST¨
<I18>   I18|NDI¨|DDI¨|XLocDesemb¨|UFDesemb¨|DDesemb¨|tpViaTransp¨|vAFRMM¨|tpIntermedio¨|CNPJ¨|UFTerceiro¨|CExportador¨
<I25>   I25|NAdicao¨|NSeqAdic¨|CFabricante¨|VDescDI¨|nDraw¨
<I50>   I50|nDraw¨
<I52>   I52|nRE¨|chNFe¨|qExport¨
<I80>   I80|nLote¨|qLote¨|dFab¨|dVal¨|cAgreg¨
<J01>    JA|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|Cilin¨|pesoL¨|pesoB¨|NSerie¨|TpComb¨|NMotor¨|CMT¨|Dist¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨|cCorDENATRAN¨|lota¨|tpRest¨
<K01>     K|cProdANVISA¨|xMotivoIsencao¨|vPMC¨
<L01>     L|TpArma¨|NSerie¨|NCano¨|Descr¨
<L01>    LA|cProdANP¨|descANP¨|pGLP¨|pGNn¨|pGNi¨|vPart¨|CODIF¨|qTemp¨|UFCons¨
<L105> LA07|QBCProd¨|VAliqProd¨|VCIDE¨
<LA11> LA11|nBico¨|nBomba¨|nTanque¨|vEncIni¨|vEncFin¨
<I01>    LB|nRECOPI¨
<M01>     M|VTotTrib¨
<N01>     N|
<N02>   N02|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|pFCP¨|vFCP¨
<N03>   N03|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨
<N04>   N04|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|VICMSDeson¨|MotDesICMS¨
<N05>   N05|Orig¨|CST¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨
<N06>   N06|Orig¨|CST¨|vICMSDeson¨|MotDesICMS¨
<N07>   N07|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMSOp¨|PDif¨|VICMSDif¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨
<N08>   N08|Orig¨|CST¨|VBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨
<N09>   N09|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨
<N10>   N10|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨
<N10a> N10a|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|pBCOp¨|UFST¨
<N10b> N10b|Orig¨|CST¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|vBCSTDest¨|vICMSSTDest¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨
<N10c> N10c|Orig¨|CSOSN¨|pCredSN¨|vCredICMSSN¨
<N10d> N10d|Orig¨|CSOSN¨
<N10e> N10e|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|pCredSN¨|vCredICMSSN¨
<N10f> N10f|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨
<N10g> N10g|Orig¨|CSOSN¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨
<N10h> N10h|Orig¨|CSOSN¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|pCredSN¨|vCredICMSSN¨
<NA01>   NA|vBCUFDest¨|vBCFCPUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨
<O01>     O|CNPJProd¨|CSelo¨|QSelo¨|CEnq¨
<O07>   O07|CST¨|VIPI¨
<O07>   O10|VBC¨|PIPI¨|VIPI¨
<O07>   O11|QUnid¨|VUnid¨|VIPI¨
<O08>   O08|CST¨
<P01>     P|VBC¨|VDespAdu¨|VII¨|VIOF¨
<Q01>     Q
<Q02>   Q02|CST¨|VBC¨|PPIS¨|VPIS¨
<Q03>   Q03|CST¨|QBCProd¨|VAliqProd¨|VPIS¨
<Q04>   Q04|CST¨
<Q05>   Q05|CST¨|VPIS¨
<Q05>   Q07|VBC¨|PPIS¨|VPIS¨
<Q05>   Q10|QBCProd¨|VAliqProd¨
<R01>     R|VPIS¨
<R01>   R02|VBC¨|PPIS¨|VPIS¨
<R01>   R04|QBCProd¨|VAliqProd¨|VPIS¨
<S01>     S
<S02>   S02|CST¨|VBC¨|PCOFINS¨|VCOFINS¨
<S03>   S03|CST¨|QBCProd¨|VAliqProd¨|VCOFINS¨
<S04>   S04|CST¨
<S05>   S05|CST¨|VCOFINS¨
<S05>   S07|VBC¨|PCOFINS¨
<S05>   S09|QBCProd¨|VAliqProd¨
<T01>     T|VCOFINS¨
<T01>   T02|VBC¨|PCOFINS¨
<T01>   T04|QBCProd¨|VAliqProd¨
<U01>     U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨|VDeducao¨|VOutro¨|VDescIncond¨|VDescCond¨|VISSRet¨|IndISS¨|CServico¨|CMun¨|CPais¨|NProcesso¨|IndIncentivo¨
<U50>    UA|PDevol¨
<U60>   UA3|vIPIDevol¨
<W01>     W
<W02>   W02|vBC¨|vICMS¨|vICMSDeson¨|vFCP¨|vBCST¨|vST¨|vFCPST¨|vFCPSTRet¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vIPIDevol¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨
<W02>  W04c|vFCPUFDest¨
<W02>  W04e|vICMSUFDest¨
<W02>  W04g|vICMSUFRemet¨
<W17>   W17|VServ¨|VBC¨|VISS¨|VPIS¨|VCOFINS¨|dCompet¨|vDeducao¨|vOutro¨|vDescIncond¨|vDescCond¨|vISSRet¨|cRegTrib¨
<W23>   W23|VRetPIS¨|VRetCOFINS¨|VRetCSLL¨|VBCIRRF¨|VIRRF¨|VBCRetPrev¨|VRetPrev¨
<X01>     X|ModFrete¨
<X03>   X03|XNome¨|IE¨|XEnder¨|XMun¨|UF¨
<X03>   X04|CNPJ¨
<X03>   X05|CPF¨
<X11>   X11|VServ¨|VBCRet¨|PICMSRet¨|VICMSRet¨|CFOP¨|CMunFG¨
<X18>   X18|Placa¨|UF¨|RNTC¨
<X22>   X22|Placa¨|UF¨|RNTC¨
<X01>  X25a|Vagao¨
<X01>  X25b|Balsa¨
<X26>   X26|QVol¨|Esp¨|Marca¨|NVol¨|PesoL¨|PesoB¨
<X33>   X33|NLacre¨
<Y01>     Y
<Y02>   Y02|NFat¨|VOrig¨|VDesc¨|VLiq¨
<Y07>   Y07|NDup¨|DVenc¨|VDup¨
<YA01>   YA
<YA01a>YA01|indPag¨|tPag¨|vPag¨
<YA04> YA04|CNPJ¨|tBand¨|cAut¨
<YA01> YA09|vTroco¨
<Z01>     Z|InfAdFisco¨|InfCpl¨
<Z04>   Z04|XCampo¨|XTexto¨
<Z07>   Z07|XCampo¨|XTexto¨
<Z10>   Z10|NProc¨|IndProc¨
<ZA01>   ZA|UFSaidaPais¨|XLocExporta¨|XLocDespacho¨
<ZB01>   ZB|XNEmp¨|XPed¨|XCont¨
<ZC01>   ZC|Safra¨|Ref¨|QTotMes¨|QTotAnt¨|QTotGer¨|VFor¨|VTotDed¨|VLiqFor¨
<ZC04> ZC04|Dia¨|Qtde¨
<ZC10> ZC10|XDed¨|VDed¨
<#081> ZD01|CNPJ¨|xContato¨|email¨|fone¨
<#081> ZD07|idCSRT¨|hashCSRT¨)"_s;

QString identificador(const QString &linha)
{
    const QString resto = linha.mid(linha.indexOf(u'>') + 1).trimmed();
    const qsizetype barra = resto.indexOf(u'|');
    return barra < 0 ? resto : resto.left(barra);
}

QString referencia(const QString &linha)
{
    return linha.left(linha.indexOf(u'>') + 1);
}

QStringList linhas400()
{
    return kLayout400.split(u'\n');
}

// The lines of `base` with the records in `trocas` replaced (by the line with the same reference)
// and those in `fora` left out.
QStringList derivar(const QStringList &base, const QHash<QString, QString> &trocas, const QSet<QString> &fora)
{
    QStringList saida;
    for (const QString &linha : base) {
        const QString id = identificador(linha);
        if (fora.contains(id))
            continue;
        const auto troca = trocas.find(id);
        saida.append(troca == trocas.end() ? linha : referencia(linha) + u' ' + *troca);
    }
    return saida;
}

// A record without the given fields.
QString semCampos(const QString &linha, const QStringList &campos)
{
    QString r = linha;
    for (const QString &c : campos)
        r.remove(u'|' + c + u'¨', Qt::CaseInsensitive);
    return r.mid(r.indexOf(u'>') + 1).trimmed();
}

QStringList linhas310()
{
    const QStringList base = linhas400();
    QHash<QString, QString> trocas{
        {u"A"_s, u"A|3.10|^id^|"_s},
        {u"B"_s, u"B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨"_s},
        {u"F"_s, u"F|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨"_s},
        {u"G"_s, u"G|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨"_s},
        {u"I"_s, u"I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨"_s},
        {u"K"_s, u"K|NLote¨|QLote¨|DFab¨|DVal¨|VPMC¨"_s},
        {u"LA"_s, u"LA|CProdANP¨|PMixGN¨|CODIF¨|QTemp¨|UFCons¨"_s},
        {u"N"_s, u"N"_s},
        {u"NA"_s, u"NA|vBCUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨"_s},
        {u"O"_s, u"O|ClEnq¨|CNPJProd¨|CSelo¨|QSelo¨|CEnq¨"_s},
        {u"R02"_s, u"R02|VBC¨|PPIS¨"_s},
        {u"R04"_s, u"R04|QBCProd¨|VAliqProd¨"_s},
        {u"UA"_s, u"UA|PDevol¨|VIPIDevol¨"_s},
        {u"W02"_s, u"W02|vBC¨|vICMS¨|vICMSDeson¨|vBCST¨|vST¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨"_s},
    };
    // The ICMS records of 3.10 have no poverty-fund, substitute and effective-rate fields.
    const QStringList semFCP{u"vBCFCP"_s,  u"pFCP"_s,  u"vFCP"_s,  u"vBCFCPST"_s, u"pFCPST"_s, u"vFCPST"_s,
                             u"vBCFCPSTRet"_s, u"pFCPSTRet"_s, u"vFCPSTRet"_s, u"pST"_s, u"vICMSSubstituto"_s,
                             u"pRedBCEfet"_s, u"vBCEfet"_s, u"pICMSEfet"_s, u"vICMSEfet"_s};
    for (const QString &linha : base) {
        const QString id = identificador(linha);
        static const QRegularExpression icms(u"^N(0[2-9]|10|10[beh]|10[fg])$"_s);
        if (icms.match(id).hasMatch())
            trocas.insert(id, semCampos(linha, semFCP));
    }
    // The 3.10 payment is one record per payment (YA01), its card details under YA04; the
    // 4.00 frame record YA, the detail group and the change do not exist there.
    QStringList saida = derivar(base, trocas,
                                {u"F02b"_s, u"G02b"_s, u"I80"_s, u"LA11"_s, u"UA3"_s, u"X25a"_s, u"X25b"_s,
                                 u"YA"_s, u"YA01"_s, u"YA09"_s, u"ZD01"_s, u"ZD07"_s});
    saida.insert(saida.indexOf(u"<YA04> YA04|CNPJ¨|tBand¨|cAut¨"_s), u"<YA01>   YA|TPag¨|VPag¨"_s);
    return saida;
}

QStringList linhas200()
{
    const QStringList base = linhas310();
    // Records of 2.00 that differ from 3.10, by identifier; the groups not spelled out keep the
    // 3.10 record, as the XML of both versions has the same tags there.
    const QHash<QString, QString> trocas{
        {u"A"_s, u"A|2.00|^id^|"_s},
        {u"B"_s, u"B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|hSaiEnt¨|tpNF¨|cMunFG¨|TpImp¨|TpEmis¨|CDV¨|TpAmb¨|FinNFe¨|ProcEmi¨|VerProc¨|dhCont¨|xJust¨"_s},
        {u"BA02"_s, u"B13|refNFe¨"_s},
        {u"BA03"_s, u"B14|cUF¨|AAMM¨|CNPJ¨|Mod¨|serie¨|nNF¨"_s},
        {u"BA10"_s, u"B20a|cUF¨|AAMM¨|IE¨|Mod¨|serie¨|nNF¨"_s},
        {u"BA13"_s, u"B20d|CNPJ¨"_s},
        {u"BA14"_s, u"B20e|CPF¨"_s},
        {u"BA19"_s, u"B20i|refCTe¨"_s},
        {u"BA20"_s, u"B20j|mod¨|nECF¨|nCOO¨"_s},
        {u"E"_s, u"E|XNome¨|IE¨|ISUF¨|EMAIL¨"_s},
        {u"I"_s, u"I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨"_s},
        {u"I18"_s, u"I18|NDI¨|DDI¨|XLocDesemb¨|UFDesemb¨|DDesemb¨|CExportador¨"_s},
        {u"I25"_s, u"I25|NAdicao¨|NSeqAdic¨|CFabricante¨|VDescDI¨"_s},
        {u"JA"_s, u"J|TpOp¨|Chassi¨|CCor¨|XCor¨|Pot¨|Cilin¨|PesoL¨|PesoB¨|NSerie¨|TpComb¨|NMotor¨|CMT¨|Dist¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨|cCorDENATRAN¨|lota¨|tpRest¨"_s},
        {u"LA"_s, u"L01|CProdANP¨|CODIF¨|QTemp¨|UFCons¨"_s},
        {u"LA07"_s, u"L105|QBCProd¨|VAliqProd¨|VCIDE¨"_s},
        {u"U"_s, u"U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨|CSitTrib¨"_s},
        {u"W02"_s, u"W02|vBC¨|vICMS¨|vBCST¨|vST¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨"_s},
        {u"W17"_s, u"W17|VServ¨|VBC¨|VISS¨|VPIS¨|VCOFINS¨"_s},
        {u"ZA"_s, u"ZA|UFEmbarq¨|XLocEmbarq¨"_s},
    };
    QStringList saida = derivar(base, trocas,
                                {u"E03a"_s, u"GA02"_s, u"GA03"_s, u"I05a"_s, u"I05c"_s, u"I50"_s, u"I52"_s,
                                 u"LA11"_s, u"LB"_s, u"NA"_s, u"UA"_s, u"W04c"_s, u"W04e"_s, u"W04g"_s,
                                 u"YA"_s, u"YA04"_s, u"ZC"_s, u"ZC04"_s, u"ZC10"_s});
    // The combustible's ICMS groups of 2.00 have records of their own.
    const qsizetype depoisCIDE = saida.indexOf(u"<L105> L105|QBCProd¨|VAliqProd¨|VCIDE¨"_s) + 1;
    saida.insert(depoisCIDE, u"<L117> L117|VBCICMSSTCons¨|VICMSSTCons¨|UFCons¨"_s);
    saida.insert(depoisCIDE, u"<L114> L114|VBCICMSSTDest¨|VICMSSTDest¨"_s);
    saida.insert(depoisCIDE, u"<L109> L109|VBCICMS¨|VICMS¨|VBCICMSST¨|VICMSST¨"_s);
    return saida;
}

QStringList linhas110()
{
    const QHash<QString, QString> trocas{
        {u"A"_s, u"A|1.10|^id^|"_s},
        {u"B"_s, u"B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|tpNF¨|cMunFG¨|TpImp¨|TpEmis¨|CDV¨|TpAmb¨|FinNFe¨|ProcEmi¨|VerProc¨"_s},
        {u"C"_s, u"C|XNome¨|XFant¨|IE¨|IEST¨|IM¨|CNAE¨"_s},
        {u"E"_s, u"E|XNome¨|IE¨|ISUF¨"_s},
        {u"F"_s, u"F|CNPJ¨|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨"_s},
        {u"G"_s, u"G|CNPJ¨|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨"_s},
        {u"I"_s, u"I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|Genero¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨"_s},
        {u"J"_s, u"J|TpOp¨|Chassi¨|CCor¨|XCor¨|Pot¨|CM3¨|PesoL¨|PesoB¨|NSerie¨|TpComb¨|NMotor¨|CMKG¨|Dist¨|RENAVAM¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨"_s},
        {u"L01"_s, u"L01|CProdANP¨|CODIF¨|QTemp¨"_s},
        {u"N08"_s, u"N08|Orig¨|CST¨|VBCST¨|VICMSST¨"_s},
        {u"U"_s, u"U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨"_s},
    };
    return derivar(linhas200(), trocas,
                   {u"B20a"_s, u"B20d"_s, u"B20e"_s, u"B20i"_s, u"B20j"_s, u"F02"_s, u"F02a"_s, u"G02"_s, u"G02a"_s,
                    u"N10a"_s, u"N10b"_s, u"N10c"_s, u"N10d"_s, u"N10e"_s, u"N10f"_s, u"N10g"_s, u"N10h"_s, u"Z07"_s});
}

// Upper case for the letters a to z only: "¨" and the other characters stay as they are.
QString maiusculas(QString linha)
{
    for (QChar &c : linha)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return linha;
}

} // namespace

QString LayoutTXTNFe(const QString &Versao)
{
    QStringList lista;
    if (Versao == u"4.00"_s)
        lista = linhas400();
    else if (Versao == u"3.10"_s)
        lista = linhas310();
    else if (Versao == u"2.00"_s)
        lista = linhas200();
    else if (Versao == u"1.10"_s)
        lista = linhas110();
    QString texto;
    for (const QString &linha : std::as_const(lista))
        texto += maiusculas(linha) + u"\r\n"_s;
    return texto;
}

} // namespace docfiscal
