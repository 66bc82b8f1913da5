// The field tables of the NF-e item's taxes (IPI, II, PIS, COFINS and their ST groups, ISSQN, the
// destination state's ICMS), the returned tax and the item observations.
#include "documents/model/NFeCampos.h"
#include "documents/model/NFeCamposRegras.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

using namespace camposnfe;

namespace {

// A tax charged per unit of product rather than as a rate on a base.
template <class T>
bool porUnidade(const T &t)
{
    // The amount per unit and the quantity are added only to test the sign; the sum means nothing
    // by itself. With vAliqProd 0.50 and qBCProd 100 it is 100.50, so the tax counts as charged
    // per unit, and one of the two filled in alone is enough. With both at zero the result is
    // false and the tax falls to the rate form.
    return t.vAliqProd + t.qBCProd > 0;
}
// The exact negation of porUnidade, so rows conditioned on one or the other are never both chosen
// and never both dropped. An item with nothing filled in counts as taxed by rate. Both templates
// need a type with members vAliqProd and qBCProd.
template <class T>
bool porAliquota(const T &t)
{
    return !porUnidade(t);
}

} // namespace

// The IPI fields that do not depend on how the item is taxed; the tax situation and the amounts
// are in CamposIPITrib. Of these rows cEnq alone is required (the 1 after its lengths), and clEnq
// ends where layout 4.00 begins.
const TCamposXML<TIPI> &CamposIPI()
{
    using T = TIPI;
    // Built on the first call and shared afterwards, as are the other tables here, so the
    // reference returned stays good for the rest of the program. The conditions inside the rows
    // are functions of the item, so they still follow each item's own values.
    static const TCamposXML<T> campos = {
        {tcStr, u"O02", u"clEnq", 1, 5, 0, &T::clEnq, {}, {.ate = v400, .chaveIniAntiga = u"ClasseEnquadramento"}},
        {tcStr, u"O03", u"CNPJProd", 14, 14, 0, &T::CNPJProd, {}, {.chaveIniAntiga = u"CNPJProdutor"}},
        {tcStr, u"O04", u"cSelo", 1, 60, 0, &T::cSelo, {}, {.chaveIniAntiga = u"CodigoSeloIPI"}},
        {tcInt, u"O05", u"qSelo", 1, 12, 0, &T::qSelo, {}, {.chaveIniAntiga = u"QuantidadeSelos"}},
        {tcStr, u"O06", u"cEnq", 3, 3, 1, &T::cEnq, {}, {.chaveIniAntiga = u"CodigoEnquadramento"}},
    };
    return campos;
}

// CST and vIPI have no condition, and between them goes one of two pairs. With qUnid 10 and vUnid
// 0.50 the sum is 10.50, so qUnid and vUnid go and vBC and pIPI stay out; with both at zero it is
// the reverse. The four conditions must be changed together, or an item could get both pairs or
// neither. The test is spelled out because TIPI's members have other names than the ones
// porUnidade reads.
const TCamposXML<TIPI> &CamposIPITrib()
{
    using T = TIPI;
    static const TCamposXML<T> campos = {
        {tcStr, u"O09", u"CST", 2, 2, 1, &T::CST, CSTIpiToStr, StrToCSTIpi},
        {tcDe4, u"O11", u"qUnid", 1, 16, 1, &T::qUnid, {},
         {.se = [](const T &i) { return i.vUnid + i.qUnid > 0; }, .chaveIniAntiga = u"Quantidade"}},
        {tcDe4, u"O12", u"vUnid", 1, 15, 1, &T::vUnid, {},
         {.se = [](const T &i) { return i.vUnid + i.qUnid > 0; }, .chaveIniAntiga = u"ValorUnidade"}},
        {tcDe2, u"O10", u"vBC", 1, 15, 1, &T::vBC, {},
         {.se = [](const T &i) { return !(i.vUnid + i.qUnid > 0); }, .chaveIniAntiga = u"ValorBase"}},
        {tcDe2, u"O13", u"pIPI", 1, 5, 1, &T::pIPI, {},
         {.se = [](const T &i) { return !(i.vUnid + i.qUnid > 0); }, .formato = kAliquota, .chaveIniAntiga = u"Aliquota"}},
        {tcDe2, u"O14", u"vIPI", 1, 15, 1, &T::vIPI, {}, {.chaveIniAntiga = u"Valor"}},
    };
    return campos;
}

