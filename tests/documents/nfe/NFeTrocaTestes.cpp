// The documents and the XML comparison of the exchange-format tests.
#include "NFeTrocaTestes.h"

#include <QXmlStreamReader>

using namespace dfe;

using namespace docfiscal;
using namespace Qt::StringLiterals;
using base::Currency;

namespace testenfe {

namespace {

// Parses the amount from its text, so a value such as 0.54 never passes through a binary fraction.
// Whole amounts below use the integer constructor of Currency instead.
Currency c(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

// Gives midnight in local time, for fields where only the day matters. QDate takes the month as 1
// to 12; a month or day out of range gives an invalid date instead of rolling over.
QDateTime dia(int ano, int mes, int d)
{
    return QDateTime(QDate(ano, mes, d), QTime(0, 0));
}

// Appends an item to the document and returns a reference to it, so the caller completes it in
// place. Each item made here has the same worth, 2 units at 1.50 making 3.00, and the tax examples
// below are worked from that 3.00. The texts are read as Latin-1, so keep them plain ASCII: an
// accented letter in a UTF-8 source would turn into two characters.
TDetCollectionItem &novoItem(TNFe &nfe, const char *codigo, const char *descricao, const char *cfop)
{
    TDetCollectionItem &item = *nfe.Det.New();
    TProd &p = item.Prod;
    // Count is read after New, so the new item is already in it and numbering starts at 1.
    p.nItem = nfe.Det.Count();
    p.cProd = QString::fromLatin1(codigo);
    p.cEAN = u"SEM GTIN"_s;
    p.cEANTrib = u"SEM GTIN"_s;
    p.xProd = QString::fromLatin1(descricao);
    p.NCM = u"22021000"_s;
    p.CFOP = QString::fromLatin1(cfop);
    p.uCom = u"UN"_s;
    p.qCom = Currency(2);
    p.vUnCom = 1.5;
    p.vProd = Currency(3);
    p.uTrib = u"UN"_s;
    p.qTrib = Currency(2);
    p.vUnTrib = 1.5;
    // CST 07 carries no amounts, which gives each item a valid start for PIS and COFINS. A caller
    // that wants taxed values replaces the CST and fills base, rate and value together.
    item.Imposto.PIS.CST = pis07;
    item.Imposto.COFINS.CST = cof07;
    return item;
}

} // namespace

// Expects an empty document, because it appends one item and one payment; a second call on the
// same document would add another of each. The golden text test compares the TXT of this document
// character by character, so a value changed here has to be changed there too.
// preencherNFeCompleta also starts from it.
void preencherNFeSimples(TNFe &nfe)
{
    // The version chooses the TXT template; the golden test later sets 5.0, which has none, and
    // gets an empty text.
    nfe.infNFe.Versao = 4.0;
    TIde &ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = 45465142;
    ide.natOp = u"Venda de mercadoria"_s;
    ide.indPag = ipVista;
    ide.modelo = 55;
    ide.serie = 1;
    ide.nNF = 47449;
    // Given without an offset. The golden text expects it as 2018-08-08T10:25:10-03:00, with the
    // offset coming from the configured time zone.
    ide.dEmi = QDateTime(QDate(2018, 8, 8), QTime(10, 25, 10));
    ide.tpNF = tnSaida;
    ide.idDest = doInterna;
    ide.cMunFG = 3550308;
    ide.tpImp = tiRetrato;
    ide.tpEmis = teNormal;
    // In this test environment the recipient's name is replaced on output: the golden text has the
    // fixed homologation sentence in record E, not the xNome set below.
    ide.tpAmb = taHomologacao;
    ide.finNFe = fnNormal;
    ide.indFinal = cfConsumidorFinal;
    ide.indPres = pcPresencial;
    ide.procEmi = peAplicativoContribuinte;
    ide.verProc = u"1.0"_s;
    TEmit &e = nfe.Emit;
    e.CNPJCPF = u"34128745000152"_s;
    e.xNome = u"Loja de Teste Ltda"_s;
    e.xFant = u"Loja"_s;
    e.EnderEmit.xLgr = u"Rua A"_s;
    e.EnderEmit.nro = u"10"_s;
    e.EnderEmit.xBairro = u"Centro"_s;
    e.EnderEmit.cMun = 3550308;
    e.EnderEmit.xMun = u"Sao Paulo"_s;
    e.EnderEmit.UF = u"SP"_s;
    // The postal code is a number, so its leading zero is not held here; the expected C05 record
    // has it filled up to eight digits, 01001000.
    e.EnderEmit.CEP = 1001000;
    e.EnderEmit.cPais = 1058;
    e.EnderEmit.xPais = u"BRASIL"_s;
    e.IE = u"111222333444"_s;
    e.CRT = crtRegimeNormal;
    TDest &d = nfe.Dest;
    d.CNPJCPF = u"11222333000181"_s;
    d.xNome = u"Cliente Comprador"_s;
    d.EnderDest.xLgr = u"Rua B"_s;
    d.EnderDest.nro = u"20"_s;
    d.EnderDest.xBairro = u"Bairro"_s;
    d.EnderDest.cMun = 3550308;
    d.EnderDest.xMun = u"Sao Paulo"_s;
    // No CEP follows for the recipient, so the E05 record is expected to have an empty field
    // between SP and 1058.
    d.EnderDest.UF = u"SP"_s;
    d.EnderDest.cPais = 1058;
    d.EnderDest.xPais = u"BRASIL"_s;
    d.indIEDest = inNaoContribuinte;
    TDetCollectionItem &item = novoItem(nfe, "001", "Refrigerante", "5102");
    TICMS &icms = item.Imposto.ICMS;
    icms.CST = cst00;
    // 18% of 3.00 is 0.54. Nothing in this function calculates, so base, rate and value have to be
    // kept in step by hand.
    icms.vBC = Currency(3);
    icms.pICMS = Currency(18);
    icms.vICMS = c("0.54");
    TICMSTot &t = nfe.Total.ICMSTot;
    // With a single item the totals just repeat that item's figures; change both together.
    t.vBC = Currency(3);
    t.vICMS = c("0.54");
    t.vProd = Currency(3);
    t.vNF = Currency(3);
    nfe.Transp.modFrete = mfSemFrete;
    TpagCollectionItem *pag = nfe.pag.New();
    // indPag of the payment stays unset, which the golden text shows as the empty first field of
    // YA01||01|3.00.
    pag->tPag = fpDinheiro;
    pag->vPag = Currency(3);
}

// Builds on the simple sale and overwrites parts of it, so the base call must come first: Det[0]
// and pag[0] below are the item and the payment it added. Like the base, it expects an empty
// document. Amounts are written by hand, mostly so that rates, items and totals agree; the TXT
// tests check that the filled groups reach their records.
void preencherNFeCompleta(TNFe &nfe)
{
    preencherNFeSimples(nfe);
    TIde &ide = nfe.Ide;
    ide.dSaiEnt = QDateTime(QDate(2018, 8, 9), QTime(8, 0, 0));
    // Interstate, to match the recipient being moved from SP to RJ further down.
    ide.idDest = doInterestadual;
    ide.indIntermed = iiOperacaoComIntermediador;
    // Each kind of reference gets an NFref entry of its own, so no entry mixes two kinds. This key
    // repeats data of the base sale: state 35, year and month 1808, model 55, series 001, number
    // 000047449 and code 45465142.
    ide.NFref.New()->refNFe = u"35180834128745000152550010000474491454651420"_s;
    TRefNF &nf = ide.NFref.New()->RefNF;
    nf.cUF = 35;
    nf.AAMM = u"1807"_s;
    nf.CNPJ = u"34128745000152"_s;
    nf.modelo = 1;
    nf.serie = 2;
    nf.nNF = 123;
    TRefNFP &nfp = ide.NFref.New()->RefNFP;
    nfp.cUF = 35;
    nfp.AAMM = u"1807"_s;
    nfp.CNPJCPF = u"11122233396"_s;
    nfp.IE = u"ISENTO"_s;
    nfp.modelo = u"04"_s;
    nfp.serie = 0;
    nfp.nNF = 55;
    ide.NFref.New()->refCTe = u"35180834128745000152570010000000011000000012"_s;
    TRefECF &ecf = ide.NFref.New()->RefECF;
    ecf.modelo = ECFModRef2D;
    ecf.nECF = u"001"_s;
    ecf.nCOO = u"000123"_s;
    nfe.Dest.IE = u"ISENTO"_s;
    nfe.Dest.Email = u"cliente@exemplo.com.br"_s;
    nfe.Dest.EnderDest.UF = u"RJ"_s;
    nfe.Dest.EnderDest.cMun = 3304557;
    nfe.Dest.EnderDest.xMun = u"Rio de Janeiro"_s;
    nfe.Dest.EnderDest.CEP = 20010000;
    nfe.Dest.EnderDest.fone = u"2133334444"_s;
    // Pick-up and delivery get identical data, so only the record names can tell them apart in the
    // output.
    for (TLocal *l : {&nfe.Retirada, &nfe.Entrega}) {
        l->CNPJCPF = u"11222333000181"_s;
        l->xNome = u"Deposito"_s;
        l->xLgr = u"Rua do Deposito"_s;
        l->nro = u"500"_s;
        l->xCpl = u"Galpao 2"_s;
        l->xBairro = u"Industrial"_s;
        l->cMun = 3304557;
        l->xMun = u"Rio de Janeiro"_s;
        l->UF = u"RJ"_s;
        l->CEP = 20020000;
        l->cPais = 1058;
        l->xPais = u"BRASIL"_s;
        l->fone = u"2122223333"_s;
        l->Email = u"deposito@exemplo.com.br"_s;
        l->IE = u"12345678"_s;
    }
    // One party has a 14-digit CNPJ and the other an 11-digit CPF, which go to different records.
    // The CNPJ is the same as that of the delivery place, and the TXT test counts GA02 once to
    // show that the two groups are not confused.
    nfe.autXML.New()->CNPJCPF = u"11222333000181"_s;
    nfe.autXML.New()->CNPJCPF = u"11122233396"_s;

    // Item 1: imported medicine with batch, export, IPI, II, ST of PIS and COFINS and the
    // destination state's share.
    TDetCollectionItem &i1 = nfe.Det[0];
    i1.infAdProd = u"Lote conferido"_s;
    i1.Prod.CEST = u"0300700"_s;
    i1.Prod.indEscala = ieRelevante;
    i1.Prod.xPed = u"PED-1"_s;
    i1.Prod.nItemPed = u"1"_s;
    // Only this item has freight, insurance, discount and other costs, so the totals below repeat
    // these four figures unchanged.
    i1.Prod.vFrete = c("0.1");
    i1.Prod.vSeg = c("0.2");
    i1.Prod.vDesc = c("0.3");
    i1.Prod.vOutro = c("0.4");
    i1.Prod.NVE.New()->NVE = u"AA0001"_s;
    i1.Prod.NVE.New()->NVE = u"AB0002"_s;
    TDICollectionItem &di = *i1.Prod.DI.New();
    di.nDi = u"1234567890"_s;
    di.dDi = dia(2018, 7, 1);
    di.xLocDesemb = u"Santos"_s;
    di.UFDesemb = u"SP"_s;
    di.dDesemb = dia(2018, 7, 3);
    di.tpViaTransp = tvMaritima;
    di.vAFRMM = c("12.34");
    di.tpIntermedio = tiContaOrdem;
    di.CNPJ = u"11222333000181"_s;
    di.UFTerceiro = u"RJ"_s;
    di.cExportador = u"EXP01"_s;
    // The counter serves as addition number, sequence and maker suffix, giving FAB1 and FAB2, so
    // swapped or repeated entries are visible.
    for (int a = 1; a <= 2; ++a) {
        TAdiCollectionItem &adi = *di.adi.New();
        adi.nAdicao = a;
        adi.nSeqAdi = a;
        adi.cFabricante = u"FAB"_s + QString::number(a);
        adi.vDescDI = c("1.5");
        adi.nDraw = u"20180000001"_s;
    }
    // The two export entries share no field: the first has the registration, key and quantity, the
    // second only the drawback number. Each half therefore has to work while the other is empty.
    TdetExportCollectionItem &ex1 = *i1.Prod.detExport.New();
    ex1.nRE = u"123456789012"_s;
    ex1.chNFe = u"35180834128745000152550010000474491454651420"_s;
    ex1.qExport = Currency(2);
    TdetExportCollectionItem &ex2 = *i1.Prod.detExport.New();
    ex2.nDraw = u"20180000002"_s;
    TRastroCollectionItem &r = *i1.Prod.rastro.New();
    r.nLote = u"L001"_s;
    r.qLote = Currency(2);
    r.dFab = dia(2018, 1, 10);
    r.dVal = dia(2020, 1, 10);
    r.cAgreg = u"AG1"_s;
    TmedCollectionItem &med = *i1.Prod.med.New();
    med.cProdANVISA = u"1234567890123"_s;
    med.vPMC = c("9.99");
    i1.Imposto.vTotTrib = c("0.9");
    TIPI &ipi = i1.Imposto.IPI;
    ipi.cEnq = u"999"_s;
    ipi.CST = ipi50;
    ipi.vBC = Currency(3);
    // 10% of 3.00 gives the 0.30 that also stands in the IPI total.
    ipi.pIPI = Currency(10);
    ipi.vIPI = c("0.3");
    i1.Imposto.II.vBc = Currency(3);
    i1.Imposto.II.vDespAdu = c("0.5");
    i1.Imposto.II.vII = c("0.6");
    i1.Imposto.II.vIOF = c("0.07");
    // Replaces the untaxed CST 07 set by novoItem. 1.65% of 3.00 is 0.0495, rounded to 0.05;
    // COFINS at 3% gives 0.09.
    i1.Imposto.PIS.CST = pis01;
    i1.Imposto.PIS.vBC = Currency(3);
    i1.Imposto.PIS.pPIS = c("1.65");
    i1.Imposto.PIS.vPIS = c("0.05");
    i1.Imposto.COFINS.CST = cof01;
    i1.Imposto.COFINS.vBC = Currency(3);
    i1.Imposto.COFINS.pCOFINS = Currency(3);
    i1.Imposto.COFINS.vCOFINS = c("0.09");
    // PIS ST is given by quantity, 2 units at 0.50 making 1.00, and COFINS ST by percentage, 3% of
    // 3.00 making 0.09. Between them both ways of calculating are covered, and so are both values
    // of the "part of the total" indicator.
    i1.Imposto.PISST.qBCProd = Currency(2);
    i1.Imposto.PISST.vAliqProd = c("0.5");
    i1.Imposto.PISST.vPIS = Currency(1);
    i1.Imposto.PISST.indSomaPISST = ispPISSTCompoe;
    i1.Imposto.COFINSST.vBC = Currency(3);
    i1.Imposto.COFINSST.pCOFINS = Currency(3);
    i1.Imposto.COFINSST.vCOFINS = c("0.09");
    i1.Imposto.COFINSST.indSomaCOFINSST = iscCOFINSSTNaoCompoe;
    TICMSUFDest &uf = i1.Imposto.ICMSUFDest;
    // The rate difference is 20 - 12 = 8%, and 8% of 3.00 is 0.24. All of it goes to the
    // destination state because the share is 100%. The poverty fund adds 2% of 3.00, 0.06.
    uf.vBCUFDest = Currency(3);
    uf.vBCFCPUFDest = Currency(3);
    uf.pFCPUFDest = Currency(2);
    uf.pICMSUFDest = Currency(20);
    uf.pICMSInter = Currency(12);
    uf.pICMSInterPart = Currency(100);
    uf.vFCPUFDest = c("0.06");
    uf.vICMSUFDest = c("0.24");

    // Item 2: a vehicle, ICMS of the simplified regime with PIS 49 values.
    TDetCollectionItem &i2 = novoItem(nfe, "002", "Automovel", "6102");
    TveicProd &v = i2.Prod.veicProd;
    v.tpOP = toVendaDireta;
    v.chassi = u"9BWZZZ377VT004251"_s;
    v.cCor = u"01"_s;
    v.xCor = u"BRANCO"_s;
    v.pot = u"100"_s;
    v.Cilin = u"1600"_s;
    v.pesoL = u"1000"_s;
    v.pesoB = u"1100"_s;
    v.nSerie = u"123"_s;
    v.tpComb = u"16"_s;
    v.nMotor = u"MOTOR123"_s;
    v.CMT = u"1500"_s;
    v.dist = u"2400"_s;
    v.anoMod = 2018;
    v.anoFab = 2018;
    v.tpPint = u"S"_s;
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = u"N"_s;
    v.condVeic = cvAcabado;
    v.cMod = u"123456"_s;
    v.cCorDENATRAN = u"16"_s;
    v.lota = 5;
    v.tpRest = 0;
    TICMS &sn = i2.Imposto.ICMS;
    // This item sets CSOSN where the others that carry ICMS set CST. Its tax is 7% of 3.00, 0.21,
    // and its credit 1.25% of 3.00, 0.0375 rounded to 0.04.
    sn.CSOSN = csosn900;
    sn.orig = oeEstrangeiraImportacaoDireta;
    sn.modBC = dbiValorOperacao;
    sn.vBC = Currency(3);
    sn.pICMS = Currency(7);
    sn.vICMS = c("0.21");
    sn.pCredSN = c("1.25");
    sn.vCredICMSSN = c("0.04");
    // 0.65% of 3.00 is 0.0195, rounded to 0.02. With item 1 this makes the totals: PIS 0.05 + 0.02
    // = 0.07 and COFINS 0.09 + 0.09 = 0.18.
    i2.Imposto.PIS.CST = pis49;
    i2.Imposto.PIS.vBC = Currency(3);
    i2.Imposto.PIS.pPIS = c("0.65");
    i2.Imposto.PIS.vPIS = c("0.02");
    i2.Imposto.COFINS.CST = cof99;
    i2.Imposto.COFINS.vBC = Currency(3);
    i2.Imposto.COFINS.pCOFINS = Currency(3);
    i2.Imposto.COFINS.vCOFINS = c("0.09");
    i2.pDevol = Currency(50);
    i2.vIPIDevol = c("0.15");
    // An item has a single obsCont and obsFisco, filled directly; the document-level ones under
    // InfAdic are collections and need New.
    i2.obsCont.xCampo = u"Campo"_s;
    i2.obsCont.xTexto = u"Texto do contribuinte"_s;

    // Item 3: fuel with its CIDE, pump, ICMS groups and origins; ICMS 60.
    TDetCollectionItem &i3 = novoItem(nfe, "003", "Gasolina", "5656");
    TComb &comb = i3.Prod.comb;
    comb.cProdANP = 320102001;
    comb.descANP = u"GASOLINA C COMUM"_s;
    comb.pGLP = Currency(0);
    comb.CODIF = u"123"_s;
    comb.qTemp = Currency(2);
    comb.UFcons = u"SP"_s;
    // 2 units at 0.10 give 0.20.
    comb.CIDE.qBCProd = Currency(2);
    comb.CIDE.vAliqProd = c("0.1");
    comb.CIDE.vCIDE = c("0.2");
    comb.encerrante.nBico = 1;
    comb.encerrante.nBomba = 2;
    comb.encerrante.nTanque = 3;
    // The pump readings differ by 102 - 100 = 2, the quantity sold in this item.
    comb.encerrante.vEncIni = Currency(100);
    comb.encerrante.vEncFin = Currency(102);
    comb.pBio = Currency(10);
    TorigCombCollectionItem &orig = *comb.origComb.New();
    orig.indImport = iiImportado;
    orig.cUFOrig = 35;
    orig.pOrig = Currency(100);
    // With CST 60 the tax was withheld earlier, so only the withheld figures are filled: 18% of
    // 3.00 is 0.54.
    i3.Imposto.ICMS.CST = cst60;
    i3.Imposto.ICMS.vBCSTRet = Currency(3);
    i3.Imposto.ICMS.pST = Currency(18);
    i3.Imposto.ICMS.vICMSSubstituto = c("0.3");
    i3.Imposto.ICMS.vICMSSTRet = c("0.54");
    i3.obsFisco.xCampo = u"Fisco"_s;
    i3.obsFisco.xTexto = u"Texto do fisco"_s;

    // Item 4: weapons, ICMS 51 with deferral.
    TDetCollectionItem &i4 = novoItem(nfe, "004", "Arma", "5102");
    // Two weapons differ in kind and in both numbers, SERIE1 with CANO1 and SERIE2 with CANO2, so
    // a repeated first entry would show.
    for (int a = 1; a <= 2; ++a) {
        TarmaCollectionItem &arma = *i4.Prod.arma.New();
        arma.tpArma = a == 1 ? taUsoPermitido : taUsoRestrito;
        arma.nSerie = u"SERIE"_s + QString::number(a);
        arma.nCano = u"CANO"_s + QString::number(a);
        arma.descr = u"Pistola"_s;
    }
    TICMS &i51 = i4.Imposto.ICMS;
    // The base is cut by 10%, 3.00 to 2.70, and 18% of that is 0.486, rounded to 0.49. Deferral is
    // 100%, so the deferred value equals the whole tax and vICMS is left unset.
    i51.CST = cst51;
    i51.modBC = dbiValorOperacao;
    i51.pRedBC = Currency(10);
    i51.vBC = c("2.7");
    i51.pICMS = Currency(18);
    i51.vICMSOp = c("0.49");
    i51.pDif = Currency(100);
    i51.vICMSDif = c("0.49");

    // Item 5: a service under ISSQN.
    TDetCollectionItem &i5 = novoItem(nfe, "005", "Instalacao", "5933");
    // Overrides the goods code that novoItem gives to each item, since this one is a service.
    i5.Prod.NCM = u"00"_s;
    TISSQN &iss = i5.Imposto.ISSQN;
    // 5% of 3.00 is 0.15; ISSQNtot below repeats the base and the tax.
    iss.vBC = Currency(3);
    iss.vAliq = Currency(5);
    iss.vISSQN = c("0.15");
    iss.cMunFG = 3550308;
    iss.cListServ = u"14.01"_s;
    iss.indISS = iiExigivel;
    iss.cMun = 3550308;
    iss.cPais = 1058;
    iss.indIncentivo = iiNao;

    TICMSTot &t = nfe.Total.ICMSTot;
    // Five items of 3.00 each. An item added or removed above changes this figure, and with it the
    // invoice, the instalments and the payments below.
    t.vProd = Currency(15);
    t.vNF = Currency(15);
    t.vFrete = c("0.1");
    t.vSeg = c("0.2");
    t.vDesc = c("0.3");
    t.vOutro = c("0.4");
    t.vIPI = c("0.3");
    t.vII = c("0.6");
    t.vPIS = c("0.07");
    t.vCOFINS = c("0.18");
    t.vFCPUFDest = c("0.06");
    t.vICMSUFDest = c("0.24");
    t.vIPIDevol = c("0.15");
    t.vTotTrib = c("0.9");
    TISSQNtot &q = nfe.Total.ISSQNtot;
    q.vServ = Currency(3);
    q.vBC = Currency(3);
    q.vISS = c("0.15");
    q.dCompet = dia(2018, 8, 8);
    q.cRegTrib = RTISSMEEPP;
    TretTrib &rt = nfe.Total.retTrib;
    rt.vRetPIS = c("0.01");
    rt.vRetCOFINS = c("0.02");
    rt.vRetCSLL = c("0.03");
    rt.vBCIRRF = Currency(3);
    rt.vIRRF = c("0.04");
    rt.vBCRetPrev = Currency(3);
    rt.vRetPrev = c("0.05");

    TTransp &tr = nfe.Transp;
    tr.modFrete = mfContaEmitente;
    tr.Transporta.CNPJCPF = u"11222333000181"_s;
    tr.Transporta.xNome = u"Transportadora"_s;
    tr.Transporta.IE = u"ISENTO"_s;
    tr.Transporta.xEnder = u"Rua C, 1"_s;
    tr.Transporta.xMun = u"Campinas"_s;
    tr.Transporta.UF = u"SP"_s;
    // 12% of 10.00 is 1.20.
    tr.retTransp.vServ = Currency(10);
    tr.retTransp.vBCRet = Currency(10);
    tr.retTransp.pICMSRet = Currency(12);
    tr.retTransp.vICMSRet = c("1.2");
    tr.retTransp.CFOP = u"5352"_s;
    tr.retTransp.cMunFG = 3509502;
    tr.veicTransp.placa = u"ABC1234"_s;
    tr.veicTransp.UF = u"SP"_s;
    tr.veicTransp.RNTC = u"12345678"_s;
    TreboqueCollectionItem &reb = *tr.Reboque.New();
    reb.placa = u"DEF5678"_s;
    reb.UF = u"SP"_s;
    reb.RNTC = u"87654321"_s;
    // Each volume gets its own seal, LACRE1 and LACRE2, so a seal can be traced back to its
    // volume.
    for (int n = 1; n <= 2; ++n) {
        TVolCollectionItem &vol = *tr.Vol.New();
        vol.qVol = n;
        vol.esp = u"CAIXA"_s;
        vol.marca = u"MARCA"_s;
        vol.nVol = QString::number(n);
        vol.pesoL = c("1.5");
        vol.pesoB = c("1.75");
        vol.Lacres.New()->nLacre = u"LACRE"_s + QString::number(n);
    }

    nfe.Cobr.Fat.nFat = u"FAT1"_s;
    // 15.00 less no discount leaves 15.00, which the two instalments of 7.50 add up to.
    nfe.Cobr.Fat.vOrig = Currency(15);
    nfe.Cobr.Fat.vDesc = Currency(0);
    nfe.Cobr.Fat.vLiq = Currency(15);
    for (int n = 1; n <= 2; ++n) {
        TDupCollectionItem &dup = *nfe.Cobr.Dup.New();
        dup.nDup = u"00"_s + QString::number(n);
        // The months come out as 9 and 10, so the instalments fall due on 8 September and 8
        // October 2018. More than four instalments would pass month 12 and give an invalid date.
        dup.dVenc = dia(2018, 8 + n, 8);
        dup.vDup = c("7.5");
    }
    // The base's cash payment is raised from 3.00 to 10.00. With the card's 10.00 that is 20.00
    // paid, and the change of 5.00 brings it back to the total of 15.00.
    nfe.pag[0].vPag = Currency(10);
    nfe.pag[0].indPag = ipVista;
    TpagCollectionItem &cartao = *nfe.pag.New();
    cartao.indPag = ipPrazo;
    cartao.tPag = fpCartaoCredito;
    cartao.vPag = Currency(10);
    cartao.tpIntegra = tiPagIntegrado;
    cartao.CNPJ = u"11222333000181"_s;
    cartao.tBand = bcMasterCard;
    cartao.cAut = u"AUT123"_s;
    nfe.pag.vTroco = Currency(5);
    nfe.infIntermed.CNPJ = u"11222333000181"_s;
    nfe.infIntermed.idCadIntTran = u"loja-virtual"_s;
    TInfAdic &a = nfe.InfAdic;
    a.infAdFisco = u"Informacoes ao fisco"_s;
    a.infCpl = u"Informacoes complementares"_s;
    TobsContCollectionItem &oc = *a.obsCont.New();
    oc.xCampo = u"Pedido"_s;
    oc.xTexto = u"123"_s;
    TobsFiscoCollectionItem &of = *a.obsFisco.New();
    of.xCampo = u"Regime"_s;
    of.xTexto = u"Especial"_s;
    TprocRefCollectionItem &pr = *a.procRef.New();
    pr.nProc = u"PROC1"_s;
    pr.indProc = ipJusticaFederal;
    pr.tpAto = taTermoAcordo;
    nfe.exporta.UFSaidaPais = u"SP"_s;
    nfe.exporta.xLocExporta = u"Porto de Santos"_s;
    nfe.exporta.xLocDespacho = u"Santos"_s;
    nfe.compra.xPed = u"PEDIDO-9"_s;
    nfe.compra.xCont = u"CONTRATO-1"_s;
    TCana &cana = nfe.cana;
    cana.safra = u"2018/2019"_s;
    cana.ref = u"08/2018"_s;
    // The figures of the group agree: 1000.5 + 2000.25 = 3000.75 for the quantities, 100 - 10 = 90
    // for the values. The two daily supplies of 500.25 make up the month's 1000.5, and the one
    // deduction the 10.00.
    cana.qTotMes = 1000.5;
    cana.qTotAnt = 2000.25;
    cana.qTotGer = 3000.75;
    cana.vFor = Currency(100);
    cana.vTotDed = Currency(10);
    cana.vLiqFor = Currency(90);
    for (int n = 1; n <= 2; ++n) {
        TForDiaCollectionItem &fd = *cana.fordia.New();
        fd.dia = n;
        fd.qtde = c("500.25");
    }
    TDeducCollectionItem &ded = *cana.deduc.New();
    ded.xDed = u"Frete"_s;
    ded.vDed = Currency(10);
    nfe.infRespTec.CNPJ = u"11222333000181"_s;
    nfe.infRespTec.xContato = u"Responsavel"_s;
    nfe.infRespTec.email = u"resp@exemplo.com.br"_s;
    nfe.infRespTec.fone = u"1133334444"_s;
    nfe.agropecuario.guiaTransito.UFGuia = u"SP"_s;
    nfe.agropecuario.guiaTransito.tpGuia = tpgGTA;
    nfe.agropecuario.guiaTransito.serieGuia = u"A"_s;
    nfe.agropecuario.guiaTransito.nGuia = u"123"_s;
}

// Keeps the names of the open elements in caminho and writes an element's line when it closes, so
// a parent comes after its children, while attributes are written at the opening. For example, <a
// x="1"><b>t</b></a> gives "a/@x=1", "a/b=t" and "a=". A parse error ends the loop, and the list
// then holds what was read up to that point.
QStringList elementosXml(const QString &xml)
{
    QStringList saida;
    QStringList caminho;
    QString texto;
    QXmlStreamReader r(xml);
    int assinatura = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // assinatura is the depth inside the signature: 1 at Signature itself, one more for
            // each nested element, and back to 0 when Signature closes. Names are compared without
            // a prefix. Skipped elements never enter caminho, so the path is intact afterwards.
            if (r.name() == u"Signature"_s || assinatura > 0) {
                ++assinatura;
                continue;
            }
            caminho.append(r.name().toString());
            texto.clear();
            // Namespace declarations are not among the reader's attributes, so xmlns makes no
            // line.
            for (const QXmlStreamAttribute &at : r.attributes())
                saida.append(caminho.join(u'/') + u"/@"_s + at.name().toString() + u'=' + at.value().toString());
        } else if (r.isCharacters() && assinatura == 0) {
            // Appended, not assigned, because the reader may deliver one text in several pieces.
            texto += r.text();
        } else if (r.isEndElement()) {
            // Must mirror the opening branch: a closing tag inside the signature only lowers the
            // depth, since removing a name here would take one that belongs to an outer element.
            if (assinatura > 0) {
                --assinatura;
                continue;
            }
            saida.append(caminho.join(u'/') + u'=' + texto.trimmed());
            // Cleared so that a child's text does not turn up in the line of its parent.
            texto.clear();
            caminho.removeLast();
        }
    }
    return saida;
}

// Compares position by position and returns an empty text for equal lists. One missing or extra
// element shifts those after it, so the first pair shown is the one to look at. At most eight
// pairs are listed.
QString diferencasXml(const QStringList &esperado, const QStringList &obtido)
{
    QString saida;
    int mostradas = 0;
    const qsizetype n = std::max(esperado.size(), obtido.size());
    for (qsizetype i = 0; i < n && mostradas < 8; ++i) {
        // value() gives an empty string past the end, so the surplus lines of the longer list are
        // shown against nothing.
        const QString a = esperado.value(i), b = obtido.value(i);
        if (a != b) {
            saida += u"\n  esperado: "_s + a + u"\n  obtido:   "_s + b;
            ++mostradas;
        }
    }
    return saida;
}

} // namespace testenfe
