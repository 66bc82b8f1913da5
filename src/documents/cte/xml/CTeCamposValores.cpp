// The CT-e field tables of the service value, its components and the taxes.
#include "documents/cte/xml/CTeCampos.h"

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// Defines the tables for the service value, its components, the ICMS situations, the tax shared
// with the destination state and the federal taxes. Each ICMS situation has a record type and
// table of its own; cst supplies the code row and parDesoneracao the closing relief pair, so these
// stay alike between groups. When reading, lerICMS picks the table by group name and, except for
// ICMSSN, checks the CST text first. If several groups fit, the last one tried sets the situation.
constexpr double kV3 = 3;
constexpr char16_t kCST[] = u"Código da situação tributária ";
constexpr char16_t kBC[] = u"Valor da BC do ICMS";
constexpr char16_t kAliquota[] = u"Alíquota do imposto";
constexpr char16_t kValor[] = u"Valor do ICMS";
constexpr char16_t kReducao[] = u"Percentual da Redução de BC";
constexpr char16_t kCredito[] = u"Valor do Crédito outorgado/presumido";

// The relief pair goes out only with an amount relieved.
template <class G>
bool comDesoneracao(const G &g)
{
    // The comparison is strict: an amount equal to a default Currency sends neither element, while
    // 12.50 sends both.
    return g.vICMSDeson > base::Currency();
}

// vICMSDeson and cBenef, the same IDs in every situation group.
template <class G>
void parDesoneracao(TCamposXML<G> &c)
{
    // Appends to the end, so it has to be called after the group's own rows are in place. The IDs
    // repeat from group to group.
    c.emplace_back(tcDe2, u"#227", u"vICMSDeson", 1, 15, 1, &G::vICMSDeson, u"Valor de ICMS de Desoneração",
                   typename TCampoXML<G>::Opcoes{.se = comDesoneracao<G>});
    // Depends on the amount, not on the code itself: a cBenef held without a relieved amount is
    // not sent.
    c.emplace_back(tcStr, u"#228", u"cBenef", 8, 10, 1, &G::cBenef, u"Código do Benefício Fiscal",
                   typename TCampoXML<G>::Opcoes{.se = comDesoneracao<G>});
}

template <class G>
TCampoXML<G> cst(const char16_t *id)
{
    // Writes the CST the record holds, not one implied by the group, so whoever fills the record
    // must set a code that fits.
    return TCampoXML<G>(tcStr, id, u"CST", 2, 2, 1, &G::CST, CSTIcmsToStr, StrToCSTIcms, kCST);
}

// The simples nacional group states situation 90 whatever the record holds.
ValorCampo cstSimples(const TICMSSN &)
{
    // A fixed answer, which is why the parameter has no name.
    return u"90"_s;
}
void lerCstSimples(TICMSSN &g, const QVariant &lido)
{
    // The code read is stored but does not reach the output, since cstSimples answers 90
    // regardless. The success flag is required by the converter and not used.
    bool ok = false;
    g.CST = StrToCSTIcms(ok, lido.toString());
}

} // namespace

const TCamposXML<TVPrest> &CamposVPrest()
{
    using G = TVPrest;
    // The components are not rows: the reader fills them from the Comp groups after this table has
    // run.
    static const TCamposXML<G> c = {
        {tcDe2, u"#209", u"vTPrest", 1, 15, 1, &G::vTPrest, u"Valor total da prestação do serviço"},
        {tcDe2, u"#210", u"vRec", 1, 15, 1, &G::vRec, u"Valor a Receber"},
    };
    return c;
}

const TCamposXML<TCompCollectionItem> &CamposComp()
{
    using G = TCompCollectionItem;
    // Applied to one new item per Comp group; the list is emptied first, so reading twice does not
    // double the components.
    static const TCamposXML<G> c = {
        {tcStr, u"#212", u"xNome", 1, 15, 1, &G::xNome, u"Nome do Componente"},
        {tcDe2, u"#213", u"vComp", 1, 15, 1, &G::vComp, u"Valor do Componente"},
    };
    return c;
}