const TCamposXML<TIPI> &CamposIPINT()
{
    // Taken from the taxed table rather than declared again, so the CST row keeps the same id,
    // lengths and conversions in both groups.
    static const TCamposXML<TIPI> campos = SelecaoCampos(CamposIPITrib(), {{u"CST"}});
    return campos;
}

// The member vBc differs in case from the tag vBC, and the text key follows the member. Changing
// the key to match the tag would change the name under which existing texts give the value. No row
// has a condition, so all four amounts belong to the group whatever their values.
const TCamposXML<TII> &CamposII()
{
    using T = TII;
    static const TCamposXML<T> campos = {
        {tcDe2, u"P02", u"vBC", 1, 15, 1, &T::vBc, {}, {.chaveIni = u"vBc", .chaveIniAntiga = u"ValorBase"}},
        {tcDe2, u"P03", u"vDespAdu", 1, 15, 1, &T::vDespAdu, {}, {.chaveIniAntiga = u"ValorDespAduaneiras"}},
        {tcDe2, u"P04", u"vII", 1, 15, 1, &T::vII, {}, {.chaveIniAntiga = u"ValorII"}},
        {tcDe2, u"P04", u"vIOF", 1, 15, 1, &T::vIOF, {}, {.chaveIniAntiga = u"ValorIOF"}},
    };
    return campos;
}

// The full set of PIS rows, with the rate pair and the per-unit pair side by side and no condition
// to choose between them; CamposPISVariante does the choosing. vPIS stands last although its id is
// lower than those of the two rows before it, since the schema ends the group with the tax amount.
// Do not sort these rows by id.
const TCamposXML<TPIS> &CamposPIS()
{
    using T = TPIS;
    static const TCamposXML<T> campos = {
        {tcStr, u"Q06", u"CST", 2, 2, 1, &T::CST, CSTPisToStr, StrToCSTPis},
        {tcDe2, u"Q07", u"vBC", 1, 15, 1, &T::vBC, {}, {.chaveIniAntiga = u"ValorBase"}},
        {tcDe2, u"Q08", u"pPIS", 1, 5, 1, &T::pPIS, {}, {.formato = kAliquota, .chaveIniAntiga = u"Aliquota"}},
        {tcDe4, u"Q10", u"qBCProd", 1, 16, 1, &T::qBCProd, {}, {.chaveIniAntiga = u"Quantidade"}},
        {tcDe4, u"Q11", u"vAliqProd", 1, 15, 1, &T::vAliqProd, {}, {.chaveIniAntiga = u"ValorAliquota"}},
        {tcDe2, u"Q09", u"vPIS", 1, 15, 1, &T::vPIS, {}, {.chaveIniAntiga = u"Valor"}},
    };
    return campos;
}

// Gives the rows of one PIS group, cut out of CamposPIS by tag, so a change to a row there reaches
// every group that picks it. The four selections are all built on the first call, whichever group
// is asked for.
const TCamposXML<TPIS> &CamposPISVariante(TGrupoPisCofins grupo)
{
    using T = TPIS;
    static const TCamposXML<T> aliq = SelecaoCampos(CamposPIS(), {{u"CST"}, {u"vBC"}, {u"pPIS"}, {u"vPIS"}});
    static const TCamposXML<T> qtde = SelecaoCampos(CamposPIS(), {{u"CST"}, {u"qBCProd"}, {u"vAliqProd"}, {u"vPIS"}});
    static const TCamposXML<T> nt = SelecaoCampos(CamposPIS(), {{u"CST"}});
    // This is the one group that may be taxed either way, so the choice is left to the item's
    // values. With qBCProd 100 and vAliqProd 0.50 the rows are CST, qBCProd, vAliqProd and vPIS;
    // with both at zero they are CST, vBC, pPIS and vPIS.
    static const TCamposXML<T> outr = SelecaoCampos(
        CamposPIS(), {{u"CST"}, {.tag = u"vBC", .se = porAliquota<T>}, {.tag = u"pPIS", .se = porAliquota<T>},
                      {.tag = u"qBCProd", .se = porUnidade<T>}, {.tag = u"vAliqProd", .se = porUnidade<T>}, {u"vPIS"}});
    switch (grupo) {
    case gpcAliq: return aliq;
    case gpcQtde: return qtde;
    case gpcNT: return nt;
    // Any group without a case of its own ends here, so a value added to TGrupoPisCofins would get
    // these rows without notice until it has a case.
    default: return outr;
    }
}

