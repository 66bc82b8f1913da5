// TNFeR: the items of an NF-e, each read on its own text, with the product and its sub-groups.
#include "documents/model/NFeR.h"

#include "documents/model/FuncoesFiscais.h"
#include "platform/base/Error.h"

namespace docfiscal {

using namespace Qt::StringLiterals;

void TNFeR::lerItens()
{
    NFe.Det.Clear();
    const QString documento = Leitor.Arquivo;
    // Items lie between the first item and the totals; a text without totals has no items.
    const qsizetype inicio = documento.indexOf(u"<det nItem="_s);
    const qsizetype total = documento.indexOf(u"<total"_s);
    if (inicio < 0 || total < 0 || total < inicio)
        return;
    QString trecho = documento.mid(inicio, total - inicio);
    trecho.remove(u"\r\n"_s);
    const QString abre = u"<det nItem="_s;
    const QString fecha = u"</det>"_s;
    // Items are cut one after the other by position, so that a long document costs one pass.
    for (qsizetype p = trecho.indexOf(abre); p >= 0; p = trecho.indexOf(abre, p)) {
        const qsizetype f = trecho.indexOf(fecha, p);
        const qsizetype fim = f < 0 ? trecho.size() : f + fecha.size();
        const QString item = trecho.mid(p, fim - p);
        // Every lookup of this item stays inside it.
        Leitor.Arquivo = u"Item "_s + item;
        const qsizetype a = abre.size() + 1;
        const QString numero = item.mid(a, item.indexOf(m_aspas, a) - a);
        lerItem(numero);
        p = fim;
    }
    Leitor.Arquivo = documento;
    Leitor.Grupo = documento;
}

void TNFeR::lerItem(const QString &numero)
{
    bool ok = false;
    const int nItem = numero.trimmed().toInt(&ok);
    if (!ok)
        throw base::Error(u"O número do item (nItem) não é um número inteiro: \"%1\""_s.arg(numero));
    Leitor.rExtrai(1, u"det nItem="_s + m_aspas + numero + m_aspas, u"det"_s);
    TDetCollectionItem &item = *NFe.Det.New();
    item.Prod.nItem = nItem;
    item.infAdProd = texto(u"infAdProd"_s);
    if (grupo(2, u"prod"_s))
        lerProd(item.Prod);
    lerCredPresumido(item.Prod);
    lerImposto(item);
    lerImpostoDevolObsItem(item);
}

void TNFeR::lerProd(TProd &prod)
{
    prod.cProd = texto(u"cProd"_s);
    prod.cEAN = texto(u"cEAN"_s);
    prod.cBarra = texto(u"cBarra"_s);
    prod.xProd = texto(u"xProd"_s);
    prod.NCM = texto(u"NCM"_s);
    prod.CEST = texto(u"CEST"_s);
    prod.EXTIPI = texto(u"EXTIPI"_s);
    prod.SetCFOP(bruto(u"CFOP"_s));
    prod.uCom = texto(u"uCom"_s);
    prod.qCom = moeda(u"qCom"_s);
    prod.vUnCom = real(u"vUnCom"_s);
    prod.vProd = moeda(u"vProd"_s);
    prod.cEANTrib = texto(u"cEANTrib"_s);
    prod.cBarraTrib = texto(u"cBarraTrib"_s);
    prod.uTrib = texto(u"uTrib"_s);
    prod.qTrib = moeda(u"qTrib"_s);
    prod.vUnTrib = real(u"vUnTrib"_s);
    prod.vFrete = moeda(u"vFrete"_s);
    prod.vSeg = moeda(u"vSeg"_s);
    prod.vDesc = moeda(u"vDesc"_s);
    prod.vOutro = moeda(u"vOutro"_s);
    QString indTot;
    if (!NumeroDeTexto(bruto(u"indTot"_s), indTot))
        indTot = u"0"_s;
    prod.IndTot = [&] { bool ok; return StrToIndicadorTotal(ok, indTot); }();
    prod.xPed = texto(u"xPed"_s);
    prod.nItemPed = texto(u"nItemPed"_s);
    prod.nRECOPI = texto(u"nRECOPI"_s);
    prod.nFCI = texto(u"nFCI"_s);
    if (v4()) {
        prod.indEscala = codigo(StrToIndEscala, u"indEscala"_s);
        prod.CNPJFab = texto(u"CNPJFab"_s);
        prod.cBenef = texto(u"cBenef"_s);
    }
    lerNVE(prod);
    lerDI(prod);
    lerDetExport(prod);
    lerRastro(prod);
    if (grupo(3, u"veicProd"_s))
        lerVeicProd(prod.veicProd);
    lerMed(prod);
    lerArma(prod);
    if (grupo(3, u"comb"_s))
        lerComb(prod.comb);
}

void TNFeR::lerCredPresumido(TProd &prod)
{
    if (!v4())
        return;
    prod.CredPresumido.Clear();
    for (int i = 1; grupo(2, u"gCred"_s, i); ++i) {
        TCredPresumidoCollectionItem &cred = *prod.CredPresumido.New();
        cred.cCredPresumido = texto(u"cCredPresumido"_s);
        cred.pCredPresumido = real(u"pCredPresumido"_s);
        cred.vCredPresumido = real(u"vCredPresumido"_s);
    }
}

void TNFeR::lerNVE(TProd &prod)
{
    prod.NVE.Clear();
    for (int i = 1; grupo(3, u"NVE"_s, i); ++i)
        prod.NVE.New()->NVE = texto(u"NVE"_s);
}

void TNFeR::lerDI(TProd &prod)
{
    prod.DI.Clear();
    for (int i = 1; grupo(3, u"DI"_s, i); ++i) {
        TDICollectionItem &di = *prod.DI.New();
        di.nDi = texto(u"nDI"_s);
        di.dDi = data(u"dDI"_s);
        di.xLocDesemb = texto(u"xLocDesemb"_s);
        di.UFDesemb = texto(u"UFDesemb"_s);
        di.dDesemb = data(u"dDesemb"_s);
        di.tpViaTransp = [&] { bool ok; return StrToTipoViaTransp(ok, QString::number(inteiro(u"tpViaTransp"_s))); }();
        di.vAFRMM = moeda(u"vAFRMM"_s);
        di.tpIntermedio = [&] { bool ok; return StrToTipoIntermedio(ok, QString::number(inteiro(u"tpIntermedio"_s))); }();
        di.CNPJ = Leitor.rCampoCNPJCPF();
        di.UFTerceiro = texto(u"UFTerceiro"_s);
        di.cExportador = texto(u"cExportador"_s);
        for (int j = 1; grupo(4, u"adi"_s, j); ++j) {
            TAdiCollectionItem &adi = *di.adi.New();
            adi.nAdicao = inteiro(u"nAdicao"_s);
            adi.nSeqAdi = inteiro(u"nSeqAdic"_s);
            adi.cFabricante = texto(u"cFabricante"_s);
            adi.vDescDI = moeda(u"vDescDI"_s);
            adi.nDraw = texto(u"nDraw"_s);
        }
    }
}

void TNFeR::lerDetExport(TProd &prod)
{
    prod.detExport.Clear();
    for (int i = 1; grupo(3, u"detExport"_s, i); ++i) {
        TdetExportCollectionItem &exp = *prod.detExport.New();
        exp.nDraw = texto(u"nDraw"_s);
        if (grupo(4, u"exportInd"_s)) {
            exp.nRE = texto(u"nRE"_s);
            exp.chNFe = texto(u"chNFe"_s);
            exp.qExport = moeda(u"qExport"_s);
        }
    }
}

void TNFeR::lerRastro(TProd &prod)
{
    prod.rastro.Clear();
    for (int i = 1; grupo(3, u"rastro"_s, i); ++i) {
        TRastroCollectionItem &r = *prod.rastro.New();
        r.nLote = texto(u"nLote"_s);
        r.qLote = moeda(u"qLote"_s);
        r.dFab = data(u"dFab"_s);
        r.dVal = data(u"dVal"_s);
        r.cAgreg = texto(u"cAgreg"_s);
    }
}

void TNFeR::lerVeicProd(TveicProd &v)
{
    v.tpOP = codigo(StrToTipoOperacao, u"tpOp"_s);
    v.chassi = texto(u"chassi"_s);
    v.cCor = texto(u"cCor"_s);
    v.xCor = texto(u"xCor"_s);
    v.pot = texto(u"pot"_s);
    v.Cilin = texto(u"cilin"_s);
    v.pesoL = texto(u"pesoL"_s);
    v.pesoB = texto(u"pesoB"_s);
    v.nSerie = texto(u"nSerie"_s);
    v.tpComb = texto(u"tpComb"_s);
    v.nMotor = texto(u"nMotor"_s);
    v.CMT = texto(u"CMT"_s);
    v.dist = texto(u"dist"_s);
    v.anoMod = inteiro(u"anoMod"_s);
    v.anoFab = inteiro(u"anoFab"_s);
    v.tpPint = texto(u"tpPint"_s);
    v.tpVeic = inteiro(u"tpVeic"_s);
    v.espVeic = inteiro(u"espVeic"_s);
    v.VIN = texto(u"VIN"_s);
    v.condVeic = codigo(StrToCondicaoVeiculo, u"condVeic"_s);
    v.cMod = texto(u"cMod"_s);
    v.cCorDENATRAN = texto(u"cCorDENATRAN"_s);
    v.lota = inteiro(u"lota"_s);
    v.tpRest = inteiro(u"tpRest"_s);
}

void TNFeR::lerMed(TProd &prod)
{
    prod.med.Clear();
    for (int i = 1; grupo(3, u"med"_s, i); ++i) {
        TmedCollectionItem &m = *prod.med.New();
        m.cProdANVISA = texto(u"cProdANVISA"_s);
        m.xMotivoIsencao = texto(u"xMotivoIsencao"_s);
        m.nLote = texto(u"nLote"_s);
        m.qLote = moeda(u"qLote"_s);
        m.dFab = data(u"dFab"_s);
        m.dVal = data(u"dVal"_s);
        m.vPMC = moeda(u"vPMC"_s);
    }
}

void TNFeR::lerArma(TProd &prod)
{
    prod.arma.Clear();
    for (int i = 1; grupo(3, u"arma"_s, i); ++i) {
        TarmaCollectionItem &a = *prod.arma.New();
        a.tpArma = codigo(StrToTipoArma, u"tpArma"_s);
        a.nSerie = texto(u"nSerie"_s);
        a.nCano = texto(u"nCano"_s);
        a.descr = texto(u"descr"_s);
    }
}

void TNFeR::lerComb(TComb &comb)
{
    comb.cProdANP = inteiro(u"cProdANP"_s);
    comb.descANP = texto(u"descANP"_s);
    comb.CODIF = bruto(u"CODIF"_s);
    comb.pMixGN = moeda(u"pMixGN"_s);
    comb.pGLP = moeda(u"pGLP"_s);
    comb.pGNn = moeda(u"pGNn"_s);
    comb.pGNi = moeda(u"pGNi"_s);
    comb.vPart = moeda(u"vPart"_s);
    comb.qTemp = moeda(u"qTemp"_s);
    comb.pBio = moeda(u"pBio"_s);
    comb.UFcons = texto(u"UFCons"_s);
    comb.ICMSCons.UFcons = comb.UFcons;
    comb.origComb.Clear();
    for (int i = 1; grupo(4, u"origComb"_s, i); ++i) {
        TorigCombCollectionItem &orig = *comb.origComb.New();
        orig.indImport = codigo(StrToIndImport, u"indImport"_s);
        orig.cUFOrig = inteiro(u"cUFOrig"_s);
        orig.pOrig = moeda(u"pOrig"_s);
    }
    if (grupo(4, u"CIDE"_s)) {
        comb.CIDE.qBCProd = moeda(u"qBCProd"_s);
        comb.CIDE.vAliqProd = moeda(u"vAliqProd"_s);
        comb.CIDE.vCIDE = moeda(u"vCIDE"_s);
    }
    if (grupo(4, u"encerrante"_s)) {
        comb.encerrante.nBico = inteiro(u"nBico"_s);
        comb.encerrante.nBomba = inteiro(u"nBomba"_s);
        comb.encerrante.nTanque = inteiro(u"nTanque"_s);
        comb.encerrante.vEncIni = moeda(u"vEncIni"_s);
        comb.encerrante.vEncFin = moeda(u"vEncFin"_s);
    }
    // The fuel ICMS groups of the older layouts.
    if (grupo(4, u"ICMSComb"_s)) {
        comb.ICMS.vBCICMS = moeda(u"vBCICMS"_s);
        comb.ICMS.vICMS = moeda(u"vICMS"_s);
        comb.ICMS.vBCICMSST = moeda(u"vBCICMSST"_s);
        comb.ICMS.vICMSST = moeda(u"vICMSST"_s);
    }
    if (grupo(4, u"ICMSInter"_s)) {
        comb.ICMSInter.vBCICMSSTDest = moeda(u"vBCICMSSTDest"_s);
        comb.ICMSInter.vICMSSTDest = moeda(u"vICMSSTDest"_s);
    }
    if (grupo(4, u"ICMSCons"_s)) {
        comb.ICMSCons.vBCICMSSTCons = moeda(u"vBCICMSSTCons"_s);
        comb.ICMSCons.vICMSSTCons = moeda(u"vICMSSTCons"_s);
        comb.ICMSCons.UFcons = texto(u"UFCons"_s);
    }
}

} // namespace docfiscal