const TCamposXML<TImp> &CamposImp()
{
    using G = TImp;
    // The reader runs this on the imp group before it opens ICMS, because opening an inner group
    // moves the reader there.
    static const TCamposXML<G> c = {
        {tcDe2, u"#250", u"vTotTrib", 1, 15, 0, &G::vTotTrib, u"Valor total dos tributos"},
        {tcStr, u"#251", u"infAdFisco", 1, 2000, 0, &G::infAdFisco, u"Informações adicionais de interesse do Fisco"},
    };
    return c;
}

const TCamposXML<TCST00> &CamposICMS00()
{
    using G = TCST00;
    // Full taxation has no relief pair, so a plain list is enough and no lambda is needed.
    static const TCamposXML<G> c = {
        cst<G>(u"#217"),
        {tcDe2, u"#218", u"vBC", 1, 15, 1, &G::vBC, kBC},
        {tcDe2, u"#219", u"pICMS", 1, 5, 1, &G::pICMS, kAliquota},
        {tcDe2, u"#220", u"vICMS", 1, 15, 1, &G::vICMS, kValor},
    };
    return c;
}

const TCamposXML<TCST20> &CamposICMS20()
{
    using G = TCST20;
    // The lambda gives parDesoneracao a table it can still change, while the shared one stays
    // const. The base reduction is required here, whereas situation 90 makes it optional.
    static const TCamposXML<G> c = [] {
        TCamposXML<G> t = {
            cst<G>(u"#222"),
            {tcDe2, u"#223", u"pRedBC", 1, 5, 1, &G::pRedBC, kReducao},
            {tcDe2, u"#224", u"vBC", 1, 15, 1, &G::vBC, kBC},
            {tcDe2, u"#225", u"pICMS", 1, 5, 1, &G::pICMS, kAliquota},
            {tcDe2, u"#226", u"vICMS", 1, 15, 1, &G::vICMS, kValor},
        };
        parDesoneracao(t);
        return t;
    }();
    return c;
}

const TCamposXML<TCST45> &CamposICMS45()
{
    using G = TCST45;
    // One group for codes 40, 41 and 51: the reader accepts these three and sets SituTrib from the
    // one found. There is no base, rate or tax amount, just the code and the relief pair.
    static const TCamposXML<G> c = [] {
        TCamposXML<G> t = {cst<G>(u"#228")};
        parDesoneracao(t);
        return t;
    }();
    return c;
}

const TCamposXML<TCST60> &CamposICMS60()
{
    using G = TCST60;
    // The amount comes before the rate here, unlike in the other groups. Element order matters in
    // the document, so do not rearrange the rows to match them.
    static const TCamposXML<G> c = [] {
        TCamposXML<G> t = {
            cst<G>(u"#230"),
            {tcDe2, u"#231", u"vBCSTRet", 1, 15, 1, &G::vBCSTRet, kBC},
            {tcDe2, u"#232", u"vICMSSTRet", 1, 15, 1, &G::vICMSSTRet, kValor},
            {tcDe2, u"#233", u"pICMSSTRet", 1, 5, 1, &G::pICMSSTRet, kAliquota},
            {tcDe2, u"#234", u"vCred", 1, 15, 0, &G::vCred, kCredito},
        };
        parDesoneracao(t);
        return t;
    }();
    return c;
}

const TCamposXML<TCST90> &CamposICMS90()
{
    using G = TCST90;
    // Reduction and credit are optional (occurrences 0), while base, rate and amount are always
    // expected.
    static const TCamposXML<G> c = [] {
        TCamposXML<G> t = {
            cst<G>(u"#236"),
            {tcDe2, u"#237", u"pRedBC", 1, 5, 0, &G::pRedBC, kReducao},
            {tcDe2, u"#238", u"vBC", 1, 15, 1, &G::vBC, kBC},
            {tcDe2, u"#239", u"pICMS", 1, 5, 1, &G::pICMS, kAliquota},
            {tcDe2, u"#240", u"vICMS", 1, 15, 1, &G::vICMS, kValor},
            {tcDe2, u"#241", u"vCred", 1, 15, 0, &G::vCred, kCredito},
        };
        parDesoneracao(t);
        return t;
    }();
    return c;
}