// As with PIS, both pairs of rows stand here without conditions, and the groups are cut from them
// by CamposCOFINSVariante. The selections find rows by tag, so renaming a tag here means renaming
// it there too.
const TCamposXML<TCOFINS> &CamposCOFINS()
{
    using T = TCOFINS;
    static const TCamposXML<T> campos = {
        {tcStr, u"S06", u"CST", 2, 2, 1, &T::CST, CSTCofinsToStr, StrToCSTCofins},
        {tcDe2, u"S07", u"vBC", 1, 15, 1, &T::vBC, {}, {.chaveIniAntiga = u"ValorBase"}},
        {tcDe2, u"S08", u"pCOFINS", 1, 5, 1, &T::pCOFINS, {}, {.formato = kAliquota, .chaveIniAntiga = u"Aliquota"}},
        {tcDe4, u"S09", u"qBCProd", 1, 16, 1, &T::qBCProd, {}, {.chaveIniAntiga = u"Quantidade"}},
        {tcDe4, u"S10", u"vAliqProd", 1, 15, 1, &T::vAliqProd, {}, {.chaveIniAntiga = u"ValorAliquota"}},
        {tcDe2, u"S11", u"vCOFINS", 1, 15, 1, &T::vCOFINS, {}, {.chaveIniAntiga = u"Valor"}},
    };
    return campos;
}

// The counterpart of CamposPISVariante, with the same split into rate, quantity, CST alone and the
// mixed group. The two functions share no code, so a change in how the groups are formed has to be
// made in both.
const TCamposXML<TCOFINS> &CamposCOFINSVariante(TGrupoPisCofins grupo)
{
    using T = TCOFINS;
    static const TCamposXML<T> aliq = SelecaoCampos(CamposCOFINS(), {{u"CST"}, {u"vBC"}, {u"pCOFINS"}, {u"vCOFINS"}});
    static const TCamposXML<T> qtde =
        SelecaoCampos(CamposCOFINS(), {{u"CST"}, {u"qBCProd"}, {u"vAliqProd"}, {u"vCOFINS"}});
    static const TCamposXML<T> nt = SelecaoCampos(CamposCOFINS(), {{u"CST"}});
    static const TCamposXML<T> outr = SelecaoCampos(
        CamposCOFINS(), {{u"CST"}, {.tag = u"vBC", .se = porAliquota<T>}, {.tag = u"pCOFINS", .se = porAliquota<T>},
                         {.tag = u"qBCProd", .se = porUnidade<T>}, {.tag = u"vAliqProd", .se = porUnidade<T>},
                         {u"vCOFINS"}});
    switch (grupo) {
    case gpcAliq: return aliq;
    case gpcQtde: return qtde;
    case gpcNT: return nt;
    default: return outr;
    }
}

// This group has no CST and no variants, so the choice between quantity and rate is made by
// conditions in the table itself. vPIS goes in either case. indSomaPISST needs both layout 4.00 or
// later and a value other than ispNenhum, so an indicator left unset is omitted rather than
// written as a required field without a value.
const TCamposXML<TPISST> &CamposPISST()
{
    using T = TPISST;
    static const TCamposXML<T> campos = {
        {tcDe4, u"R04", u"qBCProd", 1, 16, 1, &T::qBCProd, {}, {.se = porUnidade<T>, .chaveIniAntiga = u"Quantidade"}},
        {tcDe4, u"R05", u"vAliqProd", 1, 15, 1, &T::vAliqProd, {},
         {.se = porUnidade<T>, .chaveIniAntiga = u"AliquotaValor"}},
        {tcDe2, u"R02", u"vBC", 1, 15, 1, &T::vBc, {},
         {.se = porAliquota<T>, .chaveIni = u"vBc", .chaveIniAntiga = u"ValorBase"}},
        {tcDe2, u"R03", u"pPIS", 1, 5, 1, &T::pPis, {},
         {.se = porAliquota<T>, .formato = kAliquota, .chaveIni = u"pPis", .chaveIniAntiga = u"AliquotaPerc"}},
        {tcDe2, u"R06", u"vPIS", 1, 15, 1, &T::vPIS, {}, {.chaveIniAntiga = u"ValorPISST"}},
        {tcStr, u"R07", u"indSomaPISST", 1, 1, 1, &T::indSomaPISST, IndSomaPISSTToStr, StrToIndSomaPISST, {},
         {.desde = v400, .se = [](const T &p) { return p.indSomaPISST != ispNenhum; }}},
    };
    return campos;
}

