// The item rejection rules and the totals checked against the sums of the items.
#include "documents/nfe/RegrasNegocioNFe.h"

#include "documents/model/UtilNFe.h"
#include "documents/nfe/RegrasNegocioUtil.h"

using namespace dfe;

namespace nfe {

using namespace Qt::StringLiterals;
using namespace docfiscal;
using namespace regrasnegocio;

namespace {

// Matched against comb.cProdANP. With this code the taxable unit must be KG and the three gas
// percentages must add up to 100 (rules 854 and 855); with a different code a positive percentage
// is itself the error (rule 461).
constexpr int kGLP = 210203001;

// True when the field holds a code worth testing. A blank field and the literal "SEM GTIN" both
// answer false, so the validity and prefix rules pass over them.
bool comGTIN(const QString &gtin)
{
    return !gtin.trimmed().isEmpty() && gtin != u"SEM GTIN"_s;
}

// Blank and "SEM GTIN" count alike here, so the rules that compare the two GTIN fields fire
// whether the missing one was left out or declared absent. Rule 889 is the one that tells the two
// cases apart.
bool semGTIN(const QString &gtin)
{
    return gtin.trimmed().isEmpty() || gtin.trimmed() == u"SEM GTIN"_s;
}

// Strictly above zero: a group whose amounts are all zero counts as not filled in, and so does an
// empty list.
bool algumPositivo(std::initializer_list<Currency> valores)
{
    for (const Currency &v : valores)
        if (v > Currency())
            return true;
    return false;
}

} // namespace

// Runs the item rules in item order and gathers, in the same pass, what regrasTotais reads
// afterwards: m_somas and the flags m_faturamentoDireto, m_importacao and m_ufConsumo. It adds to
// them without clearing, so Executar has to reset them first and call regrasTotais later.
void RegrasNegocioNFe::regrasItens()
{
    for (int i = 0; i < m_nfe.Det.Count(); ++i) {
        const TDetCollectionItem &item = m_nfe.Det[i];
        const TProd &prod = item.Prod;
        // An item is a service by either sign: NCM "00" or a filled service list code. The answer
        // exempts it from the full NCM rule and decides in somarItem which PIS and COFINS totals
        // it feeds.
        const bool servico =
            prod.NCM.trimmed() == u"00"_s || !item.Imposto.ISSQN.cListServ.trimmed().isEmpty();
        // Both flags stick once set: a single item with direct billing, or with a CFOP such as
        // 3102, changes how rule 610 treats the total of the whole note.
        m_faturamentoDireto = m_faturamentoDireto || prod.veicProd.tpOP == toFaturamentoDireto;
        m_importacao = m_importacao || prod.CFOP.startsWith(u'3');

        // A blank NCM on goods fires too, as does a short one such as "6109". "00" is short as
        // well but has already made the item a service.
        regraItem(!servico && prod.NCM.trimmed().size() < 8,
                  u"777-Rejeição: Obrigatória a informação do NCM completo [nItem: "_s, item);
        if (nfce())
            regrasItemNFCe(item);
        regrasItemValores(item);
        if (versao4())
            regrasItemVersao4(item);
        // Summed whether or not the rules above fired: leaving a rejected item out would make the
        // totals disagree and add misleading lines to the report.
        somarItem(item, servico);
    }
}

// The tests are independent, so one mistake can give several lines: CST 51 fires both 766 and 740,
// and CFOP 3102 fires both 725 and 743.
void RegrasNegocioNFe::regrasItemNFCe(const TDetCollectionItem &item)
{
    const TProd &prod = item.Prod;
    const TImposto &imp = item.Imposto;
    const TpcnCSOSNIcms csosn = imp.ICMS.CSOSN;
    const TpcnCSTIcms cst = imp.ICMS.CST;
    regraItem(csosn == csosn101 || csosn == csosn201 || csosn == csosn202 || csosn == csosn203,
              u"383-Rejeição: NFC-e Item com CSOSN indevido [nItem: "_s, item);
    regraItem(cst == cst10 || cst == cst30 || cst == cst50 || cst == cst51 || cst == cst70,
              u"766-Rejeição: NFC-e Item com CST indevido [nItem: "_s, item);
    // Exact membership: a fragment such as "510" or "01" is no CFOP of this list.
    static const QStringList cfopsNFCe{u"5101"_s, u"5102"_s, u"5103"_s, u"5104"_s, u"5115"_s, u"5405"_s,
                                       u"5656"_s, u"5667"_s, u"5933"_s, u"5949"_s};
    // The CFOP is reduced to its digits before the lookup, so "5.102" is found as 5102.
    regraItem(!cfopsNFCe.contains(SomenteNumeros(prod.CFOP)), u"725-Rejeição: NFC-e com CFOP inválido [nItem: "_s,
              item);
    regraItem(prod.IndTot == itNaoSomaTotalNFe,
              u"774-Rejeição: NFC-e com indicador de item não participante do total [nItem: "_s, item);
    regraItem(!prod.veicProd.chassi.isEmpty(), u"736-Rejeição: NFC-e com grupo de Veículos novos [nItem: "_s, item);
    regraItem(prod.med.Count() > 0, u"737-Rejeição: NFC-e com grupo de Medicamentos [nItem: "_s, item);
    regraItem(prod.arma.Count() > 0, u"738-Rejeição: NFC-e com grupo de Armamentos [nItem: "_s, item);
    regraItem(!prod.nRECOPI.isEmpty(), u"348-Rejeição: NFC-e com grupo RECOPI [nItem: "_s, item);
    regraItem(cst == cst51, u"740-Rejeição: NFC-e com CST 51-Diferimento [nItem: "_s, item);
    regraItem(cst == cstPart10 || cst == cstPart90, u"741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: "_s,
              item);
    const TIPI &ipi = imp.IPI;
    // Tested against zero rather than for a positive value: a negative amount, or the framing code
    // cEnq alone, is enough to count as an IPI group.
    regraItem(!ipi.cEnq.isEmpty() || !ipi.vBC.isZero() || !ipi.qUnid.isZero() || !ipi.vUnid.isZero() ||
                  !ipi.pIPI.isZero() || !ipi.vIPI.isZero(),
              u"742-Rejeição: NFC-e com grupo do IPI [nItem: "_s, item);
    // A CFOP starting with 3 counts as import data even when the four import tax amounts are zero.
    regraItem(algumPositivo({imp.II.vBc, imp.II.vDespAdu, imp.II.vII, imp.II.vIOF}) || prod.CFOP.startsWith(u'3'),
              u"743-Rejeição: NFC-e com grupo do II [nItem: "_s, item);
    const TPISST &pisst = imp.PISST;
    // Looks at both ways of charging, by percentage over a base and by amount per quantity, so
    // either one reveals the group. The COFINS-ST test below is built the same way.
    regraItem(algumPositivo({pisst.vBc, pisst.pPis, pisst.qBCProd, pisst.vAliqProd, pisst.vPIS}),
              u"746-Rejeição: NFC-e com grupo do PIS-ST [nItem: "_s, item);
    const TCOFINSST &cofst = imp.COFINSST;
    regraItem(algumPositivo({cofst.vBC, cofst.pCOFINS, cofst.qBCProd, cofst.vAliqProd, cofst.vCOFINS}),
              u"749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: "_s, item);
}

// The products are recomputed in double, so they are compared through difere with a tolerance of
// 0.01 instead of by equality. The product and ICMS checks apply to notes of normal purpose; the
// SUFRAMA and ISSQN checks apply whatever the purpose.
void RegrasNegocioNFe::regrasItemValores(const TDetCollectionItem &item)
{
    const TProd &prod = item.Prod;
    const TICMS &icms = item.Imposto.ICMS;
    const TISSQN &iss = item.Imposto.ISSQN;
    const bool normal = m_nfe.Ide.finNFe == fnNormal;
    const double vProd = prod.vProd.toDouble();
    // For example, 3 units at 3.3333 give 9.9999, which agrees with a vProd of 10.00; a vProd of
    // 10.05 would fire.
    regraItem(normal && difere(vProd, prod.vUnCom * prod.qCom.toDouble(), 0.01),
              u"629-Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade "
              "Comercial [nItem: "_s,
              item);
    // The same amount must also hold in the taxable unit: one box at 24.00, taxed as 12 pieces at
    // 2.00, satisfies both rules with vProd 24.00.
    regraItem(normal && difere(vProd, prod.vUnTrib * prod.qTrib.toDouble(), 0.01),
              u"630-Rejeição: Valor do Produto difere do produto Valor Unitário de Tributação e Quantidade "
              "Tributável [nItem: "_s,
              item);
    // The plain base times rate check is limited to these four CST codes; an item with a different
    // code skips rule 528.
    const bool cstComICMS = icms.CST == cst00 || icms.CST == cst10 || icms.CST == cst20 || icms.CST == cst70;
    // A base of 200.00 at 18 percent must carry 36.00; a vICMS of 35.50 fires.
    regraItem(cstComICMS && normal &&
                  difere(icms.vICMS.toDouble(), icms.pICMS.toDouble() / 100 * icms.vBC.toDouble(), 0.01),
              u"528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: "_s, item);
    regraItem(icms.motDesICMS == mdiSuframa && m_nfe.Dest.ISUF.isEmpty(),
              u"625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: "_s, item);
    // A positive amount, a municipality or a service code is each enough to show ISSQN taxation,
    // which needs the issuer's municipal registration.
    regraItem(m_nfe.Emit.IM.isEmpty() &&
                  (algumPositivo({iss.vBC, iss.vAliq, iss.vISSQN}) || iss.cMunFG > 0 || !iss.cListServ.isEmpty()),
              u"530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: "_s, item);
    // Zero means no municipality was given, so the check digit is tested only on a filled code.
    regraItem(iss.cMunFG > 0 && !CodigoMunicipioValido(iss.cMunFG),
              u"287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: "_s, item);
}

// The sale and taxable GTIN must be given together or both be absent. "SEM GTIN" in both fields
// raises nothing here, while a blank cEAN beside a real cEANTrib raises 886 and 889.
void RegrasNegocioNFe::regrasGTIN(const TDetCollectionItem &item)
{
    const TProd &prod = item.Prod;
    const bool ean = comGTIN(prod.cEAN), eanTrib = comGTIN(prod.cEANTrib);
    regraItem(ean && !GTINValido(prod.cEAN), u"611-Rejeição: GTIN (cEAN) inválido [nItem: "_s, item);
    regraItem(ean && !PrefixoGTINValido(prod.cEAN), u"882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: "_s,
              item);
    regraItem(ean && semGTIN(prod.cEANTrib),
              u"885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: "_s, item);
    regraItem(eanTrib && !GTINValido(prod.cEANTrib),
              u"612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: "_s, item);
    regraItem(eanTrib && !PrefixoGTINValido(prod.cEANTrib),
              u"884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: "_s, item);
    regraItem(eanTrib && semGTIN(prod.cEAN),
              u"886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: "_s, item);
    // Blank is refused because absence has to be declared: a product without a code carries "SEM
    // GTIN", which passes this test.
    regraItem(prod.cEAN.trimmed().isEmpty(), u"889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: "_s,
              item);
}

void RegrasNegocioNFe::regrasItemVersao4(const TDetCollectionItem &item)
{
    const TProd &prod = item.Prod;
    const TIde &ide = m_nfe.Ide;
    regrasGTIN(item);
    regraItem(prod.indEscala == ieNaoRelevante && prod.CNPJFab.isEmpty(),
              u"879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante "
              "[nItem: "_s,
              item);
    // Applies whenever the manufacturer's CNPJ is filled, not just for the production scale that
    // makes it mandatory in the rule above.
    regraItem(!prod.CNPJFab.isEmpty() && !CNPJValido(prod.CNPJFab),
              u"489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: "_s, item);
    const TComb &comb = prod.comb;
    // The unit is compared in upper case, so "kg" is accepted and "UN" fires.
    regraItem(comb.cProdANP == kGLP && prod.uTrib.toUpper() != u"KG"_s,
              u"854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: "_s, item);
    // Fuel consumed in a state other than the issuer's explains an interstate sale to a recipient
    // in the issuer's own state. One such item silences rule 772 for the whole note.
    if (!m_ufConsumo && !comb.UFcons.isEmpty() && comb.UFcons != m_nfe.Emit.EnderEmit.UF)
        m_ufConsumo = true;

    for (int r = 0; r < prod.rastro.Count(); ++r) {
        const TRastroCollectionItem &rastro = prod.rastro[r];
        regraItem(relogio(rastro.dFab) > relogio(ide.dEmi),
                  u"877-Rejeição: Data de fabricação maior que a data de processamento [nItem: "_s, item);
        // Equal dates pass; the expiry has to come before the manufacture to fire.
        regraItem(relogio(rastro.dVal) < relogio(rastro.dFab),
                  u"870-Rejeição: Data de validade incompatível com data de fabricação [nItem: "_s, item);
    }
    static const QStringList cfopsSemRastro{u"5922"_s, u"6922"_s, u"5118"_s, u"6118"_s,
                                            u"5119"_s, u"6119"_s, u"5120"_s, u"6120"_s};
    // Each medicine with an ANVISA code adds its own line when the item has no batch at all.
    // Internet and telephone sales, the CFOPs listed above, incoming notes and purposes other than
    // normal are exempt.
    for (int m = 0; m < prod.med.Count(); ++m)
        regraItem(!prod.med[m].cProdANVISA.isEmpty() && prod.rastro.Count() == 0 && ide.finNFe == fnNormal &&
                      ide.indPres != pcInternet && ide.indPres != pcTeleatendimento &&
                      !cfopsSemRastro.contains(prod.CFOP) && ide.tpNF == tnSaida,
                  u"873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: "_s,
                  item);
    regraItem(comb.cProdANP != kGLP && algumPositivo({comb.pGLP, comb.pGNn, comb.pGNi}),
              u"461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de "
              "GLP [nItem: "_s,
              item);
    // Compared exactly: 60 + 30 + 10 passes, while 60 + 30 + 9.99 fires. Leaving all three
    // percentages at zero fires as well.
    regraItem(comb.cProdANP == kGLP && comb.pGLP + comb.pGNn + comb.pGNi != Currency::fromUnits(100),
              u"855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100 "
              "[nItem: "_s,
              item);
}

// Adds one item to m_somas under the same conditions regrasTotais assumes. A new total needs its
// sum added here, on the right side of the early return below.
void RegrasNegocioNFe::somarItem(const TDetCollectionItem &item, bool servico)
{
    const TProd &prod = item.Prod;
    const TImposto &imp = item.Imposto;
    Somas &s = m_somas;
    s.vTotTrib += imp.vTotTrib;
    s.vFrete += prod.vFrete;
    s.vSeg += prod.vSeg;
    s.vOutro += prod.vOutro;
    s.vDesc += prod.vDesc;
    s.vII += imp.II.vII;
    s.vIPI += imp.IPI.vIPI;
    s.vIPIDevol += item.vIPIDevol;
    s.vICMSDeson += imp.ICMS.vICMSDeson;
    (servico ? s.vPISISSQN : s.vPISICMS) += imp.PIS.vPIS;
    (servico ? s.vCOFINSISSQN : s.vCOFINSICMS) += imp.COFINS.vCOFINS;
    // The sums above take in all items, even those marked as not part of the note's total; the
    // ones below leave such items out.
    if (prod.IndTot != itSomaTotalNFe)
        return;
    const TICMS &icms = imp.ICMS;
    s.vBC += icms.vBC;
    s.vICMS += icms.vICMS;
    s.vBCST += icms.vBCST;
    s.vICMSST += icms.vICMSST;
    s.vFCP += icms.vFCP;
    s.vFCPST += icms.vFCPST;
    s.vFCPSTRet += icms.vFCPSTRet;
    s.vICMSMonoReten += icms.vICMSMonoReten;
    // Substitution PIS, like the COFINS below, enters the expected note total only when the item
    // says it is part of it.
    if (imp.PISST.indSomaPISST == ispPISSTCompoe)
        s.vPISST += imp.PISST.vPIS;
    if (imp.COFINSST.indSomaCOFINSST == iscCOFINSSTCompoe)
        s.vCOFINSST += imp.COFINSST.vCOFINS;
    // The value of a service is left out because regrasTotais adds it through iss.vServ; summing
    // it here too would count it twice. Adjustment notes are the exception and keep it in vProd.
    if (!servico || m_nfe.Ide.finNFe == fnAjuste)
        s.vProd += prod.vProd;
}

// Compares the declared totals with m_somas, then rebuilds the note total from those sums. It
// depends on regrasItens having run over all the items; before that the sums are zero and the
// flags false.
void RegrasNegocioNFe::regrasTotais()
{
    const TICMSTot &tot = m_nfe.Total.ICMSTot;
    const TISSQNtot &iss = m_nfe.Total.ISSQNtot;
    const Somas &s = m_somas;
    const QString &ufEmit = m_nfe.Emit.EnderEmit.UF;
    // All the conditions must hold together. A delivery place in another state, or a recipient
    // with the issuer's own document, is accepted as a reason for the equal states.
    regra(!m_ufConsumo && m_nfe.Ide.idDest == doInterestadual && m_nfe.Dest.EnderDest.UF == ufEmit &&
              m_nfe.Dest.CNPJCPF != m_nfe.Emit.CNPJCPF && m_nfe.Entrega.UF == ufEmit,
          u"772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente"_s);
    // Here and in most rules below the Currency values are compared without tolerance, so a
    // difference of one cent fires.
    regra(tot.vBC != s.vBC, u"531-Rejeição: Total da BC ICMS difere do somatório dos itens"_s);
    regra(tot.vICMS != s.vICMS, u"532-Rejeição: Total do ICMS difere do somatório dos itens"_s);
    regra(tot.vICMSDeson != s.vICMSDeson, u"795-Rejeição: Total do ICMS desonerado difere do somatório dos itens"_s);
    regra(tot.vBCST != s.vBCST, u"533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens"_s);
    regra(tot.vST != s.vICMSST, u"534-Rejeição: Total do ICMS-ST difere do somatório dos itens"_s);
    // The tolerance is below one cent: it absorbs fractions of a cent, while 100.01 against 100.00
    // still fires.
    regra(difere(tot.vProd.toDouble(), s.vProd.toDouble(), 0.009),
          u"564-Rejeição: Total do Produto / Serviço difere do somatório dos itens"_s);
    regra(tot.vFrete != s.vFrete, u"535-Rejeição: Total do Frete difere do somatório dos itens"_s);
    regra(tot.vSeg != s.vSeg, u"536-Rejeição: Total do Seguro difere do somatório dos itens"_s);
    regra(tot.vDesc != s.vDesc, u"537-Rejeição: Total do Desconto difere do somatório dos itens"_s);
    regra(tot.vII != s.vII, u"601-Rejeição: Total do II difere do somatório dos itens"_s);
    regra(tot.vIPI != s.vIPI, u"538-Rejeição: Total do IPI difere do somatório dos itens"_s);
    // Goods and services have separate PIS and COFINS totals: with 1.65 on goods and 0.65 on a
    // service, ICMSTot must hold 1.65 and ISSQNtot 0.65.
    regra(tot.vPIS != s.vPISICMS, u"602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"_s);
    regra(tot.vCOFINS != s.vCOFINSICMS,
          u"603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS"_s);
    regra(tot.vOutro != s.vOutro, u"604-Rejeição: Total do vOutro difere do somatório dos itens"_s);
    regra(iss.vPIS != s.vPISISSQN, u"608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN"_s);
    regra(iss.vCOFINS != s.vCOFINSISSQN,
          u"609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN"_s);
    regra(tot.vFCP != s.vFCP, u"861-Rejeição: Total do FCP difere do somatório dos itens"_s);
    // The next three totals are compared for model 55 alone; an NFC-e passes them whatever it
    // holds.
    const bool nfe = m_nfe.Ide.modelo == 55;
    regra(nfe && tot.vFCPST != s.vFCPST, u"862-Rejeição: Total do FCP ST difere do somatório dos itens"_s);
    regra(nfe && tot.vFCPSTRet != s.vFCPSTRet,
          u"859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos "
          "itens"_s);
    regra(nfe && tot.vIPIDevol != s.vIPIDevol, u"863-Rejeição: Total do IPI devolvido difere do somatório dos itens"_s);

    // Direct billing leaves the substitution, the retained mono ICMS and the returned IPI out.
    Currency esperado = s.vProd + s.vFrete + s.vSeg + s.vOutro + s.vII + s.vIPI + iss.vServ + s.vPISST + s.vCOFINSST;
    // Example: products 100.00, freight 10.00, ICMS-ST 8.00, discount 5.00 and relieved ICMS 3.00
    // give 118.00 here and 110.00 after the subtraction below. With direct billing the 8.00 stays
    // out and the result is 102.00.
    if (!m_faturamentoDireto)
        esperado += s.vICMSST + s.vFCPST + s.vICMSMonoReten + s.vIPIDevol;
    esperado = (esperado - (s.vDesc + s.vICMSDeson)).round(4);
    const double vNF = tot.vNF.toDouble();
    // An issuer who did not subtract the relieved ICMS from the total is accepted as well.
    regra(!m_importacao && difere(vNF, esperado.toDouble(), 0.009) &&
              difere(vNF, (esperado + s.vICMSDeson).toDouble(), 0.009),
          u"610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."_s);
    regra(tot.vTotTrib != s.vTotTrib,
          u"685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"_s);
}

} // namespace nfe