const TCamposXML<TICMSOutraUF> &CamposICMSOutraUF()
{
    using G = TICMSOutraUF;
    // Shares code 90 with the group above, so the code alone cannot tell them apart; the group's
    // name does. The element names carry the OutraUF suffix for the same values.
    static const TCamposXML<G> c = [] {
        TCamposXML<G> t = {
            cst<G>(u"#243"),
            {tcDe2, u"#244", u"pRedBCOutraUF", 1, 5, 0, &G::pRedBCOutraUF, kReducao},
            {tcDe2, u"#245", u"vBCOutraUF", 1, 15, 1, &G::vBCOutraUF, kBC},
            {tcDe2, u"#246", u"pICMSOutraUF", 1, 5, 1, &G::pICMSOutraUF, kAliquota},
            {tcDe2, u"#247", u"vICMSOutraUF", 1, 15, 1, &G::vICMSOutraUF, kValor},
        };
        parDesoneracao(t);
        return t;
    }();
    return c;
}

const TCamposXML<TICMSSN> &CamposICMSSN()
{
    using G = TICMSSN;
    // The CST row applies from layout 3 on. The reader does not test the code for this group: its
    // presence is enough to set cstICMSSN.
    static const TCamposXML<G> c = {
        {tcStr, u"#248", u"CST", 2, 2, 1, cstSimples, lerCstSimples, kCST, {.desde = kV3}},
        {tcInt, u"#249", u"indSN", 1, 1, 1, &G::indSN, u"Indicador de Simples Nacional"},
    };
    return c;
}

const TCamposXML<TICMSUFFim> &CamposICMSUFFim()
{
    using G = TICMSUFFim;
    // The four rates share one description, so the tag is what tells them apart. Rates come before
    // the amounts, after the base.
    static const TCamposXML<G> c = {
        {tcDe2, u"#", u"vBCUFFim", 1, 15, 1, &G::vBCUFFim, kBC},
        {tcDe2, u"#", u"pFCPUFFim", 1, 5, 1, &G::pFCPUFFim, kAliquota},
        {tcDe2, u"#", u"pICMSUFFim", 1, 5, 1, &G::pICMSUFFim, kAliquota},
        {tcDe2, u"#", u"pICMSInter", 1, 5, 1, &G::pICMSInter, kAliquota},
        // Of the older layouts: written back when a document read had it, never for one built here.
        {tcDe2, u"#", u"pICMSInterPart", 1, 5, 0, &G::pICMSInterPart, kAliquota, {.se = [](const G &) { return false; }}},
        {tcDe2, u"#", u"vFCPUFFim", 1, 15, 1, &G::vFCPUFFim, u"Valor do ICMS relativo ao Fundo de Combate à Pobreza"},
        {tcDe2, u"#", u"vICMSUFFim", 1, 15, 1, &G::vICMSUFFim, kValor},
        {tcDe2, u"#", u"vICMSUFIni", 1, 15, 1, &G::vICMSUFIni, kValor},
    };
    return c;
}

const TCamposXML<TinfTribFed> &CamposInfTribFed()
{
    using G = TinfTribFed;
    // Each tax is optional on its own: one may be present without the others.
    static const TCamposXML<G> c = {
        {tcDe2, u"#", u"vPIS", 1, 15, 0, &G::vPIS, u"Valor do PIS"},
        {tcDe2, u"#", u"vCOFINS", 1, 15, 0, &G::vCOFINS, u"Valor do COFINS"},
        {tcDe2, u"#", u"vIR", 1, 15, 0, &G::vIR, u"Valor do IR"},
        {tcDe2, u"#", u"vINSS", 1, 15, 0, &G::vINSS, u"Valor do INSS"},
        {tcDe2, u"#", u"vCSLL", 1, 15, 0, &G::vCSLL, u"Valor do CSLL"},
    };
    return c;
}

} // namespace cte