// Follows CamposPISST row by row, including the layout 4.00 indicator, which is left out while it
// is iscNenhum. The text keys differ, though: here vBC and pCOFINS have no separate chaveIni,
// since the members are spelled like the tags.
const TCamposXML<TCOFINSST> &CamposCOFINSST()
{
    using T = TCOFINSST;
    static const TCamposXML<T> campos = {
        {tcDe4, u"T04", u"qBCProd", 1, 16, 1, &T::qBCProd, {}, {.se = porUnidade<T>, .chaveIniAntiga = u"Quantidade"}},
        {tcDe4, u"T05", u"vAliqProd", 1, 15, 1, &T::vAliqProd, {},
         {.se = porUnidade<T>, .chaveIniAntiga = u"AliquotaValor"}},
        {tcDe2, u"T02", u"vBC", 1, 15, 1, &T::vBC, {}, {.se = porAliquota<T>, .chaveIniAntiga = u"ValorBase"}},
        {tcDe2, u"T03", u"pCOFINS", 1, 5, 1, &T::pCOFINS, {},
         {.se = porAliquota<T>, .formato = kAliquota, .chaveIniAntiga = u"AliquotaPerc"}},
        {tcDe2, u"T06", u"vCOFINS", 1, 15, 1, &T::vCOFINS, {}, {.chaveIniAntiga = u"ValorCOFINSST"}},
        {tcStr, u"T07", u"indSomaCOFINSST", 1, 1, 1, &T::indSomaCOFINSST, IndSomaCOFINSSTToStr, StrToIndSomaCOFINSST,
         {}, {.desde = v400, .se = [](const T &c) { return c.indSomaCOFINSST != iscNenhum; }}},
    };
    return campos;
}

// Both cListServ rows fill the same member and meet at v310: .ate covers the layouts before it and
// .desde those from it on, so just one applies to a given layout. The older text key is on the
// first row alone. cSitTrib and vDeducao share the id U07 but have no layout in common.
const TCamposXML<TISSQN> &CamposISSQN()
{
    using T = TISSQN;
    // Layout 3.10 gave the service list its five-character form and replaced the taxation
    // situation by the groups of deductions, retention and incentive.
    static const TCamposXML<T> campos = {
        {tcDe2, u"U02", u"vBC", 1, 15, 1, &T::vBC},
        {tcDe2, u"U03", u"vAliq", 1, 5, 1, &T::vAliq, {}, {.formato = kAliquota, .chaveIniAntiga = u"Aliquota"}},
        {tcDe2, u"U04", u"vISSQN", 1, 15, 1, &T::vISSQN, {}, {.chaveIniAntiga = u"ValorISSQN"}},
        // The text's municipality is read strictly.
        {tcInt, u"U05", u"cMunFG", 7, 7, 1, &T::cMunFG, {},
         {.valido = municipioValido, .descricaoInvalido = u"Código do Município FG",
          .chaveIniAntiga = u"MunicipioFatoGerador", .inteiroIni = TLeituraInteiroIni::Estrita}},
        {tcStr, u"U06", u"cListServ", 3, 4, 1, &T::cListServ, {}, {.ate = v310, .chaveIniAntiga = u"CodigoServico"}},
        {tcStr, u"U06", u"cListServ", 5, 5, 1, &T::cListServ, {}, {.desde = v310}},
        {tcStr, u"U07", u"cSitTrib", 1, 1, 1, &T::cSitTrib, ISSQNcSitTribToStr, StrToISSQNcSitTrib, {},
         {.desde = v200, .ate = v300}},
        {tcDe2, u"U07", u"vDeducao", 1, 15, 0, &T::vDeducao, {}, {.desde = v310, .chaveIniAntiga = u"ValorDeducao"}},
        {tcDe2, u"U08", u"vOutro", 1, 15, 0, &T::vOutro, {}, {.desde = v310, .chaveIniAntiga = u"ValorOutro"}},
        {tcDe2, u"U09", u"vDescIncond", 1, 15, 0, &T::vDescIncond, {},
         {.desde = v310, .chaveIniAntiga = u"ValorDescontoIncondicional"}},
        {tcDe2, u"U10", u"vDescCond", 1, 15, 0, &T::vDescCond, {},
         {.desde = v310, .chaveIniAntiga = u"vDescontoCondicional"}},
        {tcDe2, u"U12", u"vISSRet", 1, 15, 0, &T::vISSRet, {}, {.desde = v310, .chaveIniAntiga = u"ValorISSRetido"}},
        {tcStr, u"U13", u"indISS", 1, 1, 1, &T::indISS, IndISSToStr, StrToIndISS, {}, {.desde = v310}},
        {tcStr, u"U14", u"cServico", 1, 20, 0, &T::cServico, {}, {.desde = v310}},
        {tcInt, u"U15", u"cMun", 1, 7, 0, &T::cMun, {}, {.desde = v310}},
        {tcInt, u"U16", u"cPais", 1, 4, 0, &T::cPais, {}, {.desde = v310, .padraoIni = u"1058"}},
        {tcStr, u"U17", u"nProcesso", 1, 30, 0, &T::nProcesso, {}, {.desde = v310}},
        {tcStr, u"U18", u"indIncentivo", 1, 1, 1, &T::indIncentivo, IndIncentivoToStr, StrToIndIncentivo, {},
         {.desde = v310}},
    };
    return campos;
}

