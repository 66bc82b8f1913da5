// The MDF-e field tables. Versions are the layout's (1 and 3); a field of one layout only says so.
#include "documents/mdfe/xml/MDFeCampos.h"

#include "documents/dfe/FuncoesFiscais.h"

using namespace dfe;

namespace mdfe {

namespace {

// Has the one-argument, text-in text-out form that the .escrita option of fone in CamposEnderEmit
// is given. Being in the unnamed namespace, it can be used from this source file alone.
QString somenteDigitos(const QString &texto)
{
    return SomenteNumeros(texto);
}

// Fields of layout 3.00 only; the wagon's are of any number from 3 on (see CamposVag).
constexpr double kV3 = 3;

} // namespace

// The reader calls this inside its loop over infMunCarrega, with i starting at 1, and fills one
// new collection item per group found. Tag and member sit in the same row, so changing a row
// changes both the reading and the writing of that field.
const TCamposXML<TinfMunCarregaCollectionItem> &CamposInfMunCarrega()
{
    using G = TinfMunCarregaCollectionItem;
    // A function-local static is built on the first call, once even if threads race for it, and
    // lives until the program ends. That is why a reference to it can be returned and its
    // iterators handed to Trecho. The row order is the order in which Trecho counts positions,
    // from 0.
    static const TCamposXML<G> c = {
        {tcInt, u"#021", u"cMunCarrega", 7, 7, 1, &G::cMunCarrega, u"Código do Município de Carregamento"},
        {tcStr, u"#022", u"xMunCarrega", 2, 60, 1, &G::xMunCarrega, u"Nome do Município de Carregamento"},
    };
    return c;
}

// The reader uses this table after it has entered enderEmit at level 2, inside emit. When that
// group is absent the address fields are left as they were.
const TCamposXML<TenderEmit> &CamposEnderEmit()
{
    using G = TenderEmit;
    // The two numbers after the tag are the least and greatest length, and the next one is 1 for a
    // required field or 0 for an optional one. CEP has 8 as both lengths and the integer type pads
    // to its minimum, so 1310100 is written as 01310100. Lowering that minimum would lose the
    // zero.
    static const TCamposXML<G> c = {
        {tcStr, u"#031", u"xLgr", 2, 60, 1, &G::xLgr, u"Logradouro"},
        {tcStr, u"#032", u"nro", 1, 60, 1, &G::nro, u"Número do Logradouro"},
        {tcStr, u"#033", u"xCpl", 1, 60, 0, &G::xCpl, u"Complemento"},
        {tcStr, u"#034", u"xBairro", 2, 60, 1, &G::xBairro, u"Bairro"},
        {tcInt, u"#035", u"cMun", 7, 7, 1, &G::cMun, u"Código IBGE do município"},
        {tcStr, u"#036", u"xMun", 1, 60, 1, &G::xMun, u"Nome do município"},
        {tcInt, u"#037", u"CEP", 8, 8, 0, &G::CEP, u"CEP"},
        {tcStr, u"#038", u"UF", 2, 2, 1, &G::UF, u"Sigla da UF"},
        {tcStr, u"#039", u"fone", 7, 12, 0, &G::fone, u"Telefone", {.escrita = somenteDigitos}},
        {tcStr, u"#040", u"email", 1, 60, 0, &G::email, u"Endereço de E-mail"},
    };
    return c;
}

// Both texts are optional, so a group may hold either one alone. The reader applies the table only
// when infAdic is found.
const TCamposXML<TinfAdic> &CamposInfAdic()
{
    using G = TinfAdic;
    static const TCamposXML<G> c = {
        {tcStr, u"#079", u"infAdFisco", 1, 2000, 0, &G::infAdFisco, u"Informações adicionais de interesse do Fisco"},
        {tcStr, u"#080", u"infCpl", 1, 2000, 0, &G::infCpl, u"Informações complementares de interesse do Contribuinte"},
    };
    return c;
}

// The type of component is an enumerated member: its row carries a pair of converters, CompToStr
// towards the XML and StrToComp back from it. A new component type has to be known to both, or it
// will not survive a write followed by a read.
const TCamposXML<TCompCollectionItem> &CamposComp()
{
    using G = TCompCollectionItem;
    // xComp is optional here whatever tpComp holds. The table cannot tie one field to the value of
    // another, so such a condition belongs to the calling code.
    static const TCamposXML<G> c = {
        {tcStr, u"#", u"tpComp", 2, 2, 1, &G::tpComp, CompToStr, StrToComp, u"Tipo de Componente de Pagamento do Frete"},
        {tcDe2, u"#", u"vComp", 1, 15, 1, &G::vComp, u"Valor do Componente de Pagamento do Frete"},
        {tcStr, u"#", u"xComp", 2, 60, 0, &G::xComp, u"Descrição do Componente de Pagamento do Frete (Outros)"},
    };
    return c;
}

// An element that goes between the two rows splits the table at position 1: Trecho(campos, 0, 1)
// yields nParcela and Trecho(campos, 1) yields vParcela. A row inserted above vParcela would move
// that split.
const TCamposXML<TInfPrazoCollectionItem> &CamposInfPrazo()
{
    using G = TInfPrazoCollectionItem;
    // The due date (a date member) goes between them in the writer's code.
    static const TCamposXML<G> c = {
        // Three digits, leading zeros: the table's integer type pads to its minimum.
        {tcInt, u"#", u"nParcela", 3, 3, 1, &G::nParcela, u"Numero da Parcela"},
        {tcDe2, u"#", u"vParcela", 1, 15, 1, &G::vParcela, u"Valor da Parcela"},
    };
    return c;
}

// The rows hold pointers to members of TveicTracao, so the trailer needs a table of its own
// although its tags are the same.
const TCamposXML<TveicTracao> &CamposVeicTracao()
{
    using G = TveicTracao;
    static const TCamposXML<G> c = {
        {tcStr, u"#05", u"cInt", 1, 10, 0, &G::cInt, u"Código interno do veículo"},
        {tcStr, u"#06", u"placa", 1, 7, 1, &G::placa, u"Placa do Veículo"},
        {tcStr, u"#06a", u"RENAVAM", 9, 11, 0, &G::RENAVAM, u"RENAVAM"},
        {tcInt, u"#07", u"tara", 1, 6, 1, &G::tara, u"Tara em KG"},
        {tcInt, u"#08", u"capKG", 1, 6, 0, &G::capKG, u"Capacidade em KG"},
        {tcInt, u"#09", u"capM3", 1, 3, 0, &G::capM3, u"Capacidade em m3"},
    };
    return c;
}

// Same tags and lengths as CamposVeicTracao, with ids from #25 on. A change to a shared length
// must be made in both tables, since neither refers to the other.
const TCamposXML<TveicReboqueCollectionItem> &CamposVeicReboque()
{
    using G = TveicReboqueCollectionItem;
    static const TCamposXML<G> c = {
        {tcStr, u"#25", u"cInt", 1, 10, 0, &G::cInt, u"Código interno do veículo"},
        {tcStr, u"#26", u"placa", 1, 7, 1, &G::placa, u"Placa do Veículo"},
        {tcStr, u"#26a", u"RENAVAM", 9, 11, 0, &G::RENAVAM, u"RENAVAM"},
        {tcInt, u"#27", u"tara", 1, 6, 1, &G::tara, u"Tara em KG"},
        // A trailer's capacity is required where the traction vehicle's is not.
        {tcInt, u"#28", u"capKG", 1, 6, 1, &G::capKG, u"Capacidade em KG"},
        {tcInt, u"#29", u"capM3", 1, 3, 0, &G::capM3, u"Capacidade em m3"},
    };
    return c;
}

// CPF is text of exactly 11 characters, so its leading zeros are part of the value and need no
// padding.
const TCamposXML<TcondutorCollectionItem> &CamposCondutor()
{
    using G = TcondutorCollectionItem;
    static const TCamposXML<G> c = {
        {tcStr, u"#19", u"xNome", 2, 60, 1, &G::xNome, u"Razão social ou Nome"},
        {tcStr, u"#20", u"CPF", 11, 11, 1, &G::CPF, u"CPF"},
    };
    return c;
}

// Lengths of 3 to 4 for the two aerodromes admit both IATA codes, such as GRU, and ICAO codes,
// such as SBGR.
const TCamposXML<Taereo> &CamposAereo()
{
    using G = Taereo;
    // The flight date follows in the writer's code.
    static const TCamposXML<G> c = {
        {tcStr, u"#02", u"nac", 1, 4, 1, &G::nac, u"Marca da Nacionalidade da Aeronave"},
        {tcStr, u"#03", u"matr", 1, 6, 1, &G::matr, u"Marca da Matricula da Aeronave"},
        {tcStr, u"#04", u"nVoo", 5, 9, 1, &G::nVoo, u"Número do Vôo"},
        {tcStr, u"#05", u"cAerEmb", 3, 4, 1, &G::cAerEmb, u"Aeródromo de Embarque"},
        {tcStr, u"#06", u"cAerDes", 3, 4, 1, &G::cAerDes, u"Aeródromo de Destino"},
    };
    return c;
}

// This table serves both layouts. CNPJAgeNav ends where irin begins, at kV3, so the agency's CNPJ
// belongs to layout 1 and irin takes its place in layout 3. prtTrans and tpNav also start at
// layout 3.
const TCamposXML<Taquav> &CamposAquav()
{
    using G = Taquav;
    // The tag nViag is bound to the member nViagem; the two names differ, and the tag is the one
    // that appears in the XML. The bounded rows still count as positions for Trecho, whatever the
    // version.
    static const TCamposXML<G> c = {
        {tcStr, u"#02", u"CNPJAgeNav", 14, 14, 1, &G::CNPJAgeNav, u"CNPJ da Agência de Navegação", {.ate = kV3}},
        {tcStr, u"#03", u"irin", 1, 10, 1, &G::irin, u"Irin do navio sempre deverá ser informado", {.desde = kV3}},
        {tcStr, u"#04", u"tpEmb", 2, 2, 1, &G::tpEmb, u"Tipo de Embarcação"},
        {tcStr, u"#05", u"cEmbar", 1, 10, 1, &G::cEmbar, u"Código da Embarcação"},
        {tcStr, u"#06", u"xEmbar", 1, 60, 1, &G::xEmbar, u"Nome da Embarcação"},
        {tcStr, u"#07", u"nViag", 1, 10, 1, &G::nViagem, u"Número da Viagem"},
        {tcStr, u"#08", u"cPrtEmb", 1, 5, 1, &G::cPrtEmb, u"Código do Porto de Embarque"},
        {tcStr, u"#09", u"cPrtDest", 1, 5, 1, &G::cPrtDest, u"Código do Porto de Destino"},
        {tcStr, u"#10", u"prtTrans", 1, 60, 0, &G::prtTrans, u"Porto de Transbordo", {.desde = kV3}},
        {tcStr, u"#11", u"tpNav", 1, 1, 0, &G::tpNav, TipoNavegacaoToStr, StrToTipoNavegacao, u"Tipo de Navegação",
         {.desde = kV3}},
    };
    return c;
}

// The ids pass from #03 to #05. An element placed between xPref and xOri splits the table at
// position 1.
const TCamposXML<Tferrov> &CamposTrem()
{
    using G = Tferrov;
    // dhTrem stays in the writer's code: its form is the layout's date-time.
    static const TCamposXML<G> c = {
        {tcStr, u"#03", u"xPref", 1, 10, 1, &G::xPref, u"Prefixo do Trem"},
        {tcStr, u"#05", u"xOri", 1, 3, 1, &G::xOri, u"Origem do Trem"},
        {tcStr, u"#06", u"xDest", 1, 3, 1, &G::xDest, u"Destino do Trem"},
        {tcInt, u"#07", u"qVag", 1, 3, 1, &G::qVag, u"Quantidade de vagões carregados"},
    };
    return c;
}

// The first three rows start at layout 3, so a layout 1 wagon begins with serie. Taking kV3 off
// one of them would bring that field into layout 1.
const TCamposXML<TvagCollectionItem> &CamposVag()
{
    using G = TvagCollectionItem;
    // serie is text of exactly 3 characters while nVag and nSeq are integers with a minimum of 1,
    // so those two get no leading zeros.
    static const TCamposXML<G> c = {
        {tcDe3, u"#09", u"pesoBC", 1, 7, 1, &G::pesoBC, u"****", {.desde = kV3}},
        {tcDe3, u"#10", u"pesoR", 1, 7, 1, &G::pesoR, u"****", {.desde = kV3}},
        {tcStr, u"#11", u"tpVag", 1, 3, 0, &G::tpVag, u"****", {.desde = kV3}},
        {tcStr, u"#12", u"serie", 3, 3, 1, &G::serie, u"Número de série"},
        {tcInt, u"#13", u"nVag", 1, 8, 1, &G::nVag, u"Número de Identificação do vagão"},
        {tcInt, u"#14", u"nSeq", 1, 3, 0, &G::nSeq, u"Sequência do vagão na composição"},
        {tcDe3, u"#15", u"TU", 1, 7, 1, &G::TU, u"Tonelada Útil"},
    };
    return c;
}

// vCarga is at position 3, so Trecho(campos, 0, 3) yields nCT, serie and subser, and
// Trecho(campos, 3) yields vCarga. Adding or removing a row before vCarga shifts that position.
const TCamposXML<TinfCTCollectionItem> &CamposInfCT()
{
    using G = TinfCTCollectionItem;
    // The issue date goes before vCarga in the writer's code.
    static const TCamposXML<G> c = {
        {tcStr, u"#052", u"nCT", 1, 20, 1, &G::nCT, u"Número do CT"},
        {tcInt, u"#053", u"serie", 1, 3, 1, &G::serie, u"Série do Documento Fiscal"},
        {tcInt, u"#054", u"subser", 1, 2, 1, &G::subser, u"Subsérie do CT"},
        {tcDe2, u"#056", u"vCarga", 1, 15, 1, &G::vCarga, u"Valor do documento"},
    };
    return c;
}

// vNF is at position 3: Trecho(campos, 0, 3) stops after serie, and Trecho(campos, 3) yields vNF
// and then the optional PIN.
const TCamposXML<TinfNFCollectionItem> &CamposInfNF()
{
    using G = TinfNFCollectionItem;
    // The issue date goes before vNF in the writer's code.
    static const TCamposXML<G> c = {
        {tcStr, u"#062", u"UF", 2, 2, 1, &G::UF, u"Sigla da UF"},
        // The number as decimal text, without leading zeros.
        {tcInt, u"#063", u"nNF", 1, 20, 1, &G::nNF, u"Numero do Documento Fiscal"},
        {tcInt, u"#064", u"serie", 1, 3, 1, &G::serie, u"Série do Documento Fiscal"},
        {tcDe2, u"#066", u"vNF", 1, 15, 1, &G::vNF, u"Valor do documento"},
        {tcInt, u"#067", u"PIN", 2, 9, 0, &G::PIN, u"PIN SUFRAMA"},
    };
    return c;
}

// tpUnidCarga passes through UnidCargaToStr and StrToUnidCarga, and its text is a single
// character. Both rows are required.
const TCamposXML<TinfUnidCargaCollectionItem> &CamposInfUnidCarga()
{
    using G = TinfUnidCargaCollectionItem;
    // The seals and the apportioned quantity follow in the writer's code.
    static const TCamposXML<G> c = {
        {tcStr, u"#057", u"tpUnidCarga", 1, 1, 1, &G::tpUnidCarga, UnidCargaToStr, StrToUnidCarga,
         u"Tipo de Unidade de Carga"},
        {tcStr, u"#058", u"idUnidCarga", 1, 20, 1, &G::idUnidCarga, u"Identificação da Unidade de Carga"},
    };
    return c;
}

// These fields are all text, the quantities included, so qTotProd can hold a number together with
// its unit. nONU as text keeps the leading zeros of a UN number such as 0004.
const TCamposXML<TPeriCollectionItem> &CamposPeri()
{
    using G = TPeriCollectionItem;
    static const TCamposXML<G> c = {
        {tcStr, u"#90", u"nONU", 1, 4, 1, &G::nONU, u"Número ONU/UN"},
        {tcStr, u"#91", u"xNomeAE", 1, 150, 1, &G::xNomeAE, u"Nome apropriado para embarque do produto"},
        {tcStr, u"#92", u"xClaRisco", 1, 40, 1, &G::xClaRisco, u"Classe e Risco secundário"},
        {tcStr, u"#93", u"grEmb", 1, 6, 0, &G::grEmb, u"Grupo de Embalagem"},
        {tcStr, u"#94", u"qTotProd", 1, 20, 1, &G::qTotProd, u"Quantidade total por produto"},
        {tcStr, u"#95", u"qVolTipo", 1, 60, 0, &G::qVolTipo, u"Quantidade e tipo de volumes"},
    };
    return c;
}

// The reader fills MDFe.tot from this table in one pass when the tot group is found.
const TCamposXML<Ttot> &CamposTot()
{
    using G = Ttot;
    // The five document counts are optional and hold up to 4 digits, that is up to 9999, while the
    // value, the unit and the weight are required. cUnid goes through its pair of converters and
    // gives the unit in which qCarga is to be read.
    static const TCamposXML<G> c = {
        {tcInt, u"#069", u"qCTe", 1, 4, 0, &G::qCTe, u"Quantidade total de CTe relacionados no Manifesto"},
        {tcInt, u"#070", u"qCT", 1, 4, 0, &G::qCT, u"Quantidade total de CT relacionados no Manifesto"},
        {tcInt, u"#071", u"qNFe", 1, 4, 0, &G::qNFe, u"Quantidade total de NFe relacionados no Manifesto"},
        {tcInt, u"#072", u"qNF", 1, 4, 0, &G::qNF, u"Quantidade total de NF relacionados no Manifesto"},
        {tcInt, u"#072", u"qMDFe", 1, 4, 0, &G::qMDFe, u"Quantidade total de MDFe relacionados no Manifesto"},
        {tcDe2, u"#073", u"vCarga", 1, 15, 1, &G::vCarga, u"Valor do documento"},
        {tcStr, u"#074", u"cUnid", 2, 2, 1, &G::cUnid, UnidadeMedidaToStr, StrToUnidadeMedida,
         u"Código da unidade de medida"},
        {tcDe4, u"#075", u"qCarga", 1, 15, 1, &G::qCarga, u"Peso Bruto Total da Carga / Mercadoria Transportada"},
    };
    return c;
}

} // namespace mdfe