const TCamposXML<TICMSUFDest> &CamposICMSUFDest()
{
    using T = TICMSUFDest;
    // pICMSInter keeps its plain two-decimal format, while the other three percentages carry
    // kAliquota; do not add it just for symmetry. vBCFCPUFDest is the one row tied to a layout,
    // from 4.00 on.
    static const TCamposXML<T> campos = {
        {tcDe2, u"NA03", u"vBCUFDest", 1, 15, 1, &T::vBCUFDest},
        {tcDe2, u"NA04", u"vBCFCPUFDest", 1, 15, 1, &T::vBCFCPUFDest, {}, {.desde = v400}},
        {tcDe2, u"NA05", u"pFCPUFDest", 1, 5, 1, &T::pFCPUFDest, {}, {.formato = kAliquota}},
        {tcDe2, u"NA07", u"pICMSUFDest", 1, 5, 1, &T::pICMSUFDest, {}, {.formato = kAliquota}},
        {tcDe2, u"NA09", u"pICMSInter", 1, 5, 1, &T::pICMSInter},
        {tcDe2, u"NA11", u"pICMSInterPart", 1, 5, 1, &T::pICMSInterPart, {}, {.formato = kAliquota}},
        {tcDe2, u"NA13", u"vFCPUFDest", 1, 15, 1, &T::vFCPUFDest},
        {tcDe2, u"NA15", u"vICMSUFDest", 1, 15, 1, &T::vICMSUFDest},
        {tcDe2, u"NA17", u"vICMSUFRemet", 1, 15, 1, &T::vICMSUFRemet},
    };
    return campos;
}

// The percentage and the returned IPI are both members of the item itself, yet they need two
// tables: in the XML the amount sits one level deeper, inside an IPI element of the returned-tax
// group, and a table describes the fields of a single level.
const TCamposXML<TDetCollectionItem> &CamposImpostoDevol()
{
    static const TCamposXML<TDetCollectionItem> campos = {
        {tcDe2, u"U51", u"pDevol", 1, 5, 1, &TDetCollectionItem::pDevol},
    };
    return campos;
}

const TCamposXML<TDetCollectionItem> &CamposIPIDevol()
{
    static const TCamposXML<TDetCollectionItem> campos = {
        {tcDe2, u"U61", u"vIPIDevol", 1, 15, 1, &TDetCollectionItem::vIPIDevol},
    };
    return campos;
}

const TCamposXML<TobsItem> &CamposObsItem(bool fisco)
{
    static const TCamposXML<TobsItem> contribuinte = {
        {tcStr, u"VA04", u"xTexto", 1, 60, 1, &TobsItem::xTexto},
    };
    // The tax authority's observation has the same field and limits as the taxpayer's and differs
    // in its id, VA07 instead of VA04. Deriving it means that a change to the text's length is
    // made once, above.
    static const TCamposXML<TobsItem> doFisco = SelecaoCampos(contribuinte, {{u"xTexto", u"VA07"}});
    return fisco ? doFisco : contribuinte;
}

} // namespace docfiscal
